#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

// How many bytes the framework's XML writer gives for a tree, at most: what the program writes
// it must read back, and the reader's limits count bytes. The writer puts each character that is
// not plain ASCII, and some that are, into a reference ('"' becomes "&quot;", six bytes; U+10FFFF
// "&#1114111;", ten), indents every element by two spaces a level and breaks the line before an
// attribute once a tag's line is long, indenting the next one past the tag's name. The counts
// here take its widest form, every attribute on a line of its own, which holds for the one-line
// form (host states) too.
namespace WrittenSize
{
// "<?xml version="1.0" encoding="UTF-8"?>", which the writer puts first.
constexpr std::size_t declarationBytes = 38;
// "\r\n", the writer's line end.
constexpr std::size_t lineEndBytes = 2;
// The declaration, the two line ends after it and the one after the root element.
constexpr std::size_t documentBytes = declarationBytes + 3 * lineEndBytes;

// The text as the writer gives it, in an attribute (where line ends become references) or between
// elements.
std::size_t ofText (const juce::String& text, bool inAttribute);

// An element's own tag and line: its indentation, its name in its opening and closing tag and the
// line ends; `depth` is 0 for the root.
std::size_t ofTag (std::size_t nameBytes, int depth);

// One attribute of an element with a name of `tagNameBytes` at `depth`, with a value whose
// written text (ofText) takes `valueBytes`: the line break and indentation before it included.
std::size_t ofAttribute (std::size_t tagNameBytes, int depth, std::size_t nameBytes, std::size_t valueBytes);

// An element with everything in it; `depth` is where it stands in the document it is written in.
std::size_t ofElement (const juce::XmlElement& element, int depth);

// The element the framework makes of a value tree (ValueTree::createXml), with everything in it.
std::size_t ofTree (const juce::ValueTree& tree, int depth);

// One property of a tree node at `depth` as the writer gives it (its attribute).
std::size_t ofProperty (const juce::ValueTree& node, int depth, const juce::Identifier& name);
} // namespace WrittenSize
