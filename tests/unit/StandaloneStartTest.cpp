#include "MessageLoop.h"
#include "ScopedUnprivileged.h"
#include "WrappedState.h"

#include "processor/PluginProcessor.h"
#include "processor/StandaloneStart.h"
#include "shared/UntrustedXml.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// The standalone program's settings file: nothing in it reaches one of the framework's
// lenient decoders, what cannot be read is kept aside and named once, and a file the
// program cannot rewrite is never handed to the framework.
namespace
{
// The framework's reading and writing of its settings, timed: the holder reads the audio
// set-up as XML, decodes the saved state and restores it, and every save reads each value
// as XML again. Before the checks, some values made one of these hang or abort.
struct FrameworkUse
{
    juce::int64 milliseconds = 0;
    bool restoredState = false;
};

FrameworkUse useAsTheFrameworkDoes (juce::PropertySet& settings, QuorvaneAudioProcessor& processor)
{
    const auto started = juce::Time::currentTimeMillis();
    FrameworkUse use;
    settings.getXmlValue ("audioSetup");
    juce::MemoryBlock state;
    if (state.fromBase64Encoding (settings.getValue (StandaloneStart::savedStateKey)) && state.getSize() > 0)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
        use.restoredState = true;
    }
    settings.getIntValue ("windowX");
    if (auto* file = dynamic_cast<juce::PropertiesFile*> (&settings))
        file->save();
    use.milliseconds = juce::Time::currentTimeMillis() - started;
    return use;
}

constexpr juce::int64 maxMilliseconds = 2000;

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
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (settingsFile().replaceWithText (settingsWith (c.entry)));
        const auto started = juce::Time::currentTimeMillis();
        auto opened = open();
        const auto use = useAsTheFrameworkDoes (*opened.settings, processor);
        EXPECT_LT (juce::Time::currentTimeMillis() - started, maxMilliseconds);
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
        ASSERT_NE (dynamic_cast<juce::PropertiesFile*> (opened.settings.get()), nullptr);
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

    // Several at once: each named once in one notice, an earlier copy never overwritten.
    ASSERT_TRUE (beside ("Quorvane (refused saved state).bin").replaceWithText ("earlier"));
    ASSERT_TRUE (settingsFile().replaceWithText (settingsWith (cases[0].entry + cases[1].entry)));
    const auto opened = open();
    ASSERT_TRUE (opened.notice.has_value());
    EXPECT_EQ (opened.notice->title, "Settings not read");
    EXPECT_EQ (opened.notice->message.indexOf ("\"audioSetup\""),
               opened.notice->message.lastIndexOf ("\"audioSetup\""));
    EXPECT_TRUE (opened.notice->message.contains ("The saved state could not be read: it does not begin"));
    EXPECT_EQ (filesBeside().size(), 3);
    EXPECT_EQ (beside ("Quorvane (refused saved state).bin").loadFileAsString(), "earlier");
}

// What the framework saved, it reads back unchanged: the file is not rewritten, and every
// value (the audio set-up as its element, the saved state as its encoding) is the same.
TEST_F (StandaloneStartTest, SettingsTheFrameworkSavedLoadUnchanged)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    const auto savedState = savedStateOf (processor);
    const juce::String audioSetup ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Built-in Audio\" "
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
    ASSERT_NE (dynamic_cast<juce::PropertiesFile*> (opened.settings.get()), nullptr);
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
// overwritten; one it takes is left to the framework as it writes such
// files, and reads the same.
TEST_F (StandaloneStartTest, ARefusedSettingsFileIsMovedAsideAndAnAcceptedOneIsTheFrameworksOwnWriting)
{
    const auto firstAside = beside ("Quorvane (refused settings).settings");
    juce::String manyRefusedValues ("<PROPERTIES>");
    for (int i = 0; i < 9; ++i)
        manyRefusedValues << "<VALUE name=\"v" << i << "\" val=\"&lt;a&gt;&lt;?x?&gt;&lt;/a&gt;\"/>";
    manyRefusedValues << "</PROPERTIES>";
    const juce::String refused[] { "<PROPERTIES><VALUE name=\"a\" val=\"1\"/>", "<PROPERTIES><?x?>t</PROPERTIES>",
                                   "<Other><VALUE name=\"a\" val=\"1\"/></Other>",
                                   // not scattered over nine files beside it
                                   manyRefusedValues };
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

    // Taken: whatever else it holds, the framework's reader only meets its own writing.
    ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\"?>\n<!-- saved --><PROPERTIES>\n "
                                                 "<VALUE name='a' val=\"1 &amp; 2\"/><!-- c --></PROPERTIES>"));
    EXPECT_FALSE (open().notice.has_value());
    const auto ownWriting = UntrustedXml::parseFile (settingsFile()).xml->toString();
    EXPECT_EQ (settingsFile().loadFileAsString(), ownWriting);
    EXPECT_FALSE (ownWriting.contains ("<!--")) << ownWriting;
    EXPECT_EQ (open().settings->getValue ("a"), "1 & 2");
    EXPECT_EQ (settingsFile().loadFileAsString(), ownWriting) << "and again, unchanged";
}

// Where the settings file can be neither rewritten nor moved aside, the framework never
// opens it: the program runs on what could be checked (nothing, when the file was refused
// whole), saves nothing over the file, and says so once, with what it refused.
TEST_F (StandaloneStartTest, AFileThatCanBeNeitherRewrittenNorMovedIsNeverHandedToTheFramework)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    const auto good = savedStateOf (processor);
    const struct
    {
        const char* what;
        juce::String text;
        const char* title;
        const char* says;
        juce::StringArray keys;
    } cases[] {
        { "refused whole", "<PROPERTIES><?x?>t</PROPERTIES>", "Settings not read", "could not be moved aside either", {} },
        { "a refused saved state", settingsWith ("<VALUE name=\"filterState\" val=\"-1.A\"/>"),
          "Saved state not restored", "could not be kept aside as", { "windowX", "shouldMuteInput" } },
        { "taken, in another writing than the framework's",
          settingsWith ("<!-- c --><VALUE name=\"filterState\" val=\"" + good + "\"/>"), "Settings not saved",
          "could not be rewritten", { "windowX", "shouldMuteInput", "filterState" } },
    };
    const auto folder = home.getFile().getFullPathName();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        chmod (folder.toRawUTF8(), 0755);
        ASSERT_TRUE (settingsFile().replaceWithText (c.text));
        chmod (settingsFile().getFullPathName().toRawUTF8(), 0644);
        const auto before = settingsFile().loadFileAsString();
        chmod (folder.toRawUTF8(), 0555);
        StandaloneStart::Opened opened;
        {
            const ScopedUnprivileged unprivileged;
            opened = open();
        }
        ASSERT_TRUE (opened.notice.has_value());
        EXPECT_EQ (opened.notice->title, c.title);
        EXPECT_TRUE (opened.notice->message.contains (c.says)) << opened.notice->message;
        EXPECT_TRUE (opened.notice->message.contains (settingsFile().getFullPathName())) << opened.notice->message;
        EXPECT_EQ (dynamic_cast<juce::PropertiesFile*> (opened.settings.get()), nullptr) << "the file is not opened";
        EXPECT_EQ (opened.settings->getAllProperties().getAllKeys(), c.keys);
        EXPECT_EQ (settingsFile().loadFileAsString(), before) << "left as it was";
        EXPECT_TRUE (filesBeside().isEmpty());

        // One box: the processor is never handed the refused state to refuse again.
        useAsTheFrameworkDoes (*opened.settings, processor);
        EXPECT_TRUE (processor.params.presetManager->takeWarnings().empty());
    }
}
} // namespace
