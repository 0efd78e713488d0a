#pragma once

#include "shared/UntrustedXml.h"

#include <cstddef>

// The framework's binary wrapper around a state's XML text (copyXmlToBinary), as hosts and the
// standalone program keep a state: a magic number, the text's length, the text and a closing NUL.
namespace StateBlob
{
constexpr juce::uint32 magicNumber = 0x21324356;
// The magic number and the text's length.
constexpr int headerBytes = 8;
// The largest blob read: the wrapper around the largest text the reader takes and its NUL.
constexpr std::size_t maxBytes = headerBytes + UntrustedXml::maxBytes + 1;
} // namespace StateBlob
