/*
 * Converts binary payloads to and from the count-dot-characters text form. Encoding is left to the
 * framework. Decoding is done here in three steps: readHeader parses and bounds the declared
 * count, checkPayload checks the character count and the alphabet, and only then does
 * decodeChecked unpack six bits per character. decodeExact writes one exact size into the caller's
 * memory, while decode accepts any size up to a limit.
 */
#include "params/MemoryBase64.h"

#include <cstdint>
#include <cstring>

namespace MemoryBase64
{
namespace
{
// Maps a character to its 6-bit value: '.' is 0, 'A'..'Z' are 1..26, 'a'..'z' are 27..52, '0'..'9'
// are 53..62 and '+' is 63; anything else gives -1, which checkPayload rejects.
int valueOf (unsigned char c) noexcept
{
    if (c == '.')
        return 0;
    if (c >= 'A' && c <= 'Z')
        return 1 + (c - 'A');
    if (c >= 'a' && c <= 'z')
        return 27 + (c - 'a');
    if (c >= '0' && c <= '9')
        return 53 + (c - '0');
    if (c == '+')
        return 63;
    return -1;
}

// The count before the "." and where the payload starts. The count is compared with
// maxBytes digit by digit, so no text can overflow it.
struct Header
{
    std::size_t declared = 0;
    std::size_t payloadStart = 0;
};

juce::Result readHeader (const unsigned char* chars, std::size_t length, std::size_t maxBytes, Header& header)
{
    std::size_t pos = 0;
    std::uint64_t declared = 0;
    while (pos < length && chars[pos] >= '0' && chars[pos] <= '9')
    {
        declared = declared * 10 + (std::uint64_t) (chars[pos] - '0');
        // The count is checked after every digit, so a long run of digits is refused as soon as it
        // passes maxBytes: with maxBytes 100, "150." fails at the third digit.
        if (declared > maxBytes)
            return juce::Result::fail ("it declares more than the " + juce::String ((juce::uint64) maxBytes)
                                       + " bytes it may hold");
        ++pos;
    }

    // Fails when there is no digit at all, when the text ends right after the digits, or when the
    // digits are followed by anything but '.'.
    if (pos == 0 || pos >= length || chars[pos] != '.')
        return juce::Result::fail ("it does not begin with a byte count and a \".\"");

    header.declared = (std::size_t) declared;
    header.payloadStart = pos + 1;
    return juce::Result::ok();
}

juce::Result checkPayload (const unsigned char* payload, std::size_t payloadLength, std::size_t declared)
{
    // The length must match exactly: 3 bytes need (24 + 5) / 6 = 4 characters, so 3 or 5
    // characters are refused.
    if (payloadLength != encodedLength (declared))
        return juce::Result::fail ("it declares " + juce::String ((juce::uint64) declared) + " bytes but holds "
                                   + juce::String ((juce::uint64) payloadLength) + " characters of data instead of "
                                   + juce::String ((juce::uint64) encodedLength (declared)));

    for (std::size_t i = 0; i < payloadLength; ++i)
        if (valueOf (payload[i]) < 0)
            return juce::Result::fail ("it holds a character outside the encoding at offset "
                                       + juce::String ((juce::uint64) i));

    return juce::Result::ok();
}

// The payload, already checked, into numBytes bytes at dest.
void decodeChecked (const unsigned char* payload, std::size_t payloadLength, unsigned char* out, std::size_t numBytes)
{
    std::uint32_t bits = 0;
    int numBits = 0;
    std::size_t written = 0;
    for (std::size_t i = 0; i < payloadLength; ++i)
    {
        // Bits fill from the least significant end: each character adds 6 above those already
        // held, and every full 8 become one byte. For 1 byte, 2 characters give 12 bits; the first
        // 8 are written, and the 4 left over are dropped because written has reached numBytes.
        bits |= (std::uint32_t) valueOf (payload[i]) << numBits;
        numBits += 6;
        while (numBits >= 8 && written < numBytes)
        {
            out[written++] = (unsigned char) (bits & 0xff);
            bits >>= 8;
            numBits -= 8;
        }
    }
}
} // namespace

juce::String encode (const void* data, std::size_t numBytes)
{
    return juce::MemoryBlock (data, numBytes).toBase64Encoding();
}

bool decodeExact (const juce::String& text, void* dest, std::size_t numBytes)
{
    const auto* chars = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const std::size_t length = text.getNumBytesAsUTF8();

    Header header;
    // Passing numBytes as the limit stops an oversized count while it is parsed; the equality test
    // then refuses a smaller one.
    if (readHeader (chars, length, numBytes, header).failed() || header.declared != numBytes)
        return false;

    const auto* payload = chars + header.payloadStart;
    const std::size_t payloadLength = length - header.payloadStart;
    if (checkPayload (payload, payloadLength, numBytes).failed())
        return false;

    decodeChecked (payload, payloadLength, static_cast<unsigned char*> (dest), numBytes);
    return true;
}

juce::Result decode (const char* text, std::size_t length, std::size_t maxBytes, juce::MemoryBlock& out)
{
    if (text == nullptr)
        return juce::Result::fail ("it is empty");

    const auto* chars = reinterpret_cast<const unsigned char*> (text);
    Header header;
    if (auto read = readHeader (chars, length, maxBytes, header); read.failed())
        return read;

    const auto* payload = chars + header.payloadStart;
    const std::size_t payloadLength = length - header.payloadStart;
    if (auto checked = checkPayload (payload, payloadLength, header.declared); checked.failed())
        return checked;

    juce::MemoryBlock decoded (header.declared, false);
    decodeChecked (payload, payloadLength, static_cast<unsigned char*> (decoded.getData()), header.declared);
    // The swap is the only write to out, so every failure above leaves it as it was.
    out.swapWith (decoded);
    return juce::Result::ok();
}
} // namespace MemoryBase64
