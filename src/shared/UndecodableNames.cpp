/*
 * Counts the entries of a folder whose names are not strict UTF-8, reading the folder's raw names
 * with opendir and readdir, and words the notice the user sees about them. The same bytes can be
 * turned into a string only when they are strict, or into a display form where every byte that
 * starts no whole sequence shows as U+FFFD. A file URI is unescaped into the path's raw bytes,
 * which may themselves be such a name.
 */
#include "shared/UndecodableNames.h"

#include "shared/StrictUtf8.h"

#include <cstring>
#include <memory>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace
{
constexpr char replacementCharacter[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8
constexpr char escapeMark = '%';
constexpr int hexBase = 16;
constexpr int escapeLength = 3; // "%E9"
const juce::String fileUriScheme ("file://");

// In any case, as the framework's listing matches a wildcard.
bool endsWith (const char* name, std::size_t size, const char* suffix)
{
    // An empty suffix compares zero bytes and so matches every name, which is how the default
    // counts all.
    const auto suffixSize = std::strlen (suffix);
    return size >= suffixSize && ::strncasecmp (name + size - suffixSize, suffix, suffixSize) == 0;
}

enum class Hidden
{
    counted, // as File::findChildFiles lists them
    skipped  // as the file boxes list
};

// Counts the entries of the folder whose names are not strict UTF-8 and that `takes` takes,
// given the name's bytes and what the entry is (links followed, as the listings follow them).
template <typename Takes>
int countUndecodable (const juce::File& folder, Hidden hidden, Takes&& takes)
{
    // The unique_ptr closes the DIR on every return; a folder that opendir cannot open counts
    // none.
    const std::unique_ptr<DIR, int (*) (DIR*)> listing (::opendir (folder.getFullPathName().toRawUTF8()), ::closedir);
    if (listing == nullptr)
        return 0;

    int count = 0;
    while (const auto* entry = ::readdir (listing.get()))
    {
        const auto* name = entry->d_name;
        const auto size = std::strlen (name);
        // Names that are strict UTF-8, '.' and '..' among them, are the framework's to list and
        // are never counted here.
        if ((hidden == Hidden::skipped && name[0] == '.') || StrictUtf8::isValid (name, size))
            continue;
        struct stat info
        {};
        // Flags 0 make fstatat follow a link, so a link counts as what it points to, and an entry
        // it cannot stat, such as a dangling link, counts none.
        if (::fstatat (::dirfd (listing.get()), name, &info, 0) == 0 && takes (name, size, info.st_mode))
            ++count;
    }
    return count;
}

// The length of the whole UTF-8 sequence at bytes[0], 0 when none starts there (a NUL neither).
std::size_t wholeSequenceAt (const char* bytes, std::size_t left)
{
    const auto lead = static_cast<unsigned char> (bytes[0]);
    if (lead == 0)
        return 0;
    const auto length = lead < 0x80 ? std::size_t { 1 }
                                    : static_cast<std::size_t> (StrictUtf8::leadByte (lead).continuations) + 1;
    // A lead byte from 80 to C1 or above F4 gets no continuations and is refused by the middle
    // test; E9 followed by 'x' gives length 3, which isValid refuses, so the result is 0.
    return length <= left && (length > 1 || lead < 0x80) && StrictUtf8::isValid (bytes, length) ? length : 0;
}
} // namespace

int UndecodableNames::countIn (const juce::File& folder, Kind kind, const char* suffix)
{
    return countUndecodable (folder, Hidden::counted, [&] (const char* name, std::size_t size, mode_t mode) {
        // S_ISREG leaves devices, pipes and sockets out of a count of files.
        return endsWith (name, size, suffix) && (kind == Kind::folders ? S_ISDIR (mode) : S_ISREG (mode));
    });
}

int UndecodableNames::countIn (const juce::File& folder, const WouldList& wouldList)
{
    return countUndecodable (folder, Hidden::skipped, [&] (const char* name, std::size_t size, mode_t mode) {
        return wouldList (shown (name, size), S_ISDIR (mode) ? Kind::folders : Kind::files);
    });
}

juce::String UndecodableNames::whyLeftOut (int count, const juce::File& folder)
{
    if (count <= 0)
        return {};
    const auto names = count == 1 ? juce::String ("1 name") : juce::String (count) + " names";
    return names + " in " + folder.getFullPathName().quoted() + (count == 1 ? " is" : " are")
           + " not UTF-8 and not listed: rename " + (count == 1 ? "it" : "them") + " in UTF-8 to see "
           + (count == 1 ? "it" : "them") + " here.";
}

std::optional<juce::String> UndecodableNames::toString (const char* bytes, std::size_t size)
{
    // A NUL would end the name early wherever it is passed on.
    if (! StrictUtf8::isValid (bytes, size) || std::memchr (bytes, 0, size) != nullptr)
        return std::nullopt;
    return juce::String::fromUTF8 (bytes, (int) size);
}

juce::String UndecodableNames::shown (const char* bytes, std::size_t size)
{
    std::string text;
    text.reserve (size);
    for (std::size_t i = 0; i < size;)
    {
        if (const auto length = wholeSequenceAt (bytes + i, size - i); length > 0)
        {
            text.append (bytes + i, length);
            i += length;
            continue;
        }
        // One replacement per byte: E9 80 at the end of a name shows as two U+FFFD.
        text.append (replacementCharacter);
        ++i;
    }
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

std::optional<std::string> UndecodableNames::pathOfFileUri (const juce::String& uri)
{
    if (! uri.startsWithIgnoreCase (fileUriScheme))
        return std::nullopt;
    const auto escaped = uri.substring (fileUriScheme.length()).toStdString();
    if (escaped.empty() || escaped.front() != '/')
        return std::nullopt;

    std::string path;
    path.reserve (escaped.size());
    for (std::size_t i = 0; i < escaped.size();)
    {
        const bool isEscape = escaped[i] == escapeMark && i + escapeLength <= escaped.size();
        const auto high = isEscape ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) escaped[i + 1]) : -1;
        const auto low = isEscape ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) escaped[i + 2]) : -1;
        // A '%' without two hex digits after it is copied as it is; '%E9' gives 14 * 16 + 9, the
        // single byte E9.
        if (high < 0 || low < 0)
        {
            path.push_back (escaped[i++]);
            continue;
        }
        path.push_back (static_cast<char> (high * hexBase + low));
        i += escapeLength;
    }
    return path;
}
