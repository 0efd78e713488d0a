/*
 * Converts an XML element into a value tree through an explicit stack of pending elements, each
 * paired with the tree it joins. Any attribute with the binary prefix refuses the whole element,
 * and text elements are skipped.
 */
#include "shared/UntrustedTree.h"

#include <utility>
#include <vector>

UntrustedTree::Result UntrustedTree::fromXml (const juce::XmlElement& xml)
{
    if (xml.isTextElement())
        return { {}, "it holds text where an element belongs" };

    struct Pending
    {
        const juce::XmlElement* element;
        juce::ValueTree parent; // invalid for the root
    };
    std::vector<Pending> pending { { &xml, {} } };
    std::vector<const juce::XmlElement*> children;
    juce::ValueTree root;

    while (! pending.empty())
    {
        // Taking from the back walks depth first, so a parent is already in the tree before its
        // children are made.
        auto [element, parent] = std::move (pending.back());
        pending.pop_back();

        juce::ValueTree tree (element->getTagName());
        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            const auto& name = element->getAttributeName (i);
            if (name.startsWith (binaryAttributePrefix))
                return { {}, "it holds an attribute named " + name.quoted() + ", which this program never writes" };
            tree.setProperty (juce::Identifier (name), element->getAttributeValue (i), nullptr);
        }

        if (parent.isValid())
            parent.appendChild (tree, nullptr);
        else
            root = tree;

        // Pushed last to first, so that they are taken and appended in order.
        children.clear();
        for (auto* child : element->getChildIterator())
            if (! child->isTextElement())
                children.push_back (child);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back ({ *child, tree });
    }

    return { root, {} };
}
