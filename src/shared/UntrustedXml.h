#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one way in for XML that comes from outside the program: preset files, host states
// and the standalone's saved state. The framework's reader loops for ever on a processing
// instruction inside an element, recurses once per nesting level, and follows document
// type declarations to other files. So the bytes are first scanned in one pass, without
// recursion, and anything outside the plain XML that the framework itself writes is
// refused with a reason; only what passes reaches the framework's reader.
//
// Accepted: UTF-8 (an optional byte order mark), a prolog of comments and processing
// instructions, then one element tree within the limits below, with quoted attributes of
// distinct names, text, comments, CDATA and the predefined or numeric character
// references. Whatever follows the root element is ignored, as the framework does.
namespace UntrustedXml
{
// Far above any real preset or state (some 21 KB).
constexpr std::size_t maxBytes = 4 * 1024 * 1024;
// Real states nest three levels, hold some 220 elements and at most 42 attributes on one:
// far more of either would cost seconds in the framework's tree code (an attribute is
// looked up among all of its element's ones when the state is saved).
constexpr int maxDepth = 32;
constexpr int maxElements = 65536;
constexpr int maxAttributesPerElement = 128;

struct Result
{
    std::unique_ptr<juce::XmlElement> xml;
    // Why nothing was read, as a sentence part for the user ("it is not a regular file");
    // empty when xml is set.
    juce::String error;
};

// Reads the text of `size` bytes; a NUL byte ends the text early.
Result parse (const void* data, std::size_t size);

// Reads a regular file of at most maxBytes. Anything else (a folder, a pipe, a device) is
// refused; it is opened without blocking, so that a pipe cannot hold the caller.
Result parseFile (const juce::File& file);

// Only the scan: the reason the text would be refused, or empty when it passes.
juce::String findRefusal (const char* text, std::size_t size);
} // namespace UntrustedXml
