#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Text that a stored state can hold and read back: valid Unicode made only of characters
// XML 1.0 allows. Strings from the file system (preset, folder and sample file names) may
// be any bytes: the framework keeps a name's bytes as they are and decodes them leniently
// (F4 90 80 80 becomes the impossible U+110000, a stray byte a control character), and its
// writer stores such a character as a reference that no strict reader takes back.
namespace StorableText
{
// The last code point Unicode has.
constexpr juce::juce_wchar lastCodePoint = 0x10ffff;

// Tab, line feed, carriage return, and U+0020 to U+10FFFF without the surrogates, U+FFFE
// and U+FFFF: the characters XML 1.0 allows in a document, by reference or not.
bool isStorable (juce::juce_wchar c) noexcept;

// The text with every byte sequence that is no valid UTF-8 (a stray or missing
// continuation byte, an overlong form, a surrogate, a code point above U+10FFFF) and every
// character that is not storable replaced by U+FFFD. Text that needs no change comes back
// as it is.
juce::String clean (const juce::String& text);

// Cleans every text property of the tree and of all its descendants, in place.
void cleanTree (juce::ValueTree& tree);
} // namespace StorableText
