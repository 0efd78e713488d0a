/*
 * Keeps the standalone program's settings in memory and writes them back to the settings file.
 * Each change marks the values as unwritten, then either restarts the timer, writes at once (a
 * delay of zero), or waits for the destructor (a negative delay, which doNotSave sets). save holds
 * the set's lock, stops the timer, builds the framework's document of entries and hands it to
 * WholeFile::replace. A success clears both flags, and a failure calls onNotKept only once until a
 * later write succeeds. The destructor stops the timer before its last write, so no tick can fire
 * while the object goes.
 */
#include "processor/SettingsFile.h"

#include "shared/UntrustedXml.h"
#include "shared/WholeFile.h"

const juce::String SettingsFile::fileTag { "PROPERTIES" };
const juce::String SettingsFile::valueTag { "VALUE" };
const juce::String SettingsFile::nameAttribute { "name" };
const juce::String SettingsFile::valueAttribute { "val" };

SettingsFile::SettingsFile (const juce::File& settingsFile, const juce::PropertiesFile::Options& options,
                            bool writesFile, const juce::String& whyNotWritten)
    : juce::PropertySet (options.ignoreCaseOfKeyNames),
      file (settingsFile),
      millisecondsBeforeSaving (options.doNotSave ? -1 : options.millisecondsBeforeSaving),
      writes (writesFile && ! options.doNotSave),
      untoldReason (writes ? juce::String() : whyNotWritten)
{}

SettingsFile::~SettingsFile()
{
    stopTimer();
    saveIfNeeded();
}

WholeFile::Written SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock held (getLock());
    if (! needsWriting)
        return {};
    return save();
}

WholeFile::Written SettingsFile::save()
{
    const juce::ScopedLock held (getLock());
    // A write now makes any pending delayed write redundant. After a failure needsWriting stays
    // set, so the next change or the destructor tries again.
    stopTimer();
    const auto written = write();
    if (written)
    {
        needsWriting = false;
        failureTold = false;
    }
    else if (! failureTold && tellsFailures())
    {
        failureTold = true;
        if (onNotKept)
            onNotKept (written.whyNot);
    }
    return written;
}

WholeFile::Written SettingsFile::write()
{
    // save reports this reason through onNotKept like a failed write, once, and only where
    // tellsFailures holds.
    if (! writes)
        return { untoldReason.isNotEmpty() ? untoldReason : juce::String ("the settings file is to stay as it is") };
    if (const auto folder = file.getParentDirectory().createDirectory(); folder.failed())
        return { "its folder cannot be made: " + folder.getErrorMessage() };

    // Linked in from the last, so that each one goes in front: appending walks the list.
    juce::XmlElement document (fileTag);
    const auto& values = getAllProperties();
    for (int i = values.size(); --i >= 0;)
        document.prependChildElement (entryOf (values.getAllKeys()[i], values.getAllValues()[i]).release());
    return WholeFile::replace (file, document);
}

std::unique_ptr<juce::XmlElement> SettingsFile::entryOf (const juce::String& name, const juce::String& value)
{
    auto entry = std::make_unique<juce::XmlElement> (valueTag);
    entry->setAttribute (nameAttribute, name);

    // The framework stores every value that reads as XML as its element.
    auto read = UntrustedXml::parse (value.toRawUTF8(), value.getNumBytesAsUTF8(), UntrustedXml::Text::kept);
    if (read.xml != nullptr)
        entry->addChildElement (read.xml.release());
    else
        entry->setAttribute (valueAttribute, value);
    return entry;
}

void SettingsFile::propertyChanged()
{
    const juce::ScopedLock held (getLock());
    needsWriting = true;
    // With a delay of 3000, each change restarts the countdown, so a burst of changes is written
    // once, three seconds after the last one.
    if (millisecondsBeforeSaving > 0)
        startTimer (millisecondsBeforeSaving);
    else if (millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void SettingsFile::timerCallback()
{
    saveIfNeeded();
}
