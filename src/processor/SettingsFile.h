#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>

// The standalone program's settings as the framework's window and holder use them (a
// PropertySet): the values the program checked when it started (StandaloneStart), kept in
// memory, and written back to the settings file in the framework's own form (that of its
// PropertiesFile) a few seconds after they change and when the program ends. The framework
// never reads the file itself, so what it is given are exactly the bytes that were checked.
// Where the file is to stay as it is, nothing is ever written.
class SettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    // The framework's names in its settings files.
    static const juce::String fileTag;
    static const juce::String valueTag;
    static const juce::String nameAttribute;
    static const juce::String valueAttribute;

    SettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options, bool writesFile);
    ~SettingsFile() override;

    const juce::File& getFile() const noexcept { return file; }
    bool writesFile() const noexcept { return writes; }

    // Writes the values when they changed since they were last written; false when that
    // failed or may not be.
    bool saveIfNeeded();
    // Writes the values now, through a temporary file that then replaces the settings file
    // whole; false when that failed or may not be.
    bool save();

    // One value as the framework writes it into its file: an element named valueTag with the
    // name, holding the value's element where the value is XML (read strictly), else the value
    // as an attribute.
    static std::unique_ptr<juce::XmlElement> entryOf (const juce::String& name, const juce::String& value);

private:
    void propertyChanged() override;
    void timerCallback() override;

    const juce::File file;
    const int millisecondsBeforeSaving;
    const bool writes;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
