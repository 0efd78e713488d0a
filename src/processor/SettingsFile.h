#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "shared/WholeFile.h"

#include <functional>
#include <memory>

// The standalone program's settings as the framework's window and holder use them (a
// PropertySet): the values the program checked when it started (StandaloneStart), kept in
// memory, and written back to the settings file in the framework's own form (that of its
// PropertiesFile) a few seconds after they change and when the program ends. The framework
// never reads the file itself, so what it is given are exactly the bytes that were checked.
// Where the file is to stay as it is, nothing is ever written. A write that fails is told,
// with its reason, once until a write succeeds again.
class SettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    // The framework's names in its settings files.
    static const juce::String fileTag;
    static const juce::String valueTag;
    static const juce::String nameAttribute;
    static const juce::String valueAttribute;

    // Where the file is not written, whyNotWritten is the reason the user has not been told
    // yet (empty where the user knows, or wants nothing written): told as a failed write is,
    // when the values first change.
    SettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options, bool writesFile,
                  const juce::String& whyNotWritten = {});
    ~SettingsFile() override;

    const juce::File& getFile() const noexcept { return file; }
    bool writesFile() const noexcept { return writes; }
    // Whether a write that fails, or may not be, is news to the user.
    bool tellsFailures() const noexcept { return writes || untoldReason.isNotEmpty(); }

    // Writes the values when they changed since they were last written; why not, where that
    // failed or may not be.
    WholeFile::Written saveIfNeeded();
    // Writes the values now, through a temporary file that then replaces the settings file
    // whole; why not, where that failed or may not be.
    WholeFile::Written save();

    // Told, on the thread that wrote, why the values could not be written (a sentence part:
    // "no space left on the device"), where that is news (tellsFailures): at the first failure,
    // and again at the first after a write that succeeded.
    std::function<void (const juce::String& whyNot)> onNotKept;

    // One value as the framework writes it into its file: an element named valueTag with the
    // name, holding the value's element where the value is XML (read strictly), else the value
    // as an attribute.
    static std::unique_ptr<juce::XmlElement> entryOf (const juce::String& name, const juce::String& value);

private:
    void propertyChanged() override;
    void timerCallback() override;
    WholeFile::Written write();

    const juce::File file;
    const int millisecondsBeforeSaving;
    const bool writes;
    const juce::String untoldReason;
    bool needsWriting = false;
    // The last write failed and that was told.
    bool failureTold = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
