#include "processor/StandaloneStart.h"

#include "processor/SavedStateTitle.h"
#include "shared/ByteCount.h"
#include "shared/ChildName.h"
#include "shared/HomeFolder.h"
#include "shared/RegularFile.h"
#include "shared/UntrustedXml.h"
#include "shared/WholeFile.h"
#include "shared/WrittenSize.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace
{
const juce::String settingsRefusedTitle { "Settings not read" };
const juce::String notKeptTitle { "Settings not kept" };
// Why a settings file whose folder is read-only is not written, as a failed write's reason.
const juce::String readOnlyFolderReason { "the settings file's folder is read-only" };
// Every setting had a value that was read; what was set aside only repeated a name.
const juce::String repeatsSetAsideTitle { "Repeated settings set aside" };
// The same, where the file stays as it is and so still holds the repeats.
const juce::String repeatsLeftTitle { "Repeated settings left in the file" };

// Beside the settings file, numbered where an earlier one lies there already.
const juce::String refusedSettingsName { " (refused settings)" };
const juce::String refusedStateName { " (refused saved state).bin" };
const juce::String refusedSettingName { " (refused setting " };
const juce::String refusedSettingExtension { ").txt" };

// Real settings hold a handful of values; a file with more than this that cannot be read,
// under names that have no value taken, is refused whole rather than scattered over as many
// files beside it. Repeats of a name whose value is taken never count: they are kept aside
// (the file's limit of entries bounds them) and the value taken is used.
constexpr int maxValuesKeptAside = 8;
// A setting's name, which comes from the file, is shown up to this many characters.
constexpr int maxNameShown = 64;
// The longest file name the file system takes, and the room in one for the number that
// keeps an earlier copy ("(12)").
constexpr int maxFileNameBytes = NAME_MAX;
constexpr int numberRoomBytes = 16;
// How many copies under one name may lie beside the settings file before no more is kept.
constexpr int maxAsideNumber = 1000;

// What is kept aside, and where: the file it was kept as, or the name it was to take.
struct Aside
{
    juce::File file;
    bool kept = false;
};

// Keeps something beside the settings file under the settings file's name followed by
// nameAndExtension, numbered from 2 where something of that name lies there already. `put`
// places it under one name, leaving whatever is there, so that an earlier copy (also one
// another process keeps at this moment) is never written over.
Aside keepAside (const juce::File& settingsFile, const juce::String& nameAndExtension,
                 const std::function<WholeFile::Outcome (const juce::File&)>& put)
{
    const auto first = ChildName::join (settingsFile.getParentDirectory(),
                                        settingsFile.getFileNameWithoutExtension() + nameAndExtension);
    const auto stem = first.getFileNameWithoutExtension(), extension = first.getFileExtension();
    for (int number = 1; number <= maxAsideNumber; ++number)
    {
        const auto aside = number == 1 ? first
                                       : ChildName::join (first.getParentDirectory(),
                                                          stem + "(" + juce::String (number) + ")" + extension);
        // One that is there is passed over without a write; put tells of one made meanwhile.
        if (aside.exists())
            continue;
        const auto outcome = put (aside);
        if (outcome == WholeFile::Outcome::written)
            return { aside, true };
        if (outcome == WholeFile::Outcome::failed)
            break;
    }
    return { first, false };
}

Aside keepBytesAside (const juce::File& settingsFile, const juce::String& nameAndExtension,
                      const juce::MemoryBlock& bytes)
{
    return keepAside (settingsFile, nameAndExtension, [&bytes] (const juce::File& aside) {
        return WholeFile::create (aside, bytes.getData(), bytes.getSize());
    });
}

// The name a setting is kept aside under: its name made legal for a file name, and cut short
// where the whole would be too long for one.
juce::String asideNameForSetting (const juce::File& settingsFile, const juce::String& key)
{
    const auto fixedBytes = (int) (settingsFile.getFileNameWithoutExtension() + refusedSettingName
                                   + refusedSettingExtension)
                                .getNumBytesAsUTF8();
    const auto room = maxFileNameBytes - numberRoomBytes - fixedBytes;
    juce::String shortened;
    int bytes = 0;
    for (const auto c : juce::File::createLegalFileName (key))
    {
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (c);
        if (bytes > room)
            break;
        shortened += juce::String::charToString (c);
    }
    return refusedSettingName + shortened + refusedSettingExtension;
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// How the framework keeps an element as a value in memory.
juce::XmlElement::TextFormat valueFormat()
{
    return juce::XmlElement::TextFormat().singleLine().withoutHeader();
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

// One value of the file, checked as the framework will use it.
struct Value
{
    juce::String key;
    // What the framework is given: its own writing of what was read.
    juce::String text;
    // Why it is refused; empty when it is taken.
    juce::String why;
    // What was in the file, to keep aside: the text, the state the processor was to read
    // when the text decodes, or the entry whole where its value is unclear (never more bytes
    // than the file held for it).
    juce::MemoryBlock bytes;
};

// The saved state: decoded strictly, then checked as the processor would check it. The
// framework is then given its own encoding of the same bytes.
void checkSavedState (Value& value, StandaloneStart::StateCheck findStateRefusal)
{
    // Empty: nothing saved (an earlier build emptied a refused one).
    if (value.text.isEmpty())
        return;

    juce::MemoryBlock state;
    value.bytes = bytesOf (value.text);
    if (const auto decoded = MemoryBase64::decode (static_cast<const char*> (value.bytes.getData()),
                                                   value.bytes.getSize(), StateBlob::maxBytes, state);
        decoded.failed())
    {
        value.why = decoded.getErrorMessage();
        return;
    }

    value.bytes = state;
    // The framework restores no empty state.
    if (state.getSize() > 0)
        if (value.why = findStateRefusal (state.getData(), (int) state.getSize()); value.why.isNotEmpty())
            return;
    value.text = MemoryBase64::encode (state.getData(), state.getSize());
}

void checkXml (Value& value)
{
    value.bytes = bytesOf (value.text);
    auto read = UntrustedXml::parse (value.bytes.getData(), value.bytes.getSize(), UntrustedXml::Text::kept);
    if (read.xml == nullptr)
        value.why = read.error;
    else
        value.text = read.xml->toString (valueFormat());
}

// The value of an entry as the framework takes it: what the entry holds, where that is more
// than white space, comments and processing instructions, or else its attribute. The
// framework writes one or the other; an entry with both is refused and kept whole, since
// either may be what the user meant.
Value read (const juce::XmlElement& entry, const UntrustedXml::Outline::Entry& held,
            StandaloneStart::StateCheck findStateRefusal)
{
    Value value { entry.getStringAttribute (SettingsFile::nameAttribute), {}, {}, {} };
    if (held.holdsContent && entry.hasAttribute (SettingsFile::valueAttribute))
    {
        value.why = "it has both a \"" + SettingsFile::valueAttribute
                    + "\" attribute and content, and which of them is its value is unclear";
        value.bytes = juce::MemoryBlock (held.text.data(), held.text.size());
        return value;
    }

    value.text = held.holdsContent ? juce::String::fromUTF8 (held.content.data(), (int) held.content.size())
                                   : entry.getStringAttribute (SettingsFile::valueAttribute);
    if (value.key == StandaloneStart::savedStateKey)
        checkSavedState (value, findStateRefusal);
    else if (held.holdsContent || looksLikeXml (value.text))
        checkXml (value);
    else
        value.bytes = bytesOf (value.text);

    // The saved state's size is the state's own check.
    if (value.why.isEmpty() && value.key != StandaloneStart::savedStateKey
        && WrittenSize::ofElement (*SettingsFile::entryOf (value.key, value.text), StandaloneStart::entryDepth)
               > StandaloneStart::maxValueBytes)
        value.why = "it would be saved larger than " + describeByteCount (StandaloneStart::maxValueBytes);
    return value;
}

struct SetAside
{
    Value value;
    // Taken, but another value of the same name after it is the one used.
    bool earlier = false;
    Aside aside;
};

enum class Saving
{
    yes,
    readOnly,     // the file or its folder: it stays as the user made it
    notKeptAside, // what was set aside could not be kept elsewhere, so the file stays
    notRewritten
};

std::unique_ptr<SettingsFile> settingsWith (const std::vector<Value>& values, const juce::File& settingsFile,
                                            const juce::PropertiesFile::Options& options, bool writesFile,
                                            const juce::String& whyNotWritten = {})
{
    auto settings = std::make_unique<SettingsFile> (settingsFile, options, writesFile, whyNotWritten);
    for (const auto& value : values)
        settings->getAllProperties().set (value.key, value.text);
    return settings;
}

// The most names of values the framework does not write itself that a file may hold, so that
// it holds no more than maxValues once the framework has added its own.
const int maxOtherNames = StandaloneStart::maxValues - StandaloneStart::frameworkKeys.size();

juce::String keyOf (const juce::String& name, const juce::PropertiesFile::Options& options)
{
    return options.ignoreCaseOfKeyNames ? name.toLowerCase() : name;
}

int namesBesideTheFrameworks (const juce::XmlElement& file, const juce::PropertiesFile::Options& options)
{
    std::set<juce::String> names;
    for (const auto* entry : file.getChildWithTagNameIterator (SettingsFile::valueTag))
        if (const auto name = entry->getStringAttribute (SettingsFile::nameAttribute);
            name.isNotEmpty() && ! StandaloneStart::frameworkKeys.contains (name, options.ignoreCaseOfKeyNames))
            names.insert (keyOf (name, options));
    return (int) names.size();
}

bool isWritable (const juce::File& settingsFile)
{
    return settingsFile.hasWriteAccess() && settingsFile.getParentDirectory().hasWriteAccess();
}

StandaloneStart::Opened refuseWholeFile (const juce::File& settingsFile, const juce::PropertiesFile::Options& options,
                                         const juce::String& why)
{
    const auto message = "The settings file " + settingsFile.getFullPathName() + " could not be read: " + why + ".";
    const auto notice = [] (const juce::String& text) {
        return StandaloneStart::Notice { settingsRefusedTitle, text };
    };
    if (! isWritable (settingsFile))
        return { settingsWith ({}, settingsFile, options, false),
                 notice (message
                         + " It cannot be written (it or its folder is read-only), so it stays as it is: "
                           "the program starts with its default settings and saves none this time.") };

    const auto aside = keepAside (
        settingsFile, refusedSettingsName + settingsFile.getFileExtension(),
        [&settingsFile] (const juce::File& to) { return WholeFile::rename (settingsFile, to); });
    if (aside.kept)
        return { settingsWith ({}, settingsFile, options, true),
                 notice (message + " It was moved to " + aside.file.getFullPathName()
                         + "; the program starts with its default settings.") };

    // Left where it is, so never written over.
    return { settingsWith ({}, settingsFile, options, false),
             notice (message
                     + " It could not be moved aside either, so it is left as it is: the program starts with its "
                       "default settings and saves none this time.") };
}

juce::String describe (const SetAside& setAside, bool keyTaken, Saving saving)
{
    const auto& value = setAside.value;
    const bool isState = value.key == StandaloneStart::savedStateKey;
    const auto setting = "setting \"" + value.key.substring (0, maxNameShown) + "\"";
    juce::String paragraph;
    if (setAside.earlier)
        paragraph = (isState ? juce::String ("An earlier saved state") : "An earlier value of the " + setting)
                    + " was set aside: the file holds another one after it, which is used.";
    else
        paragraph = (isState ? juce::String ("The saved state") : "The " + setting) + " could not be read: " + value.why
                    + ".";

    if (saving == Saving::readOnly)
        return paragraph + " It stays in the settings file.";
    if (! setAside.aside.kept)
        return paragraph + " It could not be kept aside as " + setAside.aside.file.getFullPathName() + " either.";
    paragraph << " It was kept as " << setAside.aside.file.getFullPathName();
    if (setAside.earlier || keyTaken)
        return paragraph + ".";
    return paragraph + "; the program starts " + (isState ? "with the default sound." : "without it.");
}

std::optional<StandaloneStart::Notice> noticeFor (const std::vector<SetAside>& setAside,
                                                  const std::vector<Value>& taken, const juce::File& settingsFile,
                                                  Saving saving)
{
    if (setAside.empty())
        return std::nullopt;

    juce::StringArray paragraphs;
    bool onlyTheState = true, onlyRepeats = true;
    for (const auto& each : setAside)
    {
        const bool keyTaken = std::any_of (taken.begin(), taken.end(),
                                           [&] (const Value& value) { return value.key == each.value.key; });
        paragraphs.add (describe (each, keyTaken, saving));
        // Where another saved state is restored, this is about the settings file alone.
        onlyTheState = onlyTheState && each.value.key == StandaloneStart::savedStateKey && ! keyTaken;
        onlyRepeats = onlyRepeats && keyTaken;
    }

    const auto file = "The settings file " + settingsFile.getFullPathName();
    const auto runs = ": this run uses the settings that could be read and saves none.";
    if (saving == Saving::readOnly)
        paragraphs.add (file + " cannot be written (it or its folder is read-only), so it stays as it is" + runs);
    else if (saving == Saving::notKeptAside)
        paragraphs.add (file + " is therefore left as it is" + runs);
    else if (saving == Saving::notRewritten)
        paragraphs.add (file + " could not be rewritten" + runs);

    const auto& title = onlyTheState  ? stateNotRestoredTitle
                        : onlyRepeats ? (saving == Saving::yes ? repeatsSetAsideTitle : repeatsLeftTitle)
                                      : settingsRefusedTitle;
    return StandaloneStart::Notice { title, paragraphs.joinIntoString ("\n\n") };
}
} // namespace

StandaloneStart::Opened StandaloneStart::open (const juce::File& settingsFile,
                                               const juce::PropertiesFile::Options& options,
                                               StateCheck findStateRefusal)
{
    if (! settingsFile.exists())
        return { settingsWith ({}, settingsFile, options, true), std::nullopt };

    // Read once: what is checked here is all the framework gets.
    juce::MemoryBlock bytes;
    if (const auto loaded = RegularFile::read (settingsFile, maxFileBytes, bytes); loaded.failed())
        return refuseWholeFile (settingsFile, options, loaded.getErrorMessage());
    const auto outline = UntrustedXml::parseOutline (bytes.getData(), bytes.getSize(), maxFileBytes, maxValues);
    if (outline.xml == nullptr)
        return refuseWholeFile (settingsFile, options, outline.error);
    if (! outline.xml->hasTagName (SettingsFile::fileTag))
        return refuseWholeFile (settingsFile, options, "it holds no settings of this program");
    if (const auto others = namesBesideTheFrameworks (*outline.xml, options); others > maxOtherNames)
        return refuseWholeFile (settingsFile, options,
                                "it holds values under more than " + juce::String (maxOtherNames)
                                    + " names the program does not write");

    // Of the values of one name, the last one taken is used, as the framework uses the last;
    // the others are set aside. Entries the framework would not read are left out.
    std::vector<Value> values;
    std::map<juce::String, size_t> lastTaken;
    auto held = outline.entries.begin();
    for (const auto* entry : outline.xml->getChildIterator())
    {
        if (entry->isTextElement())
            continue;
        const auto& entryHeld = *held++;
        if (! entry->hasTagName (SettingsFile::valueTag)
            || entry->getStringAttribute (SettingsFile::nameAttribute).isEmpty())
            continue;
        values.push_back (read (*entry, entryHeld, findStateRefusal));
        if (values.back().why.isEmpty())
        {
            const auto& key = values.back().key;
            lastTaken[keyOf (key, options)] = values.size() - 1;
        }
    }

    std::vector<Value> taken;
    std::vector<SetAside> setAside;
    int withoutATakenValue = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto& key = values[i].key;
        const auto last = lastTaken.find (keyOf (key, options));
        const bool readable = values[i].why.isEmpty();
        if (last != lastTaken.end() && last->second == i)
            taken.push_back (std::move (values[i]));
        else
            setAside.push_back ({ std::move (values[i]), readable, {} });
        withoutATakenValue += last == lastTaken.end() ? 1 : 0;
    }

    if (withoutATakenValue > maxValuesKeptAside)
        return refuseWholeFile (settingsFile, options,
                                "it holds " + juce::String (withoutATakenValue) + " values that cannot be read");

    // A file that cannot be written keeps what was set aside itself.
    auto saving = isWritable (settingsFile) ? Saving::yes : Saving::readOnly;
    if (saving == Saving::yes)
        for (auto& each : setAside)
        {
            each.aside = keepBytesAside (
                settingsFile,
                each.value.key == savedStateKey ? refusedStateName : asideNameForSetting (settingsFile, each.value.key),
                each.value.bytes);
            if (! each.aside.kept)
                saving = Saving::notKeptAside;
        }

    // Nothing refused, nothing said at start: where the folder is read-only the user learns that
    // nothing is kept once the settings change. A settings file made read-only is the user's way
    // of keeping it as it is, which needs no word.
    const auto fileMadeReadOnly = settingsFile.existsAsFile() && ! settingsFile.hasWriteAccess();
    const auto untold = saving == Saving::readOnly && setAside.empty() && ! fileMadeReadOnly ? readOnlyFolderReason
                                                                                             : juce::String();
    auto settings = settingsWith (taken, settingsFile, options, saving == Saving::yes, untold);
    // Rewritten without what was set aside, once that is safe elsewhere, so that the next
    // start does not meet it again.
    if (saving == Saving::yes && ! setAside.empty() && ! settings->save())
    {
        saving = Saving::notRewritten;
        settings = settingsWith (taken, settingsFile, options, false);
    }
    return { std::move (settings), noticeFor (setAside, taken, settingsFile, saving) };
}

StandaloneStart::Opened StandaloneStart::openInHome (const juce::PropertiesFile::Options& options,
                                                     StateCheck findStateRefusal)
{
    if (const auto why = HomeFolder::whyNothingKept(); why.isNotEmpty())
        return { settingsWith ({}, juce::File(), options, false), Notice { HomeFolder::nothingKeptTitle, why } };
    return open (options.getDefaultFile(), options, findStateRefusal);
}

StandaloneStart::Notice StandaloneStart::notKept (const juce::File& settingsFile, const juce::String& whyNot)
{
    return { notKeptTitle, "Settings are not being kept: " + whyNot + ".\n\nThe settings file "
                               + settingsFile.getFullPathName()
                               + " could not be written, so what this run changes (the sound, the audio set-up) is "
                                 "lost when the program ends, unless a later write succeeds." };
}

StandaloneStart::Notice StandaloneStart::notKeptAtEnd (const juce::File& settingsFile, const juce::String& whyNot)
{
    return { notKeptTitle, "Settings are not being kept: " + whyNot + ". The settings file "
                               + settingsFile.getFullPathName()
                               + " could not be written as the program ended: this run's sound and set-up are lost." };
}
