#include "shared/OpenFileBox.h"
#include "shared/UndecodableNames.h"
#include "support/FileBox.h"
#include "support/GuiSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The framework's own file box, as "Load a saved state..." and "Save current state..." open it
// where no desktop dialog program answers: what its list shows of a folder, what it tells of
// what it leaves out, that what the user types stays in its field, that it hands on only the
// file named, and that it asks before it overwrites one.

namespace
{
// Names from another system that are not UTF-8, as a stick or an old archive holds them.
const char* const undecodableNames[] { "Caf\xE9", "x\xE0 y", "x\xAFy", "\x80", "\xC0\x80", "end\xF0", "\xED\xA0\x80" };

// An empty file or a folder under a name that may not be UTF-8, made by its bytes.
bool makeFileNamed (const juce::File& folder, const std::string& name)
{
    const int descriptor = ::open ((folder.getFullPathName().toStdString() + "/" + name).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return descriptor >= 0 && ::close (descriptor) == 0;
}

bool makeFolderNamed (const juce::File& folder, const std::string& name)
{
    return ::mkdir ((folder.getFullPathName().toStdString() + "/" + name).c_str(), 0755) == 0;
}

class OpenBoxListing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable()) << "a desktop dialog program answers";
        ASSERT_TRUE (states.createDirectory());
    }

    void TearDown() override
    {
        if (auto* open = FileBox::findOpen())
            open->exitModalState (0);
        waitUntil ([] { return FileBox::findOpen() == nullptr; });
        chooser.reset();
        states.deleteRecursively();
    }

    // Opens the box as the standalone program opens it for a saved state, to load or to save.
    void launch (const juce::File& start, int flags = loadFlags)
    {
        const auto title = (flags & juce::FileBrowserComponent::saveMode) != 0 ? "Save current state" : "Load a saved state";
        chooser = std::make_unique<juce::FileChooser> (title, start, "*", true);
        OpenFileBox::launch (*chooser, flags, nullptr, [this] (const juce::FileChooser& finished) {
            chosen = finished.getResult();
            hasFinished = true;
        });
    }

    static void type (juce::Component& target, const juce::KeyPress& key)
    {
        target.keyPressed (key);
    }

    static constexpr int loadFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    static constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                     | juce::FileBrowserComponent::warnAboutOverwriting;

    const juce::File states = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("states");
    std::unique_ptr<juce::FileChooser> chooser;
    juce::File chosen;
    bool hasFinished = false;
};

TEST_F (OpenBoxListing, ListsOneRowPerNameThatDecodesAndCountsTheOthers)
{
    for (const auto* name : undecodableNames)
        ASSERT_TRUE (makeFileNamed (states, name)) << name;
    // The pairs a lenient decoding made one row of, or cut short.
    for (const auto* name : { "a", "a\x80" "b.bin", "Caf\xE9 state.bin" })
        ASSERT_TRUE (makeFileNamed (states, name)) << name;
    ASSERT_TRUE (makeFolderNamed (states, "Hlj\xF3\xF0"));
    ASSERT_TRUE (makeFileNamed (states, "Hlj\xF3\xF0/b.bin"));

    launch (states);
    auto* open = FileBox::waitUntilOpen();
    ASSERT_NE (open, nullptr);
    FileBox box (*open);
    ASSERT_TRUE (box.isWhole());

    EXPECT_EQ (box.rows(), juce::StringArray ({ "a" }));
    // Seven names of the table, the two beside "a" and the folder.
    EXPECT_EQ (box.noteOnFolder(), UndecodableNames::whyLeftOut (10, states));

    // The field has the keyboard as the box opens: keys typed at once land there.
    EXPECT_TRUE (box.field->hasKeyboardFocus (false));
    auto* peer = open->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (juce::KeyPress ('a', {}, 'a'));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (waitUntil ([this] { return hasFinished; }));
    EXPECT_EQ (chosen.getFullPathName(), states.getChildFile ("a").getFullPathName());
}

TEST_F (OpenBoxListing, ALateListingLeavesTheNameTypedInTheField)
{
    // The folder the box opens on holds the last file chosen, Z.state, among many: its row is
    // selected only once the listing ends.
    constexpr int filesBeside = 1500;
    for (int i = 0; i < filesBeside; ++i)
        ASSERT_TRUE (states.getChildFile ("f" + juce::String (i).paddedLeft ('0', 4) + ".state").create().wasOk());
    const auto typedFile = states.getChildFile ("A.state");
    const auto lastFile = states.getChildFile ("Z.state");
    ASSERT_TRUE (typedFile.create().wasOk() && lastFile.create().wasOk());

    launch (lastFile);
    // Typed before the message loop runs once more, so before the list hears that its
    // listing ended, however soon that is.
    auto* open = FileBox::findOpen();
    ASSERT_NE (open, nullptr);
    FileBox box (*open);
    ASSERT_TRUE (box.isWhole());
    ASSERT_EQ (box.field->getText(), "Z.state");
    type (*box.field, juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    for (const auto c : juce::String ("A.state"))
        type (*box.field, juce::KeyPress ((int) c, {}, c));
    ASSERT_EQ (box.field->getText(), "A.state");

    // The listing ends and selects the row of the file the box opened on; the field keeps
    // what was typed, and Return opens that.
    EXPECT_TRUE (waitUntil ([&] { return box.browser->getHighlightedFile() == lastFile; }))
        << "the list never selected the row it was asked for";
    pumpMessages (100);
    EXPECT_EQ (box.field->getText(), "A.state");
    type (*box.field, juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (waitUntil ([this] { return hasFinished; }));
    EXPECT_EQ (chosen.getFullPathName(), typedFile.getFullPathName());
}

// "Save current state..." on a file that is there asks the program's own question: the keyboard
// on "Cancel", so that Return, Return in the box replaces nothing; Escape cancels too, and only
// the ring moved to "Overwrite" overwrites. A link to nothing is asked about as a file is.
TEST_F (OpenBoxListing, TheSaveBoxAsksBeforeItOverwritesWithTheKeyboardOnCancel)
{
    const auto wave = states.getChildFile ("short.wav");
    ASSERT_TRUE (wave.replaceWithText ("RIFF"));
    const auto link = states.getChildFile ("link to nothing.bin");
    ASSERT_EQ (::symlink ("nothing there", link.getFullPathName().toRawUTF8()), 0);
    const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey),
        tabKey (juce::KeyPress::tabKey), spaceKey (juce::KeyPress::spaceKey);

    const struct
    {
        juce::File named;
        std::vector<juce::KeyPress> keys; // answered in the question
        bool overwrites;
    } paths[] { { wave, { returnKey }, false },
                { wave, { escapeKey }, false },
                { wave, { tabKey, tabKey, spaceKey }, false },
                { link, { returnKey }, false },
                { wave, { tabKey, returnKey }, true },
                { link, { tabKey, spaceKey }, true } };
    for (const auto& path : paths)
    {
        juce::StringArray keys;
        for (const auto& key : path.keys)
            keys.add (key.getTextDescription());
        SCOPED_TRACE (path.named.getFileName() + ": " + keys.joinIntoString (", "));
        hasFinished = false;
        launch (path.named, saveFlags);
        juce::Component::SafePointer<juce::FileChooserDialogBox> open (FileBox::waitUntilOpen());
        ASSERT_NE (open, nullptr);
        ASSERT_EQ (FileBox (*open).field->getText(), path.named.getFileName());

        open->getPeer()->handleKeyPress (returnKey);
        juce::AlertWindow* question = nullptr;
        ASSERT_TRUE (waitUntil ([&] {
            question = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
            return question != nullptr && question->isShowing();
        })) << "no question before the file is overwritten";
        EXPECT_EQ (question->getName(), "File already exists");
        juce::Button* focused = nullptr;
        EXPECT_TRUE (waitUntil ([&] {
            focused = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());
            return focused != nullptr && question->isParentOf (focused);
        })) << "the question has not the keyboard";
        EXPECT_EQ (focused != nullptr ? focused->getButtonText() : juce::String(), "Cancel");
        if (path.keys.size() == 2 && path.overwrites)
            saveForInspection (question->createComponentSnapshot (question->getLocalBounds()), "save-box-question");

        for (const auto& key : path.keys)
        {
            question->getPeer()->handleKeyPress (key);
            pumpMessages (50);
        }
        if (path.overwrites)
        {
            ASSERT_TRUE (waitUntil ([this] { return hasFinished; }));
            EXPECT_EQ (chosen.getFullPathName(), path.named.getFullPathName());
            continue;
        }
        // Back in the box, which chose nothing.
        EXPECT_TRUE (waitUntil ([open] { return open != nullptr && FileBox::findOpen() == open; }));
        EXPECT_FALSE (hasFinished);
        if (open != nullptr)
            open->exitModalState (0);
        ASSERT_TRUE (waitUntil ([this] { return hasFinished; }));
        EXPECT_EQ (chosen, juce::File());
    }
}

// A box opened where the framework's string code cuts the path in the wrong place (no box of
// the program opens there: FirstFolder) hands on no other file than the one named: it refuses
// with the reason and stays open.
TEST_F (OpenBoxListing, AFileWhosePathIsNotUtf8IsNotHandedOnAsAnotherFile)
{
    const auto latin1 = states.getFullPathName().toStdString() + "/h\xF0";
    ASSERT_EQ (::mkdir (latin1.c_str(), 0755), 0);
    // The file the path was cut into.
    ASSERT_TRUE (makeFileNamed (states, "h"));
    // As the framework makes a file of a home folder's path.
    const juce::File start (juce::String (juce::CharPointer_UTF8 (latin1.c_str())));

    for (const auto flags : { loadFlags, saveFlags })
    {
        SCOPED_TRACE (flags == loadFlags ? "load" : "save");
        hasFinished = false;
        launch (start, flags);
        juce::Component::SafePointer<juce::FileChooserDialogBox> open (FileBox::waitUntilOpen());
        ASSERT_NE (open, nullptr);
        FileBox box (*open);
        ASSERT_NE (box.field, nullptr);
        box.typeIntoField ("n");
        box.pressReturn();
        pumpMessages (200);
        EXPECT_FALSE (hasFinished) << "handed on " << chosen.getFullPathName();
        EXPECT_TRUE (box.noteOnFolder().contains ("is not UTF-8")) << box.noteOnFolder();
        if (flags == saveFlags)
            saveForInspection (open->createComponentSnapshot (open->getLocalBounds()), "file-box-refusal");
        if (open != nullptr)
            open->exitModalState (0);
        ASSERT_TRUE (waitUntil ([this] { return hasFinished; }));
    }
    ::rmdir (latin1.c_str());
}
} // namespace
