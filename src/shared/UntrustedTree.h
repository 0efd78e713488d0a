#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The value tree of an element that the strict reader (UntrustedXml) took from outside. The
// framework's own conversion decodes every attribute named "base64:..." with its lenient
// decoder, which allocates whatever size the text declares ("-1." aborts the process); this
// one decodes nothing. Everything else comes out as the framework's conversion gives it:
// the same types, properties as strings in the same order, children in the same order,
// text elements left out.
namespace UntrustedTree
{
struct Result
{
    juce::ValueTree tree;
    // Why there is no tree, as a sentence part for the user ("it holds ..."); empty when the
    // tree is valid.
    juce::String error;
};

// The framework stores binary properties under this prefix; the program writes none.
inline const juce::String binaryAttributePrefix { "base64:" };

// Walks the elements without recursion, so any depth is safe.
Result fromXml (const juce::XmlElement& xml);
} // namespace UntrustedTree
