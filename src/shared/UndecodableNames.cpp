#include "shared/UndecodableNames.h"

#include "shared/StrictUtf8.h"

#include <cstring>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace
{
bool endsWith (const char* name, std::size_t size, const char* suffix)
{
    const auto suffixSize = std::strlen (suffix);
    return size >= suffixSize && std::memcmp (name + size - suffixSize, suffix, suffixSize) == 0;
}

bool isOfKind (int folderDescriptor, const char* name, UndecodableNames::Kind kind)
{
    // Links are followed, as the listings follow them.
    struct stat info
    {};
    if (::fstatat (folderDescriptor, name, &info, 0) != 0)
        return false;
    return kind == UndecodableNames::Kind::folders ? S_ISDIR (info.st_mode) : S_ISREG (info.st_mode);
}
} // namespace

int UndecodableNames::countIn (const juce::File& folder, Kind kind, const char* suffix)
{
    const std::unique_ptr<DIR, int (*) (DIR*)> listing (::opendir (folder.getFullPathName().toRawUTF8()), ::closedir);
    if (listing == nullptr)
        return 0;

    int count = 0;
    while (const auto* entry = ::readdir (listing.get()))
    {
        const auto* name = entry->d_name;
        const auto size = std::strlen (name);
        if (name[0] == '.' || StrictUtf8::isValid (name, size) || ! endsWith (name, size, suffix))
            continue;
        if (isOfKind (::dirfd (listing.get()), name, kind))
            ++count;
    }
    return count;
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
