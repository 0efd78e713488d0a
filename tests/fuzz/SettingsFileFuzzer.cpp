#include "params/MemoryBase64.h"
#include "processor/StandaloneStart.h"
#include "shared/UntrustedXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// libFuzzer's entry for the standalone program's settings file: any bytes as that file,
// through the program's checks, then used as the framework uses the settings (the audio
// set-up read as XML, the saved state decoded, every value read as XML again on saving).
// A hang there runs into libFuzzer's timeout; any other fault stops the run with the input
// saved.
namespace
{
const juce::File& folder()
{
    static const juce::File made = [] {
        auto file = juce::File::createTempFile ("settings-fuzz");
        file.createDirectory();
        return file;
    }();
    return made;
}

juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Quorvane";
    o.filenameSuffix = ".settings";
    return o;
}

// The processor reads the text after the framework's binary header with the strict
// reader; that reading stands for it here.
juce::String findStateRefusal (const void* data, int sizeInBytes)
{
    constexpr int headerBytes = 8;
    if (sizeInBytes <= headerBytes)
        return "it is not a state in the form this program saves";
    return UntrustedXml::parse (juce::addBytesToPointer (data, headerBytes), (std::size_t) (sizeInBytes - headerBytes))
        .error;
}

juce::String useAsTheFrameworkDoes (juce::PropertySet& settings)
{
    for (const auto& key : settings.getAllProperties().getAllKeys())
        settings.getXmlValue (key);

    // The framework's decoder only ever meets what the strict one takes.
    const auto state = settings.getValue (StandaloneStart::savedStateKey);
    juce::MemoryBlock strict;
    if (state.isNotEmpty()
        && MemoryBase64::decode (state.toRawUTF8(), state.getNumBytesAsUTF8(), UntrustedXml::maxBytes, strict).failed())
        return "the saved state left for the framework is not one the strict decoder takes: " + state.substring (0, 40);
    juce::MemoryBlock lenient;
    if (state.isNotEmpty() && (! lenient.fromBase64Encoding (state) || lenient != strict))
        return "the framework decodes the saved state differently";

    if (auto* file = dynamic_cast<juce::PropertiesFile*> (&settings))
        file->save();
    return {};
}

juce::int64 bytesBeside (const juce::File& settingsFile)
{
    juce::int64 total = 0;
    for (const auto& file : folder().findChildFiles (juce::File::findFiles, false))
        if (file != settingsFile)
            total += file.getSize();
    return total;
}

juce::String check (const std::uint8_t* data, std::size_t size)
{
    for (const auto& file : folder().findChildFiles (juce::File::findFiles, false))
        file.deleteFile();
    const auto settingsFile = folder().getChildFile ("Quorvane.settings");
    if (! settingsFile.replaceWithData (data, size))
        return "the input could not be written";

    auto first = StandaloneStart::open (settingsFile, options(), findStateRefusal);
    if (first.settings == nullptr)
        return "no settings";
    if (auto fault = useAsTheFrameworkDoes (*first.settings); fault.isNotEmpty())
        return fault;
    if (bytesBeside (settingsFile) > (juce::int64) size)
        return "more was kept aside than the file held";
    const bool fromFile = dynamic_cast<juce::PropertiesFile*> (first.settings.get()) != nullptr;
    first.settings.reset();

    // The next start is clean, and reads what this one left.
    if (! fromFile)
        return "a writable folder's file was not handed to the framework";
    const auto second = StandaloneStart::open (settingsFile, options(), findStateRefusal);
    if (second.notice.has_value())
        return "the next start refused what this one left: " + second.notice->message;
    const auto third = StandaloneStart::open (settingsFile, options(), findStateRefusal);
    if (third.settings->getAllProperties() != second.settings->getAllProperties())
        return "the settings change from one start to the next";
    return {};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (const auto fault = check (data, size); fault.isNotEmpty())
    {
        std::fprintf (stderr, "%s\n", fault.toRawUTF8());
        std::abort();
    }
    return 0;
}
