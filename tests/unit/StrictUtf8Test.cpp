#include "shared/StrictUtf8.h"

#include <gtest/gtest.h>

#include <string>

// Names from the disk are checked with this before they become the framework's strings: a
// table of what passes and of every way a name fails, each also cut at its last byte.
TEST (StrictUtf8, TakesWholeSequencesAndRefusesEveryBrokenOrImpossibleOne)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const Case cases[] {
        { "ASCII", "Lead.quorvanePreset", true },
        { "empty", "", true },
        { "two bytes", "Caf\xC3\xA9", true },
        { "three bytes", "\xE2\x82\xAC", true },
        { "four bytes", "\xF0\x9F\x8E\xB9", true },
        { "the last code point", "\xF4\x8F\xBF\xBF", true },
        { "Latin-1 e acute", "Caf\xE9", false },
        { "Latin-1 a grave before a blank", "x\xE0 y", false },
        { "a lone continuation byte", "a\x80" "b", false },
        { "0xAF, which a lenient decoder reads as a slash", "x\xAFy", false },
        { "an overlong NUL", "\xC0\x80", false },
        { "an overlong slash", "\xC1\xAF", false },
        { "an overlong three-byte form", "\xE0\x80\x80", false },
        { "a surrogate", "\xED\xA0\x80", false },
        { "above U+10FFFF", "\xF4\x90\x80\x80", false },
        { "a lead byte at the end", "ab\xF0", false },
        { "a sequence cut short", "\xE2\x82", false },
        { "a missing continuation byte", "\xE2\x82" "a", false },
        { "0xFF 0xFE", "\xFF\xFE", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (StrictUtf8::isValid (c.bytes.data(), c.bytes.size()), c.valid);
        EXPECT_EQ (StrictUtf8::isValid (c.bytes.c_str()), c.valid);
        // A valid sequence cut at its last byte is no longer whole.
        if (c.valid && ! c.bytes.empty() && static_cast<unsigned char> (c.bytes.back()) >= 0x80)
            EXPECT_FALSE (StrictUtf8::isValid (c.bytes.data(), c.bytes.size() - 1));
    }
}
