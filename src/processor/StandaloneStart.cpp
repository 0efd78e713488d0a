#include "processor/StandaloneStart.h"

#include "params/MemoryBase64.h"
#include "processor/SavedStateTitle.h"
#include "processor/StateBlob.h"
#include "shared/UntrustedXml.h"

#include <vector>

namespace
{
const juce::String settingsRefusedTitle { "Settings not read" };
const juce::String settingsNotSavedTitle { "Settings not saved" };

// Beside the settings file, numbered where an earlier one lies there already.
const juce::String refusedSettingsName { " (refused settings)" };
const juce::String refusedStateName { " (refused saved state).bin" };
const juce::String refusedSettingName { " (refused setting " };
const juce::String refusedSettingExtension { ").txt" };

// The framework's names in its settings files.
const juce::String fileTag { "PROPERTIES" };
const juce::String valueTag { "VALUE" };
const juce::String nameAttribute { "name" };
const juce::String valueAttribute { "val" };

// Real settings hold a handful of values; a file with more that cannot be read than this
// is refused whole rather than scattered over as many files beside it.
constexpr int maxValuesKeptAside = 8;
// A setting's name, which comes from the file, is shown up to this many characters.
constexpr int maxNameShown = 64;

juce::File asideFile (const juce::File& settingsFile, const juce::String& nameAndExtension)
{
    return settingsFile.getSiblingFile (settingsFile.getFileNameWithoutExtension() + nameAndExtension)
        .getNonexistentSibling();
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

bool holdsExactly (const juce::File& file, const juce::String& text)
{
    juce::MemoryBlock bytes;
    return file.loadFileAsData (bytes) && bytes == bytesOf (text);
}

// How the framework writes an element it keeps as a value in memory.
juce::XmlElement::TextFormat valueFormat()
{
    return juce::XmlElement::TextFormat().singleLine().withoutHeader();
}

// A value as the framework takes it from an entry of its file.
juce::String valueOf (const juce::XmlElement& entry)
{
    if (const auto* child = entry.getFirstChildElement())
        return child->toString (valueFormat());
    return entry.getStringAttribute (valueAttribute);
}

// True when the framework's XML reader takes the value for a document, as it does for
// the audio set-up and, when it saves, for every value: past white space, it begins with
// '<' (comments, processing instructions and the XML declaration included).
bool looksLikeXml (const juce::String& value)
{
    auto start = value.getCharPointer();
    start.incrementToEndOfWhitespace();
    return *start == '<';
}

struct Entry
{
    juce::String key;
    // What the framework is given: its own writing of what was read.
    juce::String value;
    // The value's element, where the value is XML.
    std::unique_ptr<juce::XmlElement> element;
};

struct Refusal
{
    juce::String key;
    juce::String why;
    // What was in the file: the text, or the state the processor was to read when the
    // text decodes (never more bytes than the text).
    juce::MemoryBlock bytes;
    juce::File aside;
    bool kept = false;
};

// The saved state: decoded strictly, then checked as the processor would check it. The
// framework is then given its own encoding of the same bytes.
juce::String checkSavedState (Entry& entry, juce::MemoryBlock& kept, StandaloneStart::StateCheck findStateRefusal)
{
    // Empty: nothing saved (an earlier build emptied a refused one).
    if (entry.value.isEmpty())
        return {};

    juce::MemoryBlock state;
    const auto text = bytesOf (entry.value);
    if (const auto decoded = MemoryBase64::decode (static_cast<const char*> (text.getData()), text.getSize(),
                                                   StateBlob::maxBytes, state);
        decoded.failed())
    {
        kept = text;
        return decoded.getErrorMessage();
    }

    // The framework restores no empty state.
    if (state.getSize() > 0)
        if (const auto why = findStateRefusal (state.getData(), (int) state.getSize()); why.isNotEmpty())
        {
            kept = state;
            return why;
        }

    entry.value = MemoryBase64::encode (state.getData(), state.getSize());
    return {};
}

juce::String checkXmlValue (Entry& entry, juce::MemoryBlock& kept)
{
    const auto text = bytesOf (entry.value);
    auto read = UntrustedXml::parse (text.getData(), text.getSize());
    if (read.xml == nullptr)
    {
        kept = text;
        return read.error;
    }
    entry.value = read.xml->toString (valueFormat());
    entry.element = std::move (read.xml);
    return {};
}

juce::String checkValue (Entry& entry, juce::MemoryBlock& kept, StandaloneStart::StateCheck findStateRefusal)
{
    if (entry.key == StandaloneStart::savedStateKey)
        return checkSavedState (entry, kept, findStateRefusal);
    if (looksLikeXml (entry.value))
        return checkXmlValue (entry, kept);
    return {};
}

// The file as the framework writes these values.
std::unique_ptr<juce::XmlElement> asFrameworkWrites (const std::vector<Entry>& entries)
{
    auto file = std::make_unique<juce::XmlElement> (fileTag);
    for (const auto& entry : entries)
    {
        auto* element = file->createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, entry.key);
        if (entry.element != nullptr)
            element->addChildElement (new juce::XmlElement (*entry.element));
        else
            element->setAttribute (valueAttribute, entry.value);
    }
    return file;
}

std::unique_ptr<juce::PropertySet> inMemory (const std::vector<Entry>& entries,
                                             const juce::PropertiesFile::Options& options)
{
    auto settings = std::make_unique<juce::PropertySet> (options.ignoreCaseOfKeyNames);
    for (const auto& entry : entries)
        settings->setValue (entry.key, entry.value);
    return settings;
}

StandaloneStart::Opened refuseWholeFile (const juce::File& settingsFile, const juce::PropertiesFile::Options& options,
                                         const juce::String& why)
{
    const auto aside = asideFile (settingsFile, refusedSettingsName + settingsFile.getFileExtension());
    const auto message = "The settings file " + settingsFile.getFullPathName() + " could not be read: " + why + ".";
    if (settingsFile.moveFileTo (aside))
        return { std::make_unique<juce::PropertiesFile> (settingsFile, options),
                 StandaloneStart::Notice { settingsRefusedTitle,
                                           message + " It was moved to " + aside.getFullPathName()
                                               + "; the program starts with its default settings." } };

    // Left where it is, so not read by the framework at all.
    return { inMemory ({}, options),
             StandaloneStart::Notice { settingsRefusedTitle,
                                       message
                                           + " It could not be moved aside either, so it is left as it is: the program "
                                             "starts with its default settings and saves none this time." } };
}

juce::String describe (const Refusal& refusal)
{
    const bool isState = refusal.key == StandaloneStart::savedStateKey;
    const auto what = isState ? juce::String ("The saved state")
                              : "The setting \"" + refusal.key.substring (0, maxNameShown) + "\"";
    const auto paragraph = what + " could not be read: " + refusal.why + ".";
    if (! refusal.kept)
        return paragraph + " It could not be kept aside as " + refusal.aside.getFullPathName() + " either.";
    return paragraph + " It was kept as " + refusal.aside.getFullPathName() + "; the program starts "
           + (isState ? "with the default sound." : "without it.");
}

std::optional<StandaloneStart::Notice> noticeFor (const std::vector<Refusal>& refusals, const juce::File& settingsFile,
                                                  bool savesSettings)
{
    if (refusals.empty() && savesSettings)
        return std::nullopt;

    juce::StringArray paragraphs;
    bool onlyTheState = true;
    bool allKept = true;
    for (const auto& refusal : refusals)
    {
        paragraphs.add (describe (refusal));
        onlyTheState = onlyTheState && refusal.key == StandaloneStart::savedStateKey;
        allKept = allKept && refusal.kept;
    }

    if (! savesSettings)
        paragraphs.add ("The settings file " + settingsFile.getFullPathName()
                        + (allKept ? " could not be rewritten" : " is therefore left as it is")
                        + ": this run uses the settings that could be read and saves none.");

    const auto title = refusals.empty() ? settingsNotSavedTitle
                                        : (onlyTheState ? stateNotRestoredTitle : settingsRefusedTitle);
    return StandaloneStart::Notice { title, paragraphs.joinIntoString ("\n\n") };
}
} // namespace

StandaloneStart::Opened StandaloneStart::open (const juce::File& settingsFile,
                                               const juce::PropertiesFile::Options& options,
                                               StateCheck findStateRefusal)
{
    if (! settingsFile.exists())
        return { std::make_unique<juce::PropertiesFile> (settingsFile, options), std::nullopt };

    auto read = UntrustedXml::parseFile (settingsFile);
    if (read.xml == nullptr)
        return refuseWholeFile (settingsFile, options, read.error);
    if (! read.xml->hasTagName (fileTag))
        return refuseWholeFile (settingsFile, options, "it holds no settings of this program");

    // The values as the framework reads them: a later entry of a name replaces an earlier one.
    juce::StringPairArray values (options.ignoreCaseOfKeyNames);
    for (const auto* element : read.xml->getChildWithTagNameIterator (valueTag))
        if (const auto name = element->getStringAttribute (nameAttribute); name.isNotEmpty())
            values.set (name, valueOf (*element));

    std::vector<Entry> taken;
    std::vector<Refusal> refusals;
    for (int i = 0; i < values.size(); ++i)
    {
        Entry entry { values.getAllKeys()[i], values.getAllValues()[i], nullptr };
        juce::MemoryBlock kept;
        if (auto why = checkValue (entry, kept, findStateRefusal); why.isNotEmpty())
            refusals.push_back ({ entry.key, why, std::move (kept), {}, false });
        else
            taken.push_back (std::move (entry));
    }

    if ((int) refusals.size() > maxValuesKeptAside)
        return refuseWholeFile (settingsFile, options,
                                "it holds " + juce::String ((int) refusals.size()) + " values that cannot be read");

    bool allKept = true;
    for (auto& refusal : refusals)
    {
        refusal.aside = asideFile (settingsFile, refusal.key == savedStateKey
                                                     ? refusedStateName
                                                     : refusedSettingName + juce::File::createLegalFileName (refusal.key)
                                                           + refusedSettingExtension);
        refusal.kept = refusal.aside.replaceWithData (refusal.bytes.getData(), refusal.bytes.getSize());
        allKept = allKept && refusal.kept;
    }

    // Rewritten only once everything taken out is safe elsewhere; where it cannot be, the
    // framework never opens it and nothing is saved over it.
    const auto ownWriting = asFrameworkWrites (taken);
    const bool savesSettings = allKept
                               && (holdsExactly (settingsFile, ownWriting->toString())
                                   || ownWriting->writeTo (settingsFile, {}));
    auto notice = noticeFor (refusals, settingsFile, savesSettings);
    if (savesSettings)
        return { std::make_unique<juce::PropertiesFile> (settingsFile, options), std::move (notice) };
    return { inMemory (taken, options), std::move (notice) };
}
