#include "params/MemoryBase64.h"

#include <cstdint>
#include <cstring>

namespace MemoryBase64
{
namespace
{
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
} // namespace

juce::String encode (const void* data, std::size_t numBytes)
{
    return juce::MemoryBlock (data, numBytes).toBase64Encoding();
}

bool decodeExact (const juce::String& text, void* dest, std::size_t numBytes)
{
    const auto* chars = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const std::size_t length = text.getNumBytesAsUTF8();

    // Declared count: decimal digits only, compared without ever trusting it as a size.
    std::size_t pos = 0;
    std::uint64_t declared = 0;
    while (pos < length && chars[pos] >= '0' && chars[pos] <= '9')
    {
        declared = declared * 10 + (std::uint64_t) (chars[pos] - '0');
        if (declared > numBytes)
            return false;
        ++pos;
    }

    if (pos == 0 || pos >= length || chars[pos] != '.' || declared != numBytes)
        return false;

    const auto* payload = chars + pos + 1;
    const std::size_t payloadLength = length - pos - 1;
    if (payloadLength != encodedLength (numBytes))
        return false;

    for (std::size_t i = 0; i < payloadLength; ++i)
        if (valueOf (payload[i]) < 0)
            return false;

    auto* out = static_cast<unsigned char*> (dest);
    std::uint32_t bits = 0;
    int numBits = 0;
    std::size_t written = 0;
    for (std::size_t i = 0; i < payloadLength; ++i)
    {
        bits |= (std::uint32_t) valueOf (payload[i]) << numBits;
        numBits += 6;
        while (numBits >= 8 && written < numBytes)
        {
            out[written++] = (unsigned char) (bits & 0xff);
            bits >>= 8;
            numBits -= 8;
        }
    }
    return true;
}
} // namespace MemoryBase64
