#include "editor/PluginEditor.h"
#include "shared/Constants.h"
#include "shared/UndecodableNames.h"
#include "source/tools/CursorBoxComponent.h"
#include "support/DialogProgramStandIns.h"
#include "support/EditorOnScreen.h"
#include "support/FileBox.h"
#include "support/FileDrop.h"
#include "support/GuiSupport.h"
#include "support/PeerInput.h"

#include "Latin1Home.h"
#include "TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// The wave tool's Load box: the framework's own box, never the desktop dialog program on PATH
// (a stand-in that would answer "(null)"). Whatever row is highlighted, what its field names
// when Open, Return or a double-click chooses is what is loaded, or refused with the reason in
// the help line while the loaded sample stays.

namespace
{
enum class Choose
{
    withReturn,
    withOpen,
    byDoubleClickOnTheHighlightedRow
};

enum class Outcome
{
    loads,
    isRefused,
    opensTheFolder
};

// A name a file system keeps although it is no UTF-8: its 0x80 decodes to nothing. Listed with
// the others whenever the box shows its folder, and long enough that a copy counted up to that
// byte overruns its buffer there (a memory checker shows it).
const char* const loneContinuationByte = "lone\x80 byte in a name of some length.wav";

struct Step
{
    const char* highlighted; // a file of the folder shown, or none
    const char* typed;       // "@" stands for the folder of other files, as a full path
    Choose choice;
    Outcome outcome;
    const char* expected; // the sample loaded, a text of the refusal, or the folder opened
};

class OpenBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable()) << "a desktop dialog program answers";
        ASSERT_TRUE (waves.createDirectory() && elsewhere.createDirectory());
        // Joined by hand: File::getChildFile would read "~tilde" as a home folder.
        for (const auto* name : { "square3.wav", "mysaw.wav", "~tilde.wav", loneContinuationByte })
            ASSERT_TRUE (TestAudioFiles::writeSine (juce::File (waves.getFullPathName() + "/" + name)).existsAsFile())
                << name;
        ASSERT_TRUE (TestAudioFiles::writeSine (elsewhere.getChildFile ("far.wav")).existsAsFile());
        ASSERT_TRUE (waves.getChildFile ("Loops").createDirectory());
        // 3,000 bytes that are no audio file, as a person may name one.
        juce::MemoryBlock noise (3000);
        juce::Random random (69);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        ASSERT_TRUE (waves.getChildFile ("garbage.wav").replaceWithData (noise.getData(), noise.getSize()));

        ASSERT_TRUE (shown.waitUntilShowing());
        mouse.click (*tools().getModeRadio().getButton (Constants::cursorWave));
        ASSERT_TRUE (tools().getWavePage().isShowing());
    }

    void TearDown() override
    {
        EXPECT_EQ (DialogProgramStandIns::runs(), juce::StringArray()) << "a desktop dialog program ran";
    }

    CursorComponent& tools() { return shown.editor->getMainPanel().getSourcePanel (0).getCursorToolPanel(); }

    juce::String sampleName()
    {
        const auto
            sample = shown.editor->getMainPanel().getSourcePanel (0).getEditingLayer().sampleStore.getCurrentSample();
        return sample != nullptr ? sample->name : juce::String();
    }

    juce::String helpLine() { return shown.editor->getFooter().getToolInfo().getText(); }

    const juce::File home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const juce::File waves = home.getChildFile ("Waves");
    const juce::File elsewhere = home.getChildFile ("Elsewhere");
    EditorOnScreen shown;
    PeerInput mouse { *shown.editor };
};

TEST_F (OpenBox, TheFileItsFieldNamesIsLoadedOrRefusedWithTheReason)
{
    const Step steps[] {
        // The box opens in the home folder: a folder named there opens in the list.
        { nullptr, "Waves", Choose::withReturn, Outcome::opensTheFolder, "Waves" },
        { "square3.wav", "mysaw.wav", Choose::withReturn, Outcome::loads, "mysaw" },
        // Open takes the keyboard from the field: the typed name still counts.
        { "mysaw.wav", "square3.wav", Choose::withOpen, Outcome::loads, "square3" },
        { "square3.wav", "garbage.wav", Choose::withReturn, Outcome::isRefused, "garbage.wav" },
        { "mysaw.wav", "garbage.wav", Choose::withOpen, Outcome::isRefused, "garbage.wav" },
        { "mysaw.wav", "missing.wav", Choose::withOpen, Outcome::isRefused, "missing.wav" },
        // A name that begins with "~" lies in the folder shown, not in the home folder.
        { "square3.wav", "~tilde.wav", Choose::withReturn, Outcome::loads, "~tilde" },
        // The row double-clicked is what is chosen, whatever was typed.
        { "mysaw.wav", "square3.wav", Choose::byDoubleClickOnTheHighlightedRow, Outcome::loads, "mysaw" },
        { "square3.wav", "Loops", Choose::withOpen, Outcome::opensTheFolder, "Loops" },
        { nullptr, "@/far.wav", Choose::withOpen, Outcome::loads, "far" },
    };

    for (const auto& step : steps)
    {
        const juce::String typed = juce::String (step.typed).replace ("@", elsewhere.getFullPathName());
        SCOPED_TRACE (juce::String (step.highlighted != nullptr ? step.highlighted : "no row") + " highlighted, "
                      + typed + " typed, choice " + juce::String ((int) step.choice));
        if (FileBox::findOpen() == nullptr)
            mouse.click (tools().getWavePage().getDropBox());
        auto* open = FileBox::waitUntilOpen();
        ASSERT_NE (open, nullptr) << "the Load box opened no file box";
        FileBox box (*open);
        ASSERT_TRUE (box.isWhole());
        const auto shownFolder = box.browser->getRoot();
        if (step.highlighted != nullptr)
        {
            ASSERT_TRUE (box.highlight (juce::File (shownFolder.getFullPathName() + "/" + step.highlighted)));
            EXPECT_EQ (box.field->getText(), step.highlighted) << "a highlighted row names itself in the field";
        }
        const auto before = sampleName();

        box.typeIntoField (typed);
        ASSERT_EQ (box.field->getText(), typed);
        switch (step.choice)
        {
            case Choose::withReturn: box.pressReturn(); break;
            case Choose::withOpen: box.clickOpen(); break;
            case Choose::byDoubleClickOnTheHighlightedRow:
                ASSERT_TRUE (box.doubleClick (shownFolder.getChildFile (step.highlighted)));
                break;
        }

        if (step.outcome == Outcome::opensTheFolder)
        {
            EXPECT_TRUE (
                waitUntil ([&] { return box.browser->getRoot() == shownFolder.getChildFile (step.expected); }));
            EXPECT_EQ (box.field->getText(), "");
            EXPECT_EQ (FileBox::findOpen(), open) << "the box closed on a folder";
            EXPECT_EQ (sampleName(), before);
            continue;
        }
        EXPECT_TRUE (waitUntil ([] { return FileBox::findOpen() == nullptr; })) << "the box stayed open";
        if (step.outcome == Outcome::loads)
        {
            EXPECT_TRUE (waitUntil ([&] { return sampleName() == step.expected; })) << "loaded " << sampleName();
            continue;
        }
        EXPECT_TRUE (waitUntil ([&] { return helpLine().contains (step.expected); }))
            << "the help line says " << helpLine();
        EXPECT_EQ (sampleName(), before) << "a refused file changed the sample";
    }
    if (auto* open = FileBox::findOpen())
        open->exitModalState (0);
}

// A folder from another system: names that are not UTF-8 are not listed, and the box says
// how many of those it would have listed are left out of the folder it shows, whichever.
TEST_F (OpenBox, CountsTheAudioNamesItLeavesOutOfTheFolderItShows)
{
    const auto latin = home.getChildFile ("Latin");
    ASSERT_TRUE (latin.createDirectory());
    const auto base = latin.getFullPathName().toStdString() + "/";
    const auto make = [&] (const std::string& name) {
        const auto written = TestAudioFiles::writeSine (latin.getChildFile ("written.wav"));
        return ::rename (written.getFullPathName().toRawUTF8(), (base + name).c_str()) == 0;
    };
    // Eight audio files and a folder left out; "Men\xFC" and "end\xF0" would not be listed anyway.
    for (const auto* name : { "Caf\xE9.wav", "x\xE0 y.wav", "x\xAFy.wav", "\x80.wav", "\xC0\x80.wav",
                              "\xED\xA0\x80.wav", "Caf\xE9 kick.wav", "Voil\xE0.WAV", "Men\xFC", "end\xF0" })
        ASSERT_TRUE (make (name)) << name;
    ASSERT_EQ (::mkdir ((base + "Hlj\xF3\xF0").c_str(), 0755), 0);
    ASSERT_TRUE (make ("Hlj\xF3\xF0/b.wav"));
    ASSERT_TRUE (TestAudioFiles::writeSine (latin.getChildFile ("Caf kick.wav")).existsAsFile());

    mouse.click (tools().getWavePage().getDropBox());
    auto* open = FileBox::waitUntilOpen();
    ASSERT_NE (open, nullptr);
    FileBox box (*open);
    ASSERT_TRUE (box.isWhole());
    EXPECT_EQ (box.noteOnFolder(), "") << "the home folder holds no such name";

    box.typeIntoField ("Latin");
    box.pressReturn();
    ASSERT_TRUE (waitUntil ([&] { return box.browser->getRoot() == latin; }));
    EXPECT_EQ (box.rows(), juce::StringArray ({ "Caf kick.wav" }));
    EXPECT_EQ (box.noteOnFolder(), UndecodableNames::whyLeftOut (9, latin));
    saveForInspection (open->createComponentSnapshot (open->getLocalBounds()), "open-box-names-left-out");

    // The line follows the folder shown.
    box.typeIntoField ("..");
    box.pressReturn();
    ASSERT_TRUE (waitUntil ([&] { return box.browser->getRoot() == home; }));
    EXPECT_EQ (box.noteOnFolder(), "");
    open->exitModalState (0);
}

// Under a home folder whose name is not UTF-8 the box opens in the folder above it, where every
// name is whole: the framework's string code cut the home folder's path in the wrong place, so
// that the box showed the rows of other files and loaded another file than the one named.
TEST_F (OpenBox, UnderAHomeFolderNamedInLatin1ItOpensAboveItAndLoadsTheFileNamed)
{
    // The lead bytes of a sequence of three and of four, which the framework's string code
    // steps over with what follows them; the last, a home folder named like a sample beside it.
    int round = 0;
    for (const auto* homeName : { "h\xE9", "h\xF0", "k.wav\xF0" })
        for (const auto choice : { Choose::withReturn, Choose::byDoubleClickOnTheHighlightedRow })
        {
            SCOPED_TRACE (UndecodableNames::shown (homeName, std::strlen (homeName)) + ", choice "
                          + juce::String ((int) choice));
            // A folder of its own each time, gone after it: the box does not open in the last
            // folder used, but where the home folder sends it.
            const auto scratch = home.getChildFile ("x" + juce::String (++round));
            const auto scratchPath = scratch.getFullPathName().toStdString();
            {
                const Latin1Home latin1 (scratchPath, homeName);
                // A sample in the home folder and one of the same name above it, of other lengths.
                const auto inside = TestAudioFiles::writeSine (scratch.getChildFile ("inside.wav"), 1, 300);
                ASSERT_EQ (::rename (inside.getFullPathName().toRawUTF8(), (latin1.home + "/k.wav").c_str()), 0);
                const auto named = TestAudioFiles::writeSine (scratch.getChildFile ("k.wav"), 1, 200);
                ASSERT_TRUE (named.existsAsFile());

                mouse.click (tools().getWavePage().getDropBox());
                auto* open = FileBox::waitUntilOpen();
                ASSERT_NE (open, nullptr);
                FileBox box (*open);
                ASSERT_TRUE (box.isWhole());
                EXPECT_EQ (box.browser->getRoot().getFullPathName(), scratch.getFullPathName());
                EXPECT_EQ (box.rows().joinIntoString ("|"), "k.wav");
                EXPECT_EQ (box.noteOnFolder(), UndecodableNames::whyLeftOut (1, scratch)) << "the home folder";
                // Nor does its list of places lead into the home folder.
                juce::StringArray placeNames, places;
                juce::FileBrowserComponent::getDefaultRoots (placeNames, places);
                EXPECT_EQ (places.joinIntoString ("|"), "/");
                // Nor does "~" in its path field: the box stays and says why.
                box.typeIntoPath ("~");
                EXPECT_EQ (box.browser->getRoot().getFullPathName(), scratch.getFullPathName());
                EXPECT_TRUE (box.noteOnFolder().startsWith ("\"~\", the home folder, cannot be opened"))
                    << box.noteOnFolder();

                if (choice == Choose::withReturn)
                {
                    box.typeIntoField ("k.wav");
                    box.pressReturn();
                }
                else
                    ASSERT_TRUE (box.doubleClick (named));
                ASSERT_TRUE (waitUntil ([] { return FileBox::findOpen() == nullptr; })) << "the box stayed open";
                const auto& store = shown.editor->getMainPanel().getSourcePanel (0).getEditingLayer().sampleStore;
                EXPECT_TRUE (waitUntil ([&] {
                    const auto sample = store.getCurrentSample();
                    return sample != nullptr && sample->file.getFullPathName() == named.getFullPathName()
                           && sample->buffer.getNumSamples() == 200;
                })) << "loaded " << sampleName();

                ::unlink ((latin1.home + "/k.wav").c_str());
                named.deleteFile();
            }
            ASSERT_FALSE (scratch.exists());
        }
}

// Files dropped on the Load box from a file manager, through the X server: a name that is not
// UTF-8 is refused with the reason, never decoded into another name; one that is loads.
TEST_F (OpenBox, ADroppedNameThatIsNotUtf8IsRefusedWithTheReason)
{
    const auto latin1 = TestAudioFiles::writeSine (waves.getChildFile ("written.wav"));
    ASSERT_EQ (::rename (latin1.getFullPathName().toRawUTF8(),
                         (waves.getFullPathName().toStdString() + "/Caf\xE9 kick.wav").c_str()),
               0);
    const auto at = tools().getWavePage().getDropBox().getScreenBounds().getCentre();
    // The home folder's path needs no escapes (a temporary folder's name).
    const auto uriOf = [this] (const char* escapedName) {
        return "file://" + waves.getFullPathName().toStdString() + "/" + escapedName + "\r\n";
    };
    const auto before = sampleName();

    ASSERT_TRUE (FileDrop::dropUriList (*shown.editor, at, uriOf ("Caf%E9%20kick.wav")));
    EXPECT_TRUE (waitUntil ([&] { return helpLine().contains ("kick.wav\" is not UTF-8: rename it"); }))
        << "the help line says " << helpLine();
    EXPECT_EQ (sampleName(), before);

    ASSERT_TRUE (FileDrop::dropUriList (*shown.editor, at, uriOf ("mysaw.wav")));
    EXPECT_TRUE (waitUntil ([&] { return sampleName() == "mysaw"; })) << "loaded " << sampleName();
}
} // namespace
