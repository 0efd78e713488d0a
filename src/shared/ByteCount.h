#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// A limit in bytes as the user reads it: "1 MiB" for whole mebibytes, else "1048585 bytes".
inline juce::String describeByteCount (std::size_t bytes)
{
    constexpr std::size_t bytesPerMiB = 1024 * 1024;
    constexpr std::size_t bytesPerKiB = 1024;
    if (bytes % bytesPerMiB == 0)
        return juce::String ((juce::uint64) (bytes / bytesPerMiB)) + " MiB";
    if (bytes % bytesPerKiB == 0)
        return juce::String ((juce::uint64) (bytes / bytesPerKiB)) + " KiB";
    return juce::String ((juce::uint64) bytes) + " bytes";
}
