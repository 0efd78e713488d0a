#include "shared/FirstFolder.h"
#include "shared/OpenFileBox.h"
#include "shared/UndecodableNames.h"
#include "support/DialogProgramStandIns.h"
#include "support/FileBox.h"
#include "support/GuiSupport.h"
#include "support/PeerInput.h"

#include "Latin1Home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The framework's own file box, as "Load a saved state..." and "Save current state..." open it,
// with a desktop dialog program on PATH that is never run: what its list shows of a folder,
// what it tells of what it leaves out, that it enters no folder whose path is not UTF-8, that
// what the user types stays in its field, that it hands on only the file named, and that it
// asks before it overwrites one, saying where a link at the name leads.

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
        EXPECT_EQ (DialogProgramStandIns::runs(), juce::StringArray()) << "a desktop dialog program ran";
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

    // The question open over the box, once it shows; null when none came.
    static juce::AlertWindow* waitForQuestion()
    {
        juce::AlertWindow* question = nullptr;
        waitUntil ([&] {
            question = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
            return question != nullptr && question->isShowing();
        });
        return question;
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

// The box opens on the last file chosen, Z.state, among many: its row is selected only once the
// listing ends. In either mode the field keeps what was typed meanwhile; in save mode the
// question names the typed file, the listing ends while it is open, and "Overwrite" hands on
// that file, not the last one.
TEST_F (OpenBoxListing, ALateListingLeavesTheNameTypedInTheField)
{
    constexpr int filesBeside = 1500;
    for (int i = 0; i < filesBeside; ++i)
        ASSERT_TRUE (states.getChildFile ("f" + juce::String (i).paddedLeft ('0', 4) + ".state").create().wasOk());
    const auto typedFile = states.getChildFile ("A.state");
    const auto lastFile = states.getChildFile ("Z.state");
    ASSERT_TRUE (typedFile.create().wasOk() && lastFile.create().wasOk());

    for (const auto flags : { loadFlags, saveFlags })
    {
        const bool saving = flags == saveFlags;
        SCOPED_TRACE (saving ? "save" : "load");
        hasFinished = false;
        launch (lastFile, flags);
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
        if (saving)
            type (*box.field, juce::KeyPress (juce::KeyPress::returnKey));

        // The listing ends and selects the row of the file the box opened on; the field keeps
        // what was typed.
        EXPECT_TRUE (waitUntil ([&] { return box.browser->getHighlightedFile() == lastFile; }))
            << "the list never selected the row it was asked for";
        pumpMessages (100);
        EXPECT_EQ (box.field->getText(), "A.state");
        if (saving)
        {
            auto* question = waitForQuestion();
            ASSERT_NE (question, nullptr) << "no question before A.state is overwritten";
            EXPECT_TRUE (question->getDescription().contains (typedFile.getFullPathName().quoted()))
                << question->getDescription();
            for (const auto key : { juce::KeyPress::tabKey, juce::KeyPress::returnKey })
            {
                question->getPeer()->handleKeyPress (juce::KeyPress (key));
                pumpMessages (50);
            }
        }
        else
            type (*box.field, juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (waitUntil ([this] { return hasFinished; }));
        EXPECT_EQ (chosen.getFullPathName(), typedFile.getFullPathName());
    }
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
    const auto linkToWave = states.getChildFile ("link to short.wav");
    ASSERT_EQ (::symlink ("short.wav", linkToWave.getFullPathName().toRawUTF8()), 0);
    const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey),
        tabKey (juce::KeyPress::tabKey), spaceKey (juce::KeyPress::spaceKey);

    const struct
    {
        juce::File named;
        std::vector<juce::KeyPress> keys; // answered in the question
        bool overwrites;
        const char* says; // of what is at the name
    } paths[] { { wave, { returnKey }, false, "There's already a file called \"@/short.wav\".\n\nAre you sure" },
                { wave, { escapeKey }, false, "" },
                { wave, { tabKey, tabKey, spaceKey }, false, "" },
                { link, { returnKey }, false,
                  "The name \"@/link to nothing.bin\" is taken by a link to \"@/nothing there\", where there is no "
                  "file.\n\nAre you sure you want to overwrite it? The link stays, and what is saved is written where "
                  "it leads." },
                { wave, { tabKey, returnKey }, true, "" },
                { link, { tabKey, spaceKey }, true, "" },
                { linkToWave, { tabKey, returnKey }, true,
                  "There's already a file called \"@/link to short.wav\": a link to \"@/short.wav\".\n\nAre you sure "
                  "you want to overwrite it? The link stays, and the file it leads to gets what is saved." } };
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
        auto* question = waitForQuestion();
        ASSERT_NE (question, nullptr) << "no question before the file is overwritten";
        EXPECT_EQ (question->getName(), "File already exists");
        EXPECT_TRUE (question->getDescription().contains (juce::String (path.says).replace ("@", states.getFullPathName())))
            << question->getDescription();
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

// "New Folder" in the save box makes one folder of the name typed in the folder shown, also a
// name that begins with "~" (which the framework read as the home folder or another user's).
TEST_F (OpenBoxListing, ANewFolderIsMadeInTheFolderShownWhateverItsName)
{
    for (const auto* name : { "~", "~nobody here" })
    {
        SCOPED_TRACE (name);
        hasFinished = false;
        launch (states, saveFlags);
        juce::Component::SafePointer<juce::FileChooserDialogBox> open (FileBox::waitUntilOpen());
        ASSERT_NE (open, nullptr);
        FileBox box (*open);
        ASSERT_NE (box.newFolderButton, nullptr);
        PeerInput (*open).click (*box.newFolderButton);
        auto* ask = waitForQuestion();
        ASSERT_NE (ask, nullptr) << "no box for the folder's name";
        auto* field = ask->getTextEditor ("Folder Name");
        ASSERT_NE (field, nullptr);
        PeerInput (*ask).click (*field);
        for (const auto c : juce::String (name))
            ask->getPeer()->handleKeyPress (juce::KeyPress ((int) c, {}, c));
        ask->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (waitUntil ([&] { return states.getChildFile ("./" + juce::String (name)).isDirectory(); }))
            << "no folder " << name << " in " << states.getFullPathName();
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("./" + juce::String (name)).exists());
        if (open != nullptr)
            open->exitModalState (0);
        ASSERT_TRUE (waitUntil ([this] { return hasFinished; }));
    }
}

// Under a home folder whose name is not UTF-8, beside a file that the framework's string code
// cut its path into ("h", "k.wav"), the state boxes open in the folder above it. However the
// browser is then sent into the home folder ("~" typed into the path field, the home folder's
// name typed as Latin-1 text, the folder handed to it as the parent button, the places and a
// double-click hand one on), it stays where it is, the box says why under its title, and the
// name typed is the file of the folder shown. Nothing in the home folder is opened or made.
TEST_F (OpenBoxListing, EntersNoFolderWhosePathIsNotUtf8HoweverItIsSentThere)
{
    const auto homeRefused = juce::String ("\"~\", the home folder, cannot be opened in this box");
    const auto folderRefused = juce::String ("The folder cannot be opened in this box");
    int round = 0;
    for (const auto* homeName : { "h\xE9", "h\xF0", "k.wav\xF0" })
        for (const auto flags : { loadFlags, saveFlags })
        {
            const bool saving = flags == saveFlags;
            SCOPED_TRACE (UndecodableNames::shown (homeName, std::strlen (homeName)) + (saving ? ", save" : ", load"));
            const auto scratch = states.getChildFile ("x" + juce::String (++round));
            const Latin1Home latin1 (scratch.getFullPathName().toStdString(), homeName);
            for (const auto* neighbour : { "h", "k.wav" })
                ASSERT_TRUE (scratch.getChildFile (neighbour).replaceWithText ("the user's"));
            ASSERT_TRUE (makeFileNamed (juce::File (scratch.getFullPathName()), std::string (homeName) + "/k.wav"));
            // The home folder's name as a person types it, each byte a Latin-1 character.
            juce::String typedName;
            for (const auto* byte = homeName; *byte != 0; ++byte)
                typedName += juce::String::charToString ((juce::juce_wchar) (unsigned char) *byte);
            const juce::File home (juce::String (juce::CharPointer_UTF8 (latin1.home.c_str())));

            hasFinished = false;
            launch (FirstFolder::documents(), flags);
            juce::Component::SafePointer<juce::FileChooserDialogBox> open (FileBox::waitUntilOpen());
            ASSERT_NE (open, nullptr);
            FileBox box (*open);
            ASSERT_TRUE (box.isWhole());
            ASSERT_EQ (box.browser->getRoot().getFullPathName(), scratch.getFullPathName());

            const struct
            {
                juce::String typed; // into the path field; empty: the home folder handed to the browser
                const juce::String* refusal;
            } sendings[] { { "~", &homeRefused },
                           { "~/", &homeRefused },
                           { "~/Documents", &homeRefused },
                           { scratch.getFullPathName() + "/" + typedName, nullptr },
                           { {}, &folderRefused } };
            for (const auto& sending : sendings)
            {
                SCOPED_TRACE (sending.typed.isEmpty() ? "handed on" : sending.typed);
                if (sending.typed.isEmpty())
                    box.browser->setRoot (home);
                else
                    box.typeIntoPath (sending.typed);
                EXPECT_EQ (box.browser->getRoot().getFullPathName(), scratch.getFullPathName());
                EXPECT_EQ (box.rows().joinIntoString ("|"), "h|k.wav");
                if (sending.refusal != nullptr)
                    EXPECT_TRUE (box.noteOnFolder().startsWith (*sending.refusal)) << box.noteOnFolder();
                EXPECT_FALSE (hasFinished) << "handed on " << chosen.getFullPathName();
            }
            saveForInspection (open->createComponentSnapshot (open->getLocalBounds()),
                               "file-box-home-refused-" + juce::String (round));

            const auto named = saving ? "new.state" : "k.wav";
            box.typeIntoField (named);
            box.pressReturn();
            ASSERT_TRUE (waitUntil ([this] { return hasFinished; })) << "the box stayed open";
            EXPECT_EQ (chosen.getFullPathName(), scratch.getChildFile (named).getFullPathName());
            // The desktop's libraries may keep a cache in any home folder: no file of the program's.
            auto inHome = Latin1Home::entriesOf (latin1.home);
            inHome.erase (std::remove (inHome.begin(), inHome.end(), ".cache"), inHome.end());
            EXPECT_EQ (inHome, std::vector<std::string> { "k.wav" });

            std::filesystem::remove_all (latin1.home + "/.cache");
            ::unlink ((latin1.home + "/k.wav").c_str());
            for (const auto* neighbour : { "h", "k.wav" })
                scratch.getChildFile (neighbour).deleteFile();
        }
}
} // namespace
