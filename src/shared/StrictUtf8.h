#pragma once

#include <cstddef>

// Strict UTF-8, checked on bytes alone. A Linux file name is any bytes but "/" and NUL, and
// the framework's string code steps over a lead byte without looking at what follows, so a
// name that is not strict UTF-8 is cut in the wrong place, read past its end or compared equal
// to another. Plain C++ without the framework, so that the framework's own directory listing
// (the checked copy of its Linux file code) uses this one check too.
namespace StrictUtf8
{
// What a lead byte starts: how many continuation bytes follow it, and the bounds of the first
// of them (the others take 80..BF), which keep out overlong forms, surrogates and code points
// above U+10FFFF.
struct LeadByte
{
    int continuations; // 0: the byte starts no sequence
    unsigned char low, high;
};

constexpr LeadByte leadByte (unsigned char byte) noexcept
{
    if (byte >= 0xc2 && byte <= 0xdf)
        return { 1, 0x80, 0xbf };
    if (byte == 0xe0)
        return { 2, 0xa0, 0xbf };
    if (byte == 0xed)
        return { 2, 0x80, 0x9f };
    if (byte >= 0xe1 && byte <= 0xef)
        return { 2, 0x80, 0xbf };
    if (byte == 0xf0)
        return { 3, 0x90, 0xbf };
    if (byte >= 0xf1 && byte <= 0xf3)
        return { 3, 0x80, 0xbf };
    if (byte == 0xf4)
        return { 3, 0x80, 0x8f };
    return { 0, 0, 0 };
}

// Whether the size bytes are strict UTF-8: every sequence whole, no stray or missing
// continuation byte, no overlong form, no surrogate, nothing above U+10FFFF. A NUL inside
// counts as the character it is.
constexpr bool isValid (const char* bytes, std::size_t size) noexcept
{
    for (std::size_t i = 0; i < size;)
    {
        const auto lead = static_cast<unsigned char> (bytes[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        const auto expected = leadByte (lead);
        if (expected.continuations == 0 || size - i <= static_cast<std::size_t> (expected.continuations))
            return false;
        for (int k = 1; k <= expected.continuations; ++k)
        {
            const auto next = static_cast<unsigned char> (bytes[i + static_cast<std::size_t> (k)]);
            if (next < (k == 1 ? expected.low : 0x80) || next > (k == 1 ? expected.high : 0xbf))
                return false;
        }
        i += static_cast<std::size_t> (expected.continuations) + 1;
    }
    return true;
}

// The same for a text that ends at its first NUL.
constexpr bool isValid (const char* text) noexcept
{
    std::size_t size = 0;
    while (text[size] != 0)
        ++size;
    return isValid (text, size);
}
} // namespace StrictUtf8
