#include "Latin1Home.h"
#include "MessageLoop.h"
#include "ScopedUnprivileged.h"
#include "ThreadCpuTime.h"
#include "WrappedState.h"

#include "processor/PluginProcessor.h"
#include "processor/StandaloneStart.h"
#include "shared/HomeFolder.h"
#include "shared/UntrustedXml.h"

#include <gtest/gtest.h>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

// The standalone program's settings file: nothing in it reaches one of the framework's
// lenient decoders, the framework is given the values checked and never the file, what
// cannot be read is kept aside and named once, value by value, and a file the program
// cannot write stays as it is.
namespace
{
// The framework's reading and writing of its settings: the holder reads the audio set-up as
// XML, decodes the saved state and restores it, and every save reads each value as XML
// again. Before the checks, some values made one of these hang, abort or take many seconds.
struct FrameworkUse
{
    bool restoredState = false;
};

FrameworkUse useAsTheFrameworkDoes (juce::PropertySet& settings, QuorvaneAudioProcessor& processor)
{
    FrameworkUse use;
    settings.getXmlValue ("audioSetup");
    juce::MemoryBlock state;
    if (state.fromBase64Encoding (settings.getValue (StandaloneStart::savedStateKey)) && state.getSize() > 0)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
        use.restoredState = true;
    }
    settings.getIntValue ("windowX");
    if (auto* file = dynamic_cast<SettingsFile*> (&settings))
        file->save();
    return use;
}

// The start and the framework's use of what it was given cost their thread some
// milliseconds, values at the limits included; far less than a read that is not linear.
const auto startBudget = ThreadCpuTime::budget (std::chrono::seconds (2));

class StandaloneStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (home.getFile().createDirectory().wasOk());
        // Readable by the unprivileged user of the read-only cases.
        chmod (home.getFile().getFullPathName().toRawUTF8(), 0755);
        options.applicationName = "Quorvane";
        options.filenameSuffix = ".settings";
        runMessageLoop();
    }

    void TearDown() override
    {
        chmod (home.getFile().getFullPathName().toRawUTF8(), 0755);
        home.getFile().deleteRecursively();
    }

    juce::File settingsFile() const { return home.getFile().getChildFile ("Quorvane.settings"); }
    juce::File beside (const juce::String& name) const { return home.getFile().getChildFile (name); }

    StandaloneStart::Opened open() const
    {
        return StandaloneStart::open (settingsFile(), options, QuorvaneAudioProcessor::findStateRefusal);
    }

    juce::StringArray filesBeside() const
    {
        juce::StringArray names;
        for (const auto& file : home.getFile().findChildFiles (juce::File::findFiles, false))
            if (file != settingsFile())
                names.add (file.getFileName());
        names.sort (false);
        return names;
    }

    // The text of a settings file with two ordinary values and the given entries.
    static juce::String settingsWith (const juce::String& entries)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"windowX\" val=\"12\"/>\n"
               "  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n  "
               + entries + "\n</PROPERTIES>\n";
    }

    static juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    static juce::String repeated (const juce::String& piece, int times)
    {
        juce::MemoryOutputStream out;
        for (int i = 0; i < times; ++i)
            out << piece;
        return out.toUTF8();
    }

    juce::String savedStateOf (QuorvaneAudioProcessor& processor) const
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state.toBase64Encoding();
    }

    const juce::TemporaryFile home;
    juce::PropertiesFile::Options options;
};

// Each value the framework would decode leniently is refused by the strict reader or
// decoder, taken out and kept aside as the bytes the file held (never what its size
// claims), and named once; the other settings stay, the framework's use of them ends at
// once, and the next start is clean.
TEST_F (StandaloneStartTest, AValueTheFrameworkWouldDecodeLenientlyIsKeptAsideAndTheOtherSettingsStay)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    const auto refusedState = wrappedState ("<Quorvane><?x?>t</Quorvane");
    juce::MemoryOutputStream attributes;
    attributes << "<DEVICESETUP";
    for (int i = 0; i < 65000; ++i)
        attributes << " a" << i << "=\"\"";
    attributes << "/>";
    const auto manyAttributes = attributes.toUTF8();
    const auto deeplyNested = repeated ("<a>", 40) + repeated ("</a>", 40);
    const auto longText = repeated ("x", 70000);
    const struct
    {
        const char* what;
        juce::String entry;
        const char* asideName;
        juce::MemoryBlock kept;
        const char* title;
    } cases[] {
        { "a processing instruction in the audio set-up, on which the framework's reader spins",
          "<VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP&gt;&lt;?x?&gt;t&lt;/DEVICESETUP&gt;\"/>",
          "Quorvane (refused setting audioSetup).txt", bytesOf ("<DEVICESETUP><?x?>t</DEVICESETUP>"),
          "Settings not read" },
        { "a saved state of size -1, on which the framework's decoder aborts",
          "<VALUE name=\"filterState\" val=\"-1.A\"/>", "Quorvane (refused saved state).bin", bytesOf ("-1.A"),
          "Saved state not restored" },
        { "a saved state claiming 30 MB in ten characters", "<VALUE name=\"filterState\" val=\"30000000.A\"/>",
          "Quorvane (refused saved state).bin", bytesOf ("30000000.A"), "Saved state not restored" },
        { "a saved state claiming 2 GiB", "<VALUE name=\"filterState\" val=\"2147483647.A\"/>",
          "Quorvane (refused saved state).bin", bytesOf ("2147483647.A"), "Saved state not restored" },
        { "a saved state the processor refuses, kept as the state it is",
          "<VALUE name=\"filterState\" val=\"" + refusedState.toBase64Encoding() + "\"/>",
          "Quorvane (refused saved state).bin", refusedState, "Saved state not restored" },
        { "any value the framework's reader would spin on when it saves",
          "<VALUE name=\"lastStateFile\" val=\" &lt;a&gt;&lt;?x?&gt;t&lt;/a&gt;\"/>",
          "Quorvane (refused setting lastStateFile).txt", bytesOf (" <a><?x?>t</a>"), "Settings not read" },
        // Beyond the reader's limits: only that value, never the file.
        { "an audio set-up with 65,000 attributes", "<VALUE name=\"audioSetup\">" + manyAttributes + "</VALUE>",
          "Quorvane (refused setting audioSetup).txt", bytesOf (manyAttributes), "Settings not read" },
        { "an audio set-up nested 40 deep", "<VALUE name=\"audioSetup\">" + deeplyNested + "</VALUE>",
          "Quorvane (refused setting audioSetup).txt", bytesOf (deeplyNested), "Settings not read" },
        { "a value larger than any the program writes", "<VALUE name=\"lastStateFile\" val=\"" + longText + "\"/>",
          "Quorvane (refused setting lastStateFile).txt", bytesOf (longText), "Settings not read" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (settingsFile().replaceWithText (settingsWith (c.entry)));
        StandaloneStart::Opened opened;
        FrameworkUse use;
        const auto cost = ThreadCpuTime::of ([&] {
            opened = open();
            use = useAsTheFrameworkDoes (*opened.settings, processor);
        });
        EXPECT_LT (cost, startBudget);
        EXPECT_FALSE (use.restoredState);

        ASSERT_TRUE (opened.notice.has_value());
        EXPECT_EQ (opened.notice->title, c.title);
        const auto aside = beside (c.asideName);
        EXPECT_TRUE (opened.notice->message.contains (aside.getFullPathName())) << opened.notice->message;
        EXPECT_EQ (filesBeside(), juce::StringArray (c.asideName));
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside.loadFileAsData (kept));
        EXPECT_TRUE (kept == c.kept) << kept.getSize() << " bytes kept";

        // Taken out of the file too; the rest is as it was.
        ASSERT_TRUE (opened.settings->writesFile());
        EXPECT_EQ (opened.settings->getAllProperties().size(), 2);
        EXPECT_EQ (opened.settings->getValue ("windowX"), "12");
        EXPECT_EQ (opened.settings->getValue ("shouldMuteInput"), "1");
        opened.settings.reset();
        const auto next = open();
        EXPECT_FALSE (next.notice.has_value()) << "the next start is clean";
        EXPECT_EQ (next.settings->getValue ("windowX"), "12");
        EXPECT_EQ (filesBeside().size(), 1);
        aside.deleteFile();
    }
    EXPECT_TRUE (processor.params.presetManager->takeWarnings().empty());

    // Several at once: each named once in one notice, an earlier copy never overwritten, nor a
    // link of the user's (here to nothing) under the name a copy would take.
    ASSERT_TRUE (beside ("Quorvane (refused saved state).bin").replaceWithText ("earlier"));
    const auto link = beside ("Quorvane (refused setting audioSetup).txt");
    ASSERT_EQ (::symlink ("elsewhere.txt", link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (settingsFile().replaceWithText (settingsWith (cases[0].entry + cases[1].entry)));
    const auto opened = open();
    ASSERT_TRUE (opened.notice.has_value());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_FALSE (beside ("elsewhere.txt").exists());
    EXPECT_TRUE (
        opened.notice->message.contains (beside ("Quorvane (refused setting audioSetup)(2).txt").getFullPathName()))
        << opened.notice->message;
    ASSERT_TRUE (link.deleteFile());
    EXPECT_EQ (opened.notice->title, "Settings not read");
    EXPECT_EQ (opened.notice->message.indexOf ("\"audioSetup\""),
               opened.notice->message.lastIndexOf ("\"audioSetup\""));
    EXPECT_TRUE (opened.notice->message.contains ("The saved state could not be read: it does not begin"));
    EXPECT_EQ (filesBeside().size(), 3);
    EXPECT_EQ (beside ("Quorvane (refused saved state).bin").loadFileAsString(), "earlier");
}

// An entry's value is what it holds where that is more than white space, comments and
// processing instructions, else its "val", as the framework reads it: a comment beside a saved
// sound never costs the sound. An entry with both is refused and kept whole, as its text in
// the file, and the notice names where.
TEST_F (StandaloneStartTest, AnEntryTakesItsValueAsTheFrameworkDoesAndOneWithTwoIsKeptWhole)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    const auto sound = savedStateOf (processor);
    const auto refusedSound = wrappedState ("<Quorvane><?x?>t</Quorvane");
    const juce::String audioSetup ("<DEVICESETUP deviceType=\"ALSA\"/>");
    const auto stateEntry = [] (const juce::String& value, const juce::String& content) {
        return "<VALUE name=\"filterState\" val=\"" + value + "\">" + content + "</VALUE>";
    };
    const juce::String stateAside ("Quorvane (refused saved state).bin");
    const juce::String positionAside ("Quorvane (refused setting windowY).txt");
    const juce::String audioSetupAside ("Quorvane (refused setting audioSetup).txt");
    const struct
    {
        const char* what;
        juce::String entry;
        const char* key;
        juce::String used; // empty: refused
        juce::String asideName {};
        juce::MemoryBlock kept {}; // empty: the entry whole
    } cases[] {
        { "a saved sound and a comment", stateEntry (sound, "<!-- my sound -->"), "filterState", sound },
        { "a position and a comment", "<VALUE name=\"windowY\" val=\"100\"><!-- moved by hand --></VALUE>", "windowY",
          "100" },
        { "a position, a processing instruction and white space",
          "<VALUE name=\"windowY\" val=\"100\">\n  <?by hand?>\n</VALUE>", "windowY", "100" },
        { "an element behind a comment", "<VALUE name=\"audioSetup\"><!-- mine -->" + audioSetup + "</VALUE>",
          "audioSetup", audioSetup },
        { "a saved sound the processor refuses and a comment: kept as the state it is",
          stateEntry (refusedSound.toBase64Encoding(), "<!-- my sound -->"),
          "filterState",
          {},
          stateAside,
          refusedSound },
        { "a saved sound and text", stateEntry (sound, "my sound"), "filterState", {}, stateAside },
        { "a saved sound and an empty CDATA section",
          stateEntry (sound, "<![CDATA[]]>"),
          "filterState",
          {},
          stateAside },
        { "a position and text", "<VALUE name=\"windowY\" val=\"100\">200</VALUE>", "windowY", {}, positionAside },
        // The reader sees U+FFFD's reference in place of one to a control character: what is
        // kept is still what the file held.
        { "a reference to a control character and text",
          "<VALUE name=\"windowY\" val=\"&#1;\">&#1;</VALUE>",
          "windowY",
          {},
          positionAside },
        { "a value and an element",
          "<VALUE name=\"audioSetup\" val=\"\"><!-- mine -->" + audioSetup + "</VALUE>",
          "audioSetup",
          {},
          audioSetupAside },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (settingsFile().replaceWithText (settingsWith (c.entry)));
        auto opened = open();
        const bool taken = c.used.isNotEmpty();
        const auto use = useAsTheFrameworkDoes (*opened.settings, processor);
        EXPECT_EQ (use.restoredState, juce::String (c.key) == "filterState" && taken);
        EXPECT_TRUE (opened.settings->getValue (c.key) == c.used)
            << opened.settings->getValue (c.key).substring (0, 40);
        EXPECT_EQ (opened.settings->getValue ("windowX"), "12");
        if (taken)
        {
            EXPECT_FALSE (opened.notice.has_value()) << opened.notice->message;
            EXPECT_TRUE (filesBeside().isEmpty());
            continue;
        }

        ASSERT_TRUE (opened.notice.has_value());
        const auto aside = beside (c.asideName);
        EXPECT_EQ (filesBeside(), juce::StringArray (c.asideName));
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside.loadFileAsData (kept));
        const auto expected = c.kept.isEmpty() ? bytesOf (c.entry) : c.kept;
        EXPECT_TRUE (kept == expected) << kept.toString();
        const auto& message = opened.notice->message;
        EXPECT_TRUE (message.contains (" could not be read: ")) << message;
        EXPECT_TRUE (message.contains ("It was kept as " + aside.getFullPathName() + "; the program starts "))
            << message;
        EXPECT_EQ (message.contains ("has both a \"val\" attribute and content"), c.kept.isEmpty()) << message;
        opened.settings.reset();
        EXPECT_FALSE (open().notice.has_value()) << "the next start is clean";
        aside.deleteFile();
    }
    EXPECT_TRUE (processor.params.presetManager->takeWarnings().empty());
}

// A comment or instruction that holds what starts or ends a CDATA section starts or ends
// nothing: a reference to a control character after it is read as U+FFFD, as anywhere else,
// and the file is read whole, its saved sound restored.
TEST_F (StandaloneStartTest, ACdataSectionNamedInACommentOrInstructionLeavesTheFileRead)
{
    QuorvaneAudioProcessor saving;
    runMessageLoop();
    constexpr float savedGain = 0.25f;
    // A value is stored as text of its plain value and normalised again when read.
    constexpr float storedValueTolerance = 1.0e-4f;
    saving.params.apvts.getParameter ("mainGain_")->setValueNotifyingHost (savedGain);
    const auto sound = savedStateOf (saving);
    const juce::String entries ("<VALUE name=\"note\" val=\"&#1;\"/>\n  <VALUE name=\"filterState\" val=\"" + sound
                                + "\"/>\n  <!-- ]]> -->");
    // An instruction stands before the root: inside an element the reader refuses one.
    const juce::String texts[] { settingsWith ("<!-- <![CDATA[ -->\n  " + entries),
                                 settingsWith (entries).replace ("<PROPERTIES>", "<?note <![CDATA[?>\n<PROPERTIES>") };
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.substring (0, 100));
        ASSERT_TRUE (settingsFile().replaceWithText (text));
        const auto opened = open();
        EXPECT_FALSE (opened.notice.has_value()) << opened.notice->message;
        EXPECT_TRUE (settingsFile().existsAsFile());
        EXPECT_TRUE (filesBeside().isEmpty());
        EXPECT_EQ (opened.settings->getValue ("note"), juce::String::fromUTF8 ("\xef\xbf\xbd"));

        QuorvaneAudioProcessor restoring;
        runMessageLoop();
        EXPECT_TRUE (useAsTheFrameworkDoes (*opened.settings, restoring).restoredState);
        EXPECT_NEAR (restoring.params.apvts.getParameter ("mainGain_")->getValue(), savedGain, storedValueTolerance);
        EXPECT_TRUE (restoring.params.presetManager->takeWarnings().empty());
    }
}

// What the framework saved, it reads back unchanged: the file is not rewritten, and every
// value (the audio set-up as its element, the saved state as its encoding) is the same.
TEST_F (StandaloneStartTest, SettingsTheFrameworkSavedLoadUnchanged)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    const auto savedState = savedStateOf (processor);
    const juce::String audioSetup (
        "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Built-in Audio\" "
        "audioInputDeviceName=\"\" audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"512\">"
        "<MIDIINPUT name=\"Keys &amp; Pads\" identifier=\"hw:2,0,0\"/></DEVICESETUP>");
    {
        juce::PropertiesFile saved (settingsFile(), options);
        saved.setValue ("audioSetup", juce::parseXML (audioSetup).get());
        saved.setValue ("shouldMuteInput", true);
        saved.setValue (StandaloneStart::savedStateKey, savedState);
        saved.setValue ("windowX", 40);
        saved.setValue ("windowY", -3);
        saved.setValue ("lastStateFile", "/home/someone/Sounds/bright <1>.state");
        ASSERT_TRUE (saved.save());
    }
    juce::MemoryBlock before;
    ASSERT_TRUE (settingsFile().loadFileAsData (before));
    const auto written = settingsFile().getLastModificationTime();
    juce::PropertiesFile asSaved (settingsFile(), options);

    const auto opened = open();
    EXPECT_FALSE (opened.notice.has_value());
    ASSERT_TRUE (opened.settings->writesFile());
    EXPECT_EQ (opened.settings->getAllProperties(), asSaved.getAllProperties());
    EXPECT_EQ (opened.settings->getValue (StandaloneStart::savedStateKey), savedState);
    juce::MemoryBlock after;
    ASSERT_TRUE (settingsFile().loadFileAsData (after));
    EXPECT_TRUE (after == before);
    EXPECT_EQ (settingsFile().getLastModificationTime(), written) << "not rewritten";
    EXPECT_TRUE (filesBeside().isEmpty());
    EXPECT_TRUE (useAsTheFrameworkDoes (*opened.settings, processor).restoredState);
    EXPECT_TRUE (processor.params.presetManager->takeWarnings().empty());
}

// A settings file the strict reader refuses, that holds no settings, or that holds more
// values that cannot be read than real settings hold, is moved aside, an earlier one never
// overwritten; one it takes is read once, its values are what the framework gets, and they
// are written back in the framework's own form.
TEST_F (StandaloneStartTest, ARefusedSettingsFileIsMovedAsideAndAnAcceptedOneIsReadOnce)
{
    const auto firstAside = beside ("Quorvane (refused settings).settings");
    juce::String manyRefusedValues ("<PROPERTIES>");
    for (int i = 0; i < 9; ++i)
        manyRefusedValues << "<VALUE name=\"v" << i << "\" val=\"&lt;a&gt;&lt;?x?&gt;&lt;/a&gt;\"/>";
    manyRefusedValues << "</PROPERTIES>";
    // Repeats count where no value of their name can be read.
    const auto manyDamagedStates = "<PROPERTIES>" + repeated ("<VALUE name=\"filterState\" val=\"-1.\"/>", 20)
                                   + "</PROPERTIES>";
    const juce::String refused[] { "<PROPERTIES><VALUE name=\"a\" val=\"1\"/>", "<PROPERTIES><?x?>t</PROPERTIES>",
                                   "<Other><VALUE name=\"a\" val=\"1\"/></Other>",
                                   // not scattered over nine files beside it
                                   manyRefusedValues, manyDamagedStates };
    for (const auto& text : refused)
    {
        SCOPED_TRACE (text);
        ASSERT_TRUE (settingsFile().replaceWithText (text));
        const auto before = filesBeside();
        const auto opened = open();
        ASSERT_TRUE (opened.notice.has_value());
        EXPECT_EQ (opened.notice->title, "Settings not read");
        EXPECT_FALSE (settingsFile().exists());
        EXPECT_TRUE (opened.settings->getAllProperties().getAllKeys().isEmpty());
        auto added = filesBeside();
        for (const auto& name : before)
            added.removeString (name);
        ASSERT_EQ (added.size(), 1);
        const auto aside = beside (added[0]);
        EXPECT_TRUE (opened.notice->message.contains (aside.getFullPathName())) << opened.notice->message;
        EXPECT_EQ (aside.loadFileAsString(), text);
        EXPECT_EQ (firstAside.loadFileAsString(), refused[0]) << "never overwritten";
    }

    // Taken: read as it is and not rewritten, for the framework is given the values.
    const juce::String withComments ("<?xml version=\"1.0\"?>\n<!-- saved --><PROPERTIES>\n "
                                     "<VALUE name='a' val=\"1 &amp; 2\"/><!-- c --></PROPERTIES>");
    const auto withCommentsBytes = bytesOf (withComments);
    ASSERT_TRUE (settingsFile().replaceWithData (withCommentsBytes.getData(), withCommentsBytes.getSize()));
    auto opened = open();
    EXPECT_FALSE (opened.notice.has_value());
    EXPECT_EQ (opened.settings->getValue ("a"), "1 & 2");
    EXPECT_EQ (settingsFile().loadFileAsString(), withComments) << "not rewritten";

    // Whatever the file holds after it was read is never read: the values checked are the
    // ones used, and written back in the framework's own form.
    ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES><?x?>t</PROPERTIES>"));
    EXPECT_EQ (opened.settings->getValue ("a"), "1 & 2");
    opened.settings->setValue ("b", 2);
    ASSERT_TRUE (opened.settings->saveIfNeeded());
    const auto written = settingsFile().loadFileAsString();
    EXPECT_TRUE (written.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << written;
    EXPECT_FALSE (written.contains ("<?x?>")) << written;
    opened.settings.reset();
    const auto next = open();
    EXPECT_FALSE (next.notice.has_value());
    EXPECT_EQ (next.settings->getValue ("a"), "1 & 2");
    EXPECT_EQ (next.settings->getValue ("b"), "2");
}

// A path in the settings that is not UTF-8 (a settings file from another system) never becomes
// a file: the strict reader refuses the whole file, whatever encoding it declares, and it is
// kept aside as it was.
TEST_F (StandaloneStartTest, APathThatIsNotUtf8IsNeverTaken)
{
    const auto aside = beside ("Quorvane (refused settings).settings");
    for (const std::string declaration : { "", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" })
    {
        SCOPED_TRACE (declaration);
        const auto text = declaration
                          + "<PROPERTIES><VALUE name=\"lastStateFile\" val=\"/x/Caf\xE9.bin\"/></PROPERTIES>";
        ASSERT_TRUE (settingsFile().replaceWithData (text.data(), text.size()));
        const auto opened = open();
        ASSERT_TRUE (opened.notice.has_value());
        EXPECT_EQ (opened.notice->title, "Settings not read");
        EXPECT_TRUE (opened.settings->getAllProperties().getAllKeys().isEmpty());
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside.loadFileAsData (kept));
        EXPECT_TRUE (kept == juce::MemoryBlock (text.data(), text.size()));
        aside.deleteFile();
    }
}

// While the home folder's name is not UTF-8, the settings file named in it would be another
// file: none is read or written, and the user is told at start in the words the preset library
// uses, so that the editor shows it once.
TEST_F (StandaloneStartTest, ALatin1HomeReadsAndWritesNoSettingsAndSaysWhy)
{
    const Latin1Home latin1 (home.getFile().getFullPathName().toStdString() + "/elsewhere");
    options.folderName = "~/.config";
    auto opened = StandaloneStart::openInHome (options, QuorvaneAudioProcessor::findStateRefusal);
    ASSERT_TRUE (opened.notice.has_value());
    EXPECT_EQ (opened.notice->title, "Presets and settings not kept");
    EXPECT_EQ (opened.notice->message, HomeFolder::whyNothingKept());
    EXPECT_TRUE (opened.notice->message.contains ("is not UTF-8")) << opened.notice->message;
    EXPECT_FALSE (opened.settings->writesFile());
    opened.settings->setValue ("windowX", 3);
    EXPECT_FALSE (opened.settings->saveIfNeeded());
    opened.settings.reset();
    EXPECT_TRUE (latin1.nothingMade());
}

// A settings file the program cannot write (it, or its folder, is read-only) stays as the
// user made it: the program runs on what could be checked (nothing, when the file was
// refused whole) in memory, saves nothing, keeps nothing aside (the file keeps it), and says
// so only where something was refused.
TEST_F (StandaloneStartTest, AFileThatCannotBeWrittenStaysAsItIs)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    const auto good = savedStateOf (processor);
    const struct
    {
        const char* what;
        juce::String text;
        const char* title; // empty: nothing to say
        const char* says;
        juce::StringArray keys;
    } cases[] {
        { "refused whole", "<PROPERTIES><?x?>t</PROPERTIES>", "Settings not read", "so it stays as it is", {} },
        { "a refused saved state",
          settingsWith ("<VALUE name=\"filterState\" val=\"-1.A\"/>"),
          "Saved state not restored",
          "It stays in the settings file",
          { "windowX", "shouldMuteInput" } },
        { "taken, in another writing than the framework's",
          settingsWith ("<!-- c --><VALUE name=\"filterState\" val=\"" + good + "\"/>"),
          "",
          "",
          { "windowX", "shouldMuteInput", "filterState" } },
        { "a saved state repeated by a damaged one",
          settingsWith ("<VALUE name=\"filterState\" val=\"" + good + "\"/><VALUE name=\"filterState\" val=\"-1.A\"/>"),
          "Repeated settings left in the file",
          "It stays in the settings file",
          { "windowX", "shouldMuteInput", "filterState" } },
    };
    const auto folder = home.getFile().getFullPathName();
    const auto file = settingsFile().getFullPathName();
    for (const auto readOnlyFolder : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (readOnlyFolder ? ", in a read-only folder" : ", read-only"));
            chmod (folder.toRawUTF8(), 0755);
            settingsFile().deleteFile();
            ASSERT_TRUE (settingsFile().replaceWithText (c.text));
            chmod (file.toRawUTF8(), readOnlyFolder ? 0644 : 0444);
            chmod (folder.toRawUTF8(), readOnlyFolder ? 0555 : 0755);
            const auto before = settingsFile().loadFileAsString();
            StandaloneStart::Opened opened;
            {
                const ScopedUnprivileged unprivileged;
                opened = open();
                EXPECT_FALSE (opened.settings->writesFile());
                opened.settings->setValue ("windowY", 7);
                EXPECT_FALSE (opened.settings->saveIfNeeded());
            }
            EXPECT_EQ (opened.notice.has_value(), *c.title != 0);
            if (opened.notice.has_value())
            {
                EXPECT_EQ (opened.notice->title, c.title);
                EXPECT_TRUE (opened.notice->message.contains (c.says)) << opened.notice->message;
                EXPECT_TRUE (opened.notice->message.contains (settingsFile().getFullPathName()))
                    << opened.notice->message;
            }
            auto keys = c.keys;
            keys.add ("windowY");
            EXPECT_EQ (opened.settings->getAllProperties().getAllKeys(), keys);
            // One box: the processor is never handed the refused state to refuse again.
            useAsTheFrameworkDoes (*opened.settings, processor);
            EXPECT_TRUE (processor.params.presetManager->takeWarnings().empty());
            opened.settings.reset();
            EXPECT_EQ (settingsFile().loadFileAsString(), before) << "left as it was";
            EXPECT_TRUE (filesBeside().isEmpty());
        }
    chmod (folder.toRawUTF8(), 0755);
}

// Of several values of one name, the last that can be read is used, as the framework uses the
// last one; every other is kept aside, however many there are: damaged saved states around a
// good one never cost the user's sound, and the next start is clean.
TEST_F (StandaloneStartTest, ARepeatedNameNeverCostsAValueThatReads)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    auto gain = processor.params.apvts.getParameter ("mainGain_");
    gain->setValueNotifyingHost (0.25f);
    const auto earlierState = savedStateOf (processor);
    gain->setValueNotifyingHost (0.75f);
    const auto good = savedStateOf (processor);
    const juce::String damagedEntry ("<VALUE name=\"filterState\" val=\"-1.\"/>");
    // Every setting has a value that reads: the notice's title says only repeats went aside.
    const char* const repeatsTitle = "Repeated settings set aside";
    const auto earlierEntry = "<VALUE name=\"filterState\" val=\"" + earlierState + "\"/>";
    const auto goodEntry = "<VALUE name=\"filterState\" val=\"" + good + "\"/>";

    const struct
    {
        const char* what;
        juce::String entries;
        juce::StringArray aside; // the first file kept aside under each name
        int keptAside;
        const char* windowY;
        const char* title;
    } cases[] {
        { "a good saved state, then a damaged one",
          goodEntry + "<VALUE name=\"windowY\" val=\"3\"/>" + damagedEntry,
          { "Quorvane (refused saved state).bin" },
          1,
          "3",
          repeatsTitle },
        { "two good saved states and two window positions",
          earlierEntry + "<VALUE name=\"windowY\" val=\"3\"/>" + goodEntry + "<VALUE name=\"windowY\" val=\"4\"/>",
          { "Quorvane (refused saved state).bin", "Quorvane (refused setting windowY).txt" },
          2,
          "4",
          repeatsTitle },
        { "twenty saved states besides the good one, twelve of them damaged",
          repeated (damagedEntry + earlierEntry, 8) + goodEntry + repeated (damagedEntry, 4),
          { "Quorvane (refused saved state).bin" },
          20,
          "",
          repeatsTitle },
        { "a repeated saved state beside a window position that cannot be read",
          goodEntry + damagedEntry + "<VALUE name=\"windowY\" val=\"&lt;a&gt;&lt;?x?&gt;&lt;/a&gt;\"/>",
          { "Quorvane (refused saved state).bin", "Quorvane (refused setting windowY).txt" },
          2,
          "",
          "Settings not read" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& name : filesBeside())
            beside (name).deleteFile();
        ASSERT_TRUE (settingsFile().replaceWithText (settingsWith (c.entries)));
        auto opened = open();
        ASSERT_TRUE (opened.notice.has_value());
        EXPECT_EQ (opened.notice->title, c.title) << "a saved state is restored";
        const auto asideNames = filesBeside();
        EXPECT_EQ (asideNames.size(), c.keptAside);
        for (const auto& name : c.aside)
            EXPECT_TRUE (asideNames.contains (name)) << name;
        for (const auto& name : asideNames)
            EXPECT_TRUE (opened.notice->message.contains (beside (name).getFullPathName())) << opened.notice->message;
        EXPECT_EQ (opened.settings->getValue (StandaloneStart::savedStateKey), good);
        EXPECT_EQ (opened.settings->getValue ("windowY"), c.windowY);
        EXPECT_EQ (opened.settings->getValue ("windowX"), "12");

        gain->setValueNotifyingHost (0.0f);
        EXPECT_TRUE (useAsTheFrameworkDoes (*opened.settings, processor).restoredState);
        EXPECT_FLOAT_EQ (gain->getValue(), 0.75f);
        opened.settings.reset();

        const auto next = open();
        EXPECT_FALSE (next.notice.has_value()) << "the next start is clean";
        EXPECT_EQ (next.settings->getValue (StandaloneStart::savedStateKey), good);
        EXPECT_EQ (filesBeside(), asideNames);
    }
    EXPECT_TRUE (processor.params.presetManager->takeWarnings().empty());
}

// The framework writes six values. A file of many more is refused whole at once, however
// many there are, and so is one with more under other names than leave room for the
// framework's own; as many as the program reads are read quickly, and read again once the
// framework has saved its own beside them.
TEST_F (StandaloneStartTest, AFileOfManyValuesIsRefusedWholeAtOnce)
{
    const auto withValues = [] (int others, bool withFrameworks) {
        juce::MemoryOutputStream out;
        out << "<PROPERTIES>";
        for (int i = 0; i < others; ++i)
            out << "<VALUE name=\"value" << i << "\" val=\"" << i << "\"/>";
        for (const auto& key : StandaloneStart::frameworkKeys)
            if (withFrameworks && key != StandaloneStart::savedStateKey)
                out << "<VALUE name=\"" << key << "\" val=\"1\"/>";
        out << "</PROPERTIES>";
        return out.toUTF8();
    };
    const auto frameworks = StandaloneStart::frameworkKeys.size() - 1;
    const auto others = StandaloneStart::maxValues - StandaloneStart::frameworkKeys.size();
    const struct
    {
        int others;
        bool withFrameworks;
        const char* refusal; // empty: read
    } cases[] {
        { 40688, false, "it holds more than 32 entries" },
        { StandaloneStart::maxValues - frameworks + 1, true, "it holds more than 32 entries" },
        { others + 1, false, "it holds values under more than 26 names the program does not write" },
        { others, true, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.others);
        settingsFile().deleteFile();
        ASSERT_TRUE (settingsFile().replaceWithText (withValues (c.others, c.withFrameworks)));
        StandaloneStart::Opened opened;
        EXPECT_LT (ThreadCpuTime::of ([&] { opened = open(); }), startBudget);
        const bool read = *c.refusal == 0;
        EXPECT_EQ (opened.notice.has_value(), ! read);
        EXPECT_EQ (opened.settings->getAllProperties().size(),
                   read ? c.others + (c.withFrameworks ? frameworks : 0) : 0);
        if (! read)
        {
            EXPECT_TRUE (opened.notice->message.contains (c.refusal)) << opened.notice->message;
            continue;
        }

        for (const auto& key : StandaloneStart::frameworkKeys)
            opened.settings->setValue (key, "");
        opened.settings.reset();
        const auto next = open();
        EXPECT_FALSE (next.notice.has_value()) << next.notice->message;
        EXPECT_EQ (next.settings->getAllProperties().size(), StandaloneStart::maxValues);
    }
}

// A setting whose name is too long for a file name is kept aside all the same, under the name
// cut short, and the settings are saved again.
TEST_F (StandaloneStartTest, ANameTooLongForAFileNameIsKeptAsideUnderAShortenedOne)
{
    const auto name = juce::String::repeatedString (juce::String::charToString (0xe9), 128);
    ASSERT_TRUE (settingsFile().replaceWithText (
        settingsWith ("<VALUE name=\"" + name + "\" val=\"&lt;a&gt;&lt;?x?&gt;&lt;/a&gt;\"/>")));
    auto opened = open();
    ASSERT_TRUE (opened.notice.has_value());
    const auto aside = filesBeside();
    ASSERT_EQ (aside.size(), 1);
    EXPECT_TRUE (aside[0].startsWith ("Quorvane (refused setting " + name.substring (0, 32))) << aside[0];
    EXPECT_LE (aside[0].getNumBytesAsUTF8(), (size_t) NAME_MAX);
    EXPECT_EQ (beside (aside[0]).loadFileAsString(), "<a><?x?></a>");
    EXPECT_TRUE (opened.notice->message.contains (beside (aside[0]).getFullPathName())) << opened.notice->message;
    EXPECT_TRUE (opened.settings->writesFile());
    opened.settings->setValue ("windowY", 5);
    opened.settings.reset();

    const auto next = open();
    EXPECT_FALSE (next.notice.has_value());
    EXPECT_EQ (next.settings->getValue ("windowY"), "5");
}
} // namespace
