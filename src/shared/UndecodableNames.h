#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Names from the disk that are not strict UTF-8 (a Latin-1 archive, a stick from another
// system). The framework's directory listing leaves them out (the checked copy of its Linux
// file code), since its string code would cut, compare and join them wrongly; the lists the
// user sees count them here, so that the user is told which folder holds names that are not
// shown and why.
namespace UndecodableNames
{
// What a count takes in, as the listing that leaves the names out would have shown them.
enum class Kind
{
    files,  // regular files, and links to them
    folders // folders, and links to them
};

// How many entries of the folder of this kind, hidden ones too, ending in suffix (in any case;
// empty for any), have a name that is not strict UTF-8: what File::findChildFiles with that
// wildcard would have listed. A folder that cannot be read counts none.
int countIn (const juce::File& folder, Kind kind, const char* suffix = "");

// Whether a listing would have shown an entry of the kind under this name. The name is the
// entry's as the user is shown it (see shown()), which is enough for a match on its extension.
using WouldList = std::function<bool (const juce::String& shownName, Kind kind)>;

// How many entries of the folder, not hidden, whose names are not strict UTF-8, the listing
// would have shown. Here, as in the framework's listing, any entry that is not a folder counts
// as a file. A folder that cannot be read counts none.
int countIn (const juce::File& folder, const WouldList& wouldList);

// What the user is told of count such names in folder: how many, where, that they are not
// listed and what to do. Empty for a count of 0.
juce::String whyLeftOut (int count, const juce::File& folder);

// The bytes as a string when they are strict UTF-8 without a NUL; nothing otherwise, so that
// no lenient decoding ever sees them.
std::optional<juce::String> toString (const char* bytes, std::size_t size);

// The bytes as the user is shown them, to say which name is meant: every byte that starts no
// whole UTF-8 sequence (a NUL too) as U+FFFD. Never a name to open.
juce::String shown (const char* bytes, std::size_t size);

// The path a "file:" URI names (a dropped file, "file:///home/a/Caf%E9.wav"), as the bytes its
// escapes stand for; nothing when the text is no such URI.
std::optional<std::string> pathOfFileUri (const juce::String& uri);
} // namespace UndecodableNames
