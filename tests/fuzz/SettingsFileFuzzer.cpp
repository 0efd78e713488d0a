#include "FuzzSetUp.h"
#include "WrappedState.h"

#include "params/MemoryBase64.h"
#include "processor/PluginProcessor.h"
#include "processor/StandaloneStart.h"
#include "processor/StateBlob.h"
#include "shared/WrittenSize.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <cstdlib>

// libFuzzer's entry for the standalone program's settings file: any bytes as that file,
// through the program's checks, then used as the framework uses the settings (the audio
// set-up read as XML, the saved state decoded, every value read as XML again on saving),
// then started on again: the next start must take what this one left, and the one after
// that the same. A hang runs into libFuzzer's timeout; any other fault stops the run with
// the input saved.
namespace
{
using FuzzSetUp::fault;

// The folder the settings file of each input lies in, for the whole run.
struct Rig
{
    Rig() { folder.createDirectory(); }

    const FuzzSetUp::Home home;
    const juce::File folder { home.folder.getFile().getChildFile ("settings") };
};

Rig& rig()
{
    static Rig instance;
    return instance;
}

juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Quorvane";
    o.filenameSuffix = ".settings";
    return o;
}

StandaloneStart::Opened open (const juce::File& settingsFile)
{
    return StandaloneStart::open (settingsFile, options(), QuorvaneAudioProcessor::findStateRefusal);
}

juce::String useAsTheFrameworkDoes (SettingsFile& settings)
{
    for (const auto& key : settings.getAllProperties().getAllKeys())
        settings.getXmlValue (key);

    // The framework's decoder only ever meets what the strict one takes.
    const auto state = settings.getValue (StandaloneStart::savedStateKey);
    juce::MemoryBlock strict;
    if (state.isNotEmpty()
        && MemoryBase64::decode (state.toRawUTF8(), state.getNumBytesAsUTF8(), StateBlob::maxBytes, strict).failed())
        return "the saved state left for the framework is not one the strict decoder takes: " + state.substring (0, 40);
    juce::MemoryBlock lenient;
    if (state.isNotEmpty() && (! lenient.fromBase64Encoding (state) || lenient != strict))
        return "the framework decodes the saved state differently";

    // It saves its own values beside the others when the program ends.
    for (const auto& key : StandaloneStart::frameworkKeys)
        if (key != StandaloneStart::savedStateKey)
            settings.setValue (key, settings.getValue (key, "1"));
    settings.save();
    return {};
}

juce::int64 bytesBeside (const juce::File& settingsFile)
{
    juce::int64 total = 0;
    for (const auto& file : rig().folder.findChildFiles (juce::File::findFiles, false))
        if (file != settingsFile)
            total += file.getSize();
    return total;
}

juce::String check (const std::uint8_t* data, std::size_t size)
{
    for (const auto& file : rig().folder.findChildFiles (juce::File::findFiles, false))
        file.deleteFile();
    const auto settingsFile = rig().folder.getChildFile ("Quorvane.settings");
    if (! settingsFile.replaceWithData (data, size))
        return "the input could not be written";

    auto first = open (settingsFile);
    if (first.settings == nullptr)
        return "no settings";
    if (auto problem = useAsTheFrameworkDoes (*first.settings); problem.isNotEmpty())
        return problem;
    if (bytesBeside (settingsFile) > (juce::int64) size)
        return "more was kept aside than the file held";
    if (! first.settings->writesFile())
        return "a file in a writable folder is not written";
    first.settings.reset();

    // The next start is clean, and reads what this one left.
    const auto second = open (settingsFile);
    if (second.notice.has_value())
        return "the next start refused what this one left: " + second.notice->message;
    const auto third = open (settingsFile);
    if (third.settings->getAllProperties() != second.settings->getAllProperties())
        return "the settings change from one start to the next";
    return {};
}

// A settings file as the framework saves one, with the default state as the saved state,
// into the folder named by QUORVANE_FUZZ_SEED_DIR, when it is set.
void writeSeed (const juce::File& folder, const juce::MemoryBlock& state)
{
    const auto file = folder.getChildFile ("saved.settings");
    file.deleteFile();
    SettingsFile saved (file, options(), true);
    saved.setValue ("audioSetup", juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Built-in "
                                                  "Audio\" audioInputDeviceName=\"\" audioDeviceRate=\"48000.0\" "
                                                  "audioDeviceBufferSize=\"512\"/>")
                                      .get());
    saved.setValue ("shouldMuteInput", true);
    saved.setValue (StandaloneStart::savedStateKey, state.toBase64Encoding());
    saved.setValue ("windowX", 40);
    saved.setValue ("windowY", 60);
    if (! saved.save())
        fault ("the seed could not be written");
}

// Entries as a hand edits them: a value beside a comment, a processing instruction, text, a
// CDATA section and an element, and a reference the reader replaces.
void writeSeedOfHandEdits (const juce::File& folder, const juce::MemoryBlock& state)
{
    const auto
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\""
               + StandaloneStart::savedStateKey + "\" val=\"" + state.toBase64Encoding()
               + "\"><!-- my sound --></VALUE>\n"
                 "  <VALUE name=\"windowX\" val=\"100\">\n    <?by hand?>\n  </VALUE>\n"
                 "  <VALUE name=\"windowY\" val=\"100\">200</VALUE>\n"
                 "  <VALUE name=\"shouldMuteInput\" val=\"1\"><![CDATA[0]]></VALUE>\n"
                 "  <VALUE name=\"audioSetup\" val=\"&#1;\"><!-- mine --><DEVICESETUP deviceType=\"ALSA\"/></VALUE>\n"
                 "  <VALUE name=\"lastStateFile\"><!-- none yet --></VALUE>\n"
                 "</PROPERTIES>\n";
    if (! folder.getChildFile ("edited.settings").replaceWithText (text))
        fault ("the seed of hand edits could not be written");
}

// A value of plain characters between `before` and `after`, as long as an entry may be.
juce::String valueAtTheCap (const juce::String& key, const juce::String& before, const juce::String& after)
{
    const auto framing = WrittenSize::ofElement (*SettingsFile::entryOf (key, before + after),
                                                 StandaloneStart::entryDepth);
    return before + juce::String::repeatedString ("x", (int) (StandaloneStart::maxValueBytes - framing)) + after;
}

// A settings file at every cap, as the framework saves it: the largest saved state, the audio
// set-up (a value the framework reads as XML) and every other value as long as an entry may be,
// as many values as the file may hold, and white space after the root, which the reader passes
// over, up to the file's cap.
void writeSeedAtTheCaps (const juce::File& folder)
{
    const auto file = folder.getChildFile ("cap.settings");
    file.deleteFile();
    {
        SettingsFile saved (file, options(), true);
        saved.setValue (StandaloneStart::savedStateKey,
                        wrappedState (FuzzSetUp::largestStateText()).toBase64Encoding());
        saved.setValue ("audioSetup", valueAtTheCap ("audioSetup", "<DEVICESETUP audioOutputDeviceName=\"", "\"/>"));
        for (const auto& key : StandaloneStart::frameworkKeys)
            if (key != StandaloneStart::savedStateKey && key != "audioSetup")
                saved.setValue (key, valueAtTheCap (key, {}, {}));
        for (int i = saved.getAllProperties().size(); i < StandaloneStart::maxValues; ++i)
            saved.setValue ("value" + juce::String (i), valueAtTheCap ("value" + juce::String (i), {}, {}));
        if (! saved.save())
            fault ("the seed could not be written");
    }
    const auto padding = (juce::int64) StandaloneStart::maxFileBytes - file.getSize();
    juce::FileOutputStream out (file);
    if (padding < 0 || ! out.openedOk() || ! out.writeRepeatedByte (' ', (size_t) padding))
        fault ("the seed at the caps does not fit the file's cap");
    out.flush();
    if (const auto opened = open (file); opened.notice.has_value())
        fault ("the seed at the caps is refused: " + opened.notice->message);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    rig();
    if (const auto* seedDir = std::getenv ("QUORVANE_FUZZ_SEED_DIR"))
    {
        const juce::File folder (juce::String::fromUTF8 (seedDir));
        juce::MemoryBlock state;
        QuorvaneAudioProcessor().getStateInformation (state);
        writeSeed (folder, state);
        writeSeedOfHandEdits (folder, state);
        writeSeedAtTheCaps (folder);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (const auto problem = check (data, size); problem.isNotEmpty())
        fault (problem);
    return 0;
}
