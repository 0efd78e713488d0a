#pragma once

#include "shared/UntrustedXml.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the program writes, it reads back: bytes from outside are read as the program reads
// them, and whatever is accepted is written as presets (indented) and states (one line) are
// written, read again and compared. Shared by the fuzz test and the libFuzzer target.
namespace XmlReadBack
{
// A copy whose text elements hold line feeds where they held carriage returns: the
// framework writes those bare in text, and XML reads a bare one as a line feed. The program
// stores no text elements (value trees have none).
struct AsWritten
{
    std::unique_ptr<juce::XmlElement> xml;
    bool holdsText = false;
};

inline AsWritten withTextLineEndsAsWritten (const juce::XmlElement& xml)
{
    AsWritten written { std::make_unique<juce::XmlElement> (xml) };
    juce::Array<juce::XmlElement*> pending { written.xml.get() };
    while (! pending.isEmpty())
        for (auto* child : pending.removeAndReturn (pending.size() - 1)->getChildIterator())
        {
            if (child->isTextElement())
            {
                child->setText (child->getText().replace ("\r\n", "\n").replaceCharacter ('\r', '\n'));
                written.holdsText = true;
            }
            pending.add (child);
        }
    return written;
}

// What went wrong, or empty: a refusal without a reason, or an accepted text that does not
// come back unchanged from either way of writing it.
inline juce::String check (const void* data, std::size_t size)
{
    const auto read = UntrustedXml::parse (data, size, UntrustedXml::Text::kept);
    if (read.xml == nullptr)
        return read.error.isEmpty() ? "refused without a reason" : juce::String();

    const auto expected = withTextLineEndsAsWritten (*read.xml);
    // The framework's one-line form indents an element with children that follows text, and
    // crashes writing the missing line end; states, written in that form, come from value
    // trees, which hold no text.
    std::vector<juce::XmlElement::TextFormat> formats { juce::XmlElement::TextFormat() };
    if (! expected.holdsText)
        formats.push_back (juce::XmlElement::TextFormat().singleLine());
    for (const auto& format : formats)
    {
        const auto written = read.xml->toString (format);
        const auto again = UntrustedXml::parse (written.toRawUTF8(), written.getNumBytesAsUTF8(),
                                                UntrustedXml::Text::kept);
        if (again.xml == nullptr)
            return "what was written is refused (" + again.error + "):\n" + written;
        if (! again.xml->isEquivalentTo (expected.xml.get(), false))
            return "what was written reads back otherwise:\n" + written;
    }
    return {};
}
} // namespace XmlReadBack
