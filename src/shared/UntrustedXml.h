#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The one way in for XML that comes from outside the program: preset files, host states
// and the standalone's saved state. The framework's reader loops for ever on a processing
// instruction inside an element, recurses once per nesting level, follows document type
// declarations, is quadratic in character references and decodes overlong UTF-8, so it
// never sees these bytes. They go to expat, which checks the UTF-8 and the syntax in one
// linear pass without recursion; its handlers build the element tree iteratively and
// count the limits below.
//
// Accepted: UTF-8 (an optional byte order mark), a prolog of comments and processing
// instructions, then one element tree within the limits, with the predefined and numeric
// character references. A document type declaration, undefined entities and processing
// instructions inside an element are refused; whatever follows the root element is
// ignored, as the framework does. The tree is the one the framework's reader builds for
// the files this program writes; text between elements is one text element where it holds
// more than whitespace, CDATA sections joined with the text around them, or is left out
// where the caller keeps none.
namespace UntrustedXml
{
// Eleven times the largest real state (some 89 KB; presets are some 21 KB).
constexpr std::size_t maxBytes = 1024 * 1024;
// Real states nest three levels, hold a few hundred elements and a few dozen attributes on
// one at most: far more of either would cost seconds in the framework's tree code (an
// attribute is looked up among all of its element's ones when the state is saved).
constexpr int maxDepth = 32;
constexpr int maxElements = 65536;
constexpr int maxAttributesPerElement = 128;
// Text runs and CDATA sections: the program writes none, and each one costs the tree code
// a warning.
constexpr int maxTextNodes = 64;
// What the framework's writer gives for what is kept (see WrittenSize), at most: whatever is
// read is written back within the cap and read again. A character kept counts at the size it
// is written ('"' six bytes, "é" six), whatever the bytes held.
constexpr std::size_t maxWrittenBytes = maxBytes;

// What becomes of the text between elements. A state keeps none (a value tree holds no text),
// so there it is left out of the tree and of what would be written; it still counts against
// maxBytes and maxTextNodes.
enum class Text
{
    kept,
    dropped
};

struct Result
{
    std::unique_ptr<juce::XmlElement> xml;
    // Why nothing was read, as a sentence part for the user ("it is not a regular file");
    // empty when xml is set.
    juce::String error;
};

// Reads the text of `size` bytes; a NUL byte ends the text early. The cap counts the text
// without the NUL, so a state's text and a file of the same text are read alike.
Result parse (const void* data, std::size_t size, Text text);

// Reads a regular file of at most maxBytes (see RegularFile). Anything else (a folder, a
// pipe, a device) is refused.
Result parseFile (const juce::File& file, Text text);

// A document of entries, each of which is read, and may be refused, on its own: the root and
// its children are read as parse reads them (within maxBytesOfOutline rather than maxBytes,
// at most maxEntries children, and counting nothing of what would be written), and what each
// child holds (its elements and text) is handed over as the bytes of the document it spans,
// to be read with parse. So an entry beyond the limits is refused alone, never the document.
// The standalone's settings file is such a document.
struct Outline
{
    struct Entry
    {
        // What the child holds, as the bytes between its tags (empty for an empty element).
        std::string content;
        // The child whole, as the bytes from its start tag to its end tag.
        std::string text;
        // It holds an element, text other than white space or a CDATA section: what the
        // framework's reader takes for the child's first child, where comments, processing
        // instructions and white space are nothing to it.
        bool holdsContent = false;
    };

    // The root and its children, which hold nothing.
    std::unique_ptr<juce::XmlElement> xml;
    // Each child of the root, in their order.
    std::vector<Entry> entries;
    juce::String error;
};

Outline parseOutline (const void* data, std::size_t size, std::size_t maxBytesOfOutline, int maxEntries);
} // namespace UntrustedXml
