#include "processor/StandaloneStart.h"

#include "processor/PluginProcessor.h"
#include "shared/UntrustedXml.h"

namespace
{
const juce::String settingsRefusedTitle { "Settings not read" };
const juce::String stateRefusedTitle { "Saved state not restored" };
// Beside the settings file, numbered where an earlier one lies there already.
const juce::String refusedSettingsName { " (refused settings)" };
const juce::String refusedStateName { " (refused saved state).bin" };

juce::File asideFile (const juce::File& settingsFile, const juce::String& nameAndExtension)
{
    return settingsFile.getSiblingFile (settingsFile.getFileNameWithoutExtension() + nameAndExtension)
        .getNonexistentSibling();
}

bool holdsExactly (const juce::File& file, const juce::String& text)
{
    juce::MemoryBlock bytes;
    return file.loadFileAsData (bytes) && bytes.getSize() == text.getNumBytesAsUTF8()
           && bytes.matches (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

std::optional<PresetManager::Warning> StandaloneStart::checkSettingsFile (const juce::File& settingsFile)
{
    if (! settingsFile.exists())
        return std::nullopt;

    const auto read = UntrustedXml::parseFile (settingsFile);
    if (read.xml != nullptr)
    {
        const auto ownWriting = read.xml->toString();
        if (! holdsExactly (settingsFile, ownWriting))
            read.xml->writeTo (settingsFile);
        return std::nullopt;
    }

    const auto aside = asideFile (settingsFile, refusedSettingsName + settingsFile.getFileExtension());
    const auto message = "The settings file " + settingsFile.getFullPathName() + " could not be read: " + read.error
                         + ".";
    if (settingsFile.moveFileTo (aside))
        return PresetManager::Warning { settingsRefusedTitle, message + " It was moved to " + aside.getFullPathName()
                                                                  + "; the program starts with its default settings." };
    return PresetManager::Warning { settingsRefusedTitle, message + " It could not be moved aside either." };
}

std::optional<PresetManager::Warning> StandaloneStart::checkSavedState (juce::PropertySet& settings,
                                                                        const juce::File& settingsFile)
{
    const auto stored = settings.getValue (savedStateKey);
    if (stored.isEmpty())
        return std::nullopt;

    // Kept aside as the framework's base64 text when that does not decode, else as the
    // bytes the processor was to read.
    juce::MemoryBlock state;
    juce::String why;
    if (! state.fromBase64Encoding (stored))
    {
        why = "it is not the base64 text the program writes";
        state.replaceAll (stored.toRawUTF8(), stored.getNumBytesAsUTF8());
    }
    else
        why = QuorvaneAudioProcessor::findStateRefusal (state.getData(), (int) state.getSize());

    if (why.isEmpty())
        return std::nullopt;

    const auto aside = asideFile (settingsFile, refusedStateName);
    if (! aside.replaceWithData (state.getData(), state.getSize()))
        return PresetManager::Warning { stateRefusedTitle, "The saved state could not be read: " + why
                                                               + ". It could not be kept aside as "
                                                               + aside.getFullPathName() + " either." };

    // Emptied rather than removed: the framework's common settings, which on Linux it reads
    // from the same file, stand behind the user's and would hand the state back.
    settings.setValue (savedStateKey, juce::String());
    return PresetManager::Warning { stateRefusedTitle, "The saved state could not be read: " + why + ". It was kept as "
                                                           + aside.getFullPathName()
                                                           + "; the program starts with the default sound." };
}
