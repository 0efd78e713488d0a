#include "params/StoredStateSize.h"
#include "shared/WrittenSize.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

// The sizes the readers' limits count are copies of the framework's writer's rules (its
// declaration and line ends, the characters it writes plainly, the longest number it writes).
// Here they are held to the writer itself, in both forms the program writes (indented for
// presets and the settings file, one line for host states), so that another version of the
// framework fails here, naming the rule to change, rather than letting a state be saved larger
// than the reader takes.
namespace
{
const juce::XmlElement::TextFormat indented;
const juce::XmlElement::TextFormat oneLine = juce::XmlElement::TextFormat().singleLine();

std::size_t writtenBytes (const juce::XmlElement& element, const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream out;
    element.writeTo (out, format);
    return out.getDataSize();
}

// What the writer gives for the text alone, in an attribute or as the text of an element.
juce::String written (const juce::String& text, bool inAttribute)
{
    juce::XmlElement element ("a");
    if (inAttribute)
        element.setAttribute ("x", text);
    else
        element.addTextElement (text);
    const auto whole = element.toString (oneLine.withoutHeader());
    const juce::String before (inAttribute ? "<a x=\"" : "<a>"), after (inAttribute ? "\"/>" : "</a>");
    return whole.substring (before.length(), whole.length() - after.length());
}

juce::String codePoint (juce::juce_wchar c)
{
    return "U+" + juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 4);
}

juce::String textOf (juce::juce_wchar first, juce::juce_wchar end)
{
    std::u32string characters;
    for (auto c = first; c < end; ++c)
        characters += (char32_t) c;
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (characters.c_str())));
}
} // namespace

// Every character but NUL, in an attribute and in text: the writer's bytes for it are the count.
// Each range is compared whole, and character by character only where it disagrees.
TEST (FrameworkWriter, WrittenSizeCountsEveryCharacterAsTheWriterWritesIt)
{
    const std::pair<juce::juce_wchar, juce::juce_wchar> ranges[] {
        { 1, 0x80 }, { 0x80, 0x800 }, { 0x800, 0x10000 }, { 0x10000, 0x110000 }
    };
    for (const bool inAttribute : { true, false })
        for (const auto& [first, end] : ranges)
        {
            const auto place = inAttribute ? "in an attribute" : "in text";
            const auto text = textOf (first, end);
            if (written (text, inAttribute).getNumBytesAsUTF8() == WrittenSize::ofText (text, inAttribute))
                continue;
            for (auto c = first; c < end; ++c)
            {
                const auto one = juce::String::charToString (c);
                const auto byWriter = written (one, inAttribute);
                const auto counted = WrittenSize::ofText (one, inAttribute);
                ASSERT_EQ (byWriter.getNumBytesAsUTF8(), counted)
                    << "WrittenSize counts " << codePoint (c) << " " << place << " as " << counted
                    << " bytes; the framework's writer gives \"" << byWriter << "\". Change isWrittenPlain (the "
                    << "characters written as they are) or ofCharacter (the references) in src/shared/WrittenSize.cpp.";
            }
            FAIL() << "the characters " << codePoint (first) << " to " << codePoint (end - 1) << " " << place
                   << " are counted otherwise than written, yet each alone agrees";
        }
}

// The declaration and the line ends around the root element, exactly; and the widest form the
// counts assume (every attribute on a line of its own, indented past its tag) holds for a tree
// whose tags break their lines, in both forms.
TEST (FrameworkWriter, WrittenSizeCountsTheDocumentAndItsWidestForm)
{
    const juce::XmlElement empty ("a");
    const auto header = writtenBytes (empty, indented) - writtenBytes (empty, indented.withoutHeader());
    EXPECT_EQ (header, WrittenSize::declarationBytes + 2 * WrittenSize::lineEndBytes)
        << "the framework's writer puts " << header << " bytes before the root element; change declarationBytes or "
        << "lineEndBytes in src/shared/WrittenSize.h";
    const auto afterRoot = writtenBytes (empty, indented.withoutHeader())
                           - writtenBytes (empty, oneLine.withoutHeader());
    EXPECT_EQ (afterRoot, WrittenSize::lineEndBytes)
        << "the framework's writer ends the document with " << afterRoot << " bytes; change lineEndBytes in "
        << "src/shared/WrittenSize.h";

    juce::XmlElement root ("Root");
    auto* parent = &root;
    // Deep, with many attributes that each break their line, so that the indentation is most
    // of what is written.
    for (int depth = 0; depth < 16; ++depth)
    {
        for (int i = 0; i < 8; ++i)
            parent->setAttribute ("attribute" + juce::String (i), juce::String::repeatedString ("\"x&", 30));
        auto* child = parent->createNewChildElement ("Level" + juce::String (depth));
        // After the element: the one-line form cannot write an element that follows text.
        parent->addTextElement ("t<");
        parent = child;
    }
    const auto counted = WrittenSize::documentBytes + WrittenSize::ofElement (root, 0);
    for (const auto& format : { indented, oneLine })
        EXPECT_LE (writtenBytes (root, format), counted)
            << "the framework's writer gives more than WrittenSize counts for a tree; its line breaks or indentation "
            << "changed: change ofTag, ofAttribute or indentPerLevel in src/shared/WrittenSize.cpp";
}

// Numbers of every form the framework writes (scientific and fixed, each at its most digits, the
// extremes, integers), as values of a tree's properties: the longest is StoredStateSize's.
TEST (FrameworkWriter, StoredStateSizeTakesTheLongestNumberTheWriterWrites)
{
    const juce::var numbers[] {
        -DBL_MAX,
        -DBL_MIN,
        -std::numeric_limits<double>::denorm_min(),
        -2.2250738585072014e-308,
        -1.2345678901234567e+300,
        -9.8765432109876543e-5,
        -1.2345678901234567e-5,
        -0.00019999999999999999,
        -0.12345678901234567,
        -987654.32109876543,
        -1.0 / 3.0,
        (double) -std::numeric_limits<float>::max(),
        (double) -std::numeric_limits<float>::denorm_min(),
        (double) -1.17549435e-38f,
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<juce::int64>::min(),
        std::numeric_limits<int>::min(),
    };
    std::size_t longest = 0;
    juce::String longestText;
    for (const auto& number : numbers)
    {
        juce::ValueTree node ("N");
        node.setProperty ("v", number, nullptr);
        const auto text = written (node.createXml()->getStringAttribute ("v"), true);
        if ((std::size_t) text.getNumBytesAsUTF8() > longest)
        {
            longest = text.getNumBytesAsUTF8();
            longestText = text;
        }
    }
    EXPECT_EQ (longest, StoredStateSize::maxNumberBytes)
        << "the longest number the framework writes is \"" << longestText << "\" (" << longest
        << " bytes); set maxNumberBytes in src/params/StoredStateSize.h to that";
}
