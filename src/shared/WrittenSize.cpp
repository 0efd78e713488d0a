/*
 * Counts, without writing anything, the bytes the framework's XML writer would give for text,
 * tags, attributes and whole trees, taking the widest layout so that each count is an upper bound.
 * ofText sums a per-character width, ofTag and ofAttribute add the fixed markup around names and
 * values at a depth, and ofElement and ofTree walk an XmlElement or a ValueTree and add those
 * parts for every node. Callers add documentBytes themselves when they need a whole file.
 */
#include "shared/WrittenSize.h"

#include <cstring>
#include <vector>

namespace
{
// Two spaces a level; ofTag and ofAttribute both apply it.
constexpr std::size_t indentPerLevel = 2;

// The characters the writer copies as they are (its table of legal characters).
bool isWrittenPlain (juce::juce_wchar c) noexcept
{
    // Every plain character is ASCII and so takes one byte; anything above 0x7F goes as a numeric
    // reference, so its UTF-8 width never counts.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || (c < 0x80 && c != 0 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", (int) c) != nullptr);
}

// Zero still counts as one digit; 1114111 gives 7.
std::size_t decimalDigits (juce::uint32 value) noexcept
{
    std::size_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

std::size_t ofCharacter (juce::juce_wchar c, bool inAttribute) noexcept
{
    if (isWrittenPlain (c))
        return 1;
    switch (c)
    {
        case '&': return 5; // "&amp;"
        case '"': return 6; // "&quot;"
        case '<':
        case '>': return 4; // "&lt;", "&gt;"
        case '\n':
        // Between elements a line end is copied as it is; in an attribute it falls through to a
        // numeric reference, so '\n' (10) takes "&#10;", five bytes.
        case '\r':
            if (! inAttribute)
                return 1;
            break;
        default: break;
    }
    // For example 'é' (233) gives 3 + 3 = 6 bytes, "&#233;".
    return 3 + decimalDigits ((juce::uint32) c); // "&#" digits ";"
}

std::size_t indentation (int depth) noexcept
{
    // A negative depth counts as the root's, with no indentation.
    return indentPerLevel * (std::size_t) juce::jmax (depth, 0);
}

// Walks a tree of elements without recursion: `visit` gives a node's own bytes and pushes its
// children with their depths.
template <typename Node, typename Visit>
std::size_t walk (const Node& root, int depth, Visit&& visit)
{
    std::vector<std::pair<Node, int>> pending { { root, depth } };
    std::size_t total = 0;
    // Only a sum is kept, so the order in which nodes come off the stack does not matter.
    while (! pending.empty())
    {
        auto [node, at] = std::move (pending.back());
        pending.pop_back();
        total += visit (node, at, pending);
    }
    return total;
}
} // namespace

std::size_t WrittenSize::ofText (const juce::String& text, bool inAttribute)
{
    std::size_t bytes = 0;
    for (auto t = text.getCharPointer();;)
    {
        const auto c = t.getAndAdvance();
        // Stops at the first zero character; an empty string gives 0.
        if (c == 0)
            return bytes;
        bytes += ofCharacter (c, inAttribute);
    }
}

std::size_t WrittenSize::ofTag (std::size_t nameBytes, int depth)
{
    // The line end and indentation before it, "<" name ">", and the same before "</" name ">".
    return 2 * (lineEndBytes + indentation (depth) + nameBytes) + 5;
}

std::size_t WrittenSize::ofAttribute (std::size_t tagNameBytes, int depth, std::size_t nameBytes,
                                      std::size_t valueBytes)
{
    // The line break, indentation past the tag's name, and " " name "=\"" value "\"".
    return lineEndBytes + indentation (depth) + tagNameBytes + 1 + 4 + nameBytes + valueBytes;
}

std::size_t WrittenSize::ofElement (const juce::XmlElement& element, int depth)
{
    return walk (&element, depth, [] (const juce::XmlElement* node, int at, auto& pending) {
        if (node->isTextElement())
            return ofText (node->getText(), false);

        const auto nameBytes = node->getTagName().getNumBytesAsUTF8();
        auto bytes = ofTag (nameBytes, at);
        for (int i = 0; i < node->getNumAttributes(); ++i)
            bytes += ofAttribute (nameBytes, at, node->getAttributeName (i).getNumBytesAsUTF8(),
                                  ofText (node->getAttributeValue (i), true));
        for (const auto* child : node->getChildIterator())
            pending.push_back ({ child, at + 1 });
        return bytes;
    });
}

std::size_t WrittenSize::ofProperty (const juce::ValueTree& node, int depth, const juce::Identifier& name)
{
    return ofAttribute (node.getType().toString().getNumBytesAsUTF8(), depth, name.toString().getNumBytesAsUTF8(),
                        ofText (node.getProperty (name).toString(), true));
}

std::size_t WrittenSize::ofTree (const juce::ValueTree& tree, int depth)
{
    return walk (tree, depth, [] (const juce::ValueTree& node, int at, auto& pending) {
        auto bytes = ofTag (node.getType().toString().getNumBytesAsUTF8(), at);
        for (int i = 0; i < node.getNumProperties(); ++i)
            bytes += ofProperty (node, at, node.getPropertyName (i));
        for (const auto& child : node)
            pending.push_back ({ child, at + 1 });
        return bytes;
    });
}
