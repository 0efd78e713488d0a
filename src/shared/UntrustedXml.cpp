#include "shared/UntrustedXml.h"

#include "shared/ByteCount.h"
#include "shared/RegularFile.h"
#include "shared/StorableText.h"
#include "shared/WrittenSize.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <expat.h>

namespace UntrustedXml
{
namespace
{
const juce::String truncated { "it is damaged or truncated" };
const juce::String notWellFormed { "not well-formed" };

constexpr std::string_view replacementReference { "&#xFFFD;" };
// Markup whose content is never a reference, copied from its start to its end as it is.
struct PassedOver
{
    std::string_view start, end;
};
constexpr PassedOver cdataSection { "<![CDATA[", "]]>" };
constexpr PassedOver comment { "<!--", "-->" };
constexpr PassedOver processingInstruction { "<?", "?>" };
constexpr PassedOver passedOver[] { cdataSection, comment, processingInstruction };
// The white space of XML.
constexpr const char* asciiSpace = " \t\n\r";

// The length of the numeric character reference at the start of `text` ("&#" digits ";"
// or "&#x" hex digits ";") when it names no XML character, else 0. The value stops growing
// past the last code point, so that any number of digits is read without overflow.
std::size_t nonCharacterReferenceLength (std::string_view text)
{
    if (text.size() < 2 || text[0] != '&' || text[1] != '#')
        return 0;
    const bool hex = text.size() > 2 && text[2] == 'x';
    const std::size_t firstDigit = hex ? 3 : 2;
    auto digit = firstDigit;
    constexpr auto pastLastCodePoint = (std::uint32_t) StorableText::lastCodePoint + 1;
    std::uint32_t value = 0;
    for (; digit < text.size(); ++digit)
    {
        const auto digitValue = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[digit]);
        if (digitValue < 0 || (! hex && digitValue > 9))
            break;
        value = juce::jmin (value * (hex ? 16u : 10u) + (std::uint32_t) digitValue, pastLastCodePoint);
    }
    const bool complete = digit > firstDigit && digit < text.size() && text[digit] == ';';
    // The characters XML 1.0 allows are those a stored text may hold.
    return complete && ! StorableText::isStorable ((juce::juce_wchar) value) ? digit + 1 : 0;
}

// Where a text made from another one by replacing pieces of it has the lengths changed: a
// place in the text made is mapped back to the place in the original it came from. Places
// are only ever asked for between replaced pieces.
class LengthShifts
{
public:
    // A replacement ends at `madeEnd` in the text made and at `originalEnd` in the original.
    void noteReplacement (std::size_t madeEnd, std::size_t originalEnd)
    {
        shifts.push_back ({ madeEnd, (std::ptrdiff_t) madeEnd - (std::ptrdiff_t) originalEnd });
    }

    std::size_t original (std::size_t made) const
    {
        // The last replacement that ends at or before the place.
        const auto after = std::upper_bound (
            shifts.begin(), shifts.end(), made,
            [] (std::size_t place, const Shift& shift) { return place < shift.madeEnd; });
        return after == shifts.begin() ? made : (std::size_t) ((std::ptrdiff_t) made - std::prev (after)->ahead);
    }

private:
    struct Shift
    {
        std::size_t madeEnd;
        std::ptrdiff_t ahead;
    };
    std::vector<Shift> shifts;
};

// The markup at the start of `text` that is passed over whole: up to its end, or to the end
// of `text` when it has none (expat then says it is cut short). Empty where none starts.
std::string_view passedOverAt (std::string_view text)
{
    for (const auto& markup : passedOver)
        if (text.substr (0, markup.start.size()) == markup.start)
        {
            const auto end = text.find (markup.end, markup.start.size());
            return text.substr (0, end == std::string_view::npos ? text.size() : end + markup.end.size());
        }
    return {};
}

// The framework's writer puts every character of a string that is not plain ASCII into a
// numeric reference: control characters, and code points that do not exist (lone
// surrogates, values past U+10FFFF from its lax UTF-8 decoder) among them. Expat keeps to
// XML 1.0 and refuses references to those, which would lose every state saved with one.
// So before expat sees the text, such references, and only they, become U+FFFD's. A
// reference is a token of its own wherever it stands, and its replacement is one of the
// same kind, so no structure changes; CDATA sections, where it would be plain text, and
// comments and processing instructions, where it is no reference either, are copied as they
// are: a "<![CDATA[" inside a comment starts nothing. One pass, each byte looked at a bounded
// number of times.
// Where the replacements change the length of the text (a reference is 4 bytes or more,
// its replacement 8), each is noted in `shifts`, when given, to find the bytes the text
// came from.
std::string withNonCharacterReferencesReplaced (std::string_view text, LengthShifts* shifts = nullptr)
{
    std::string out;
    out.reserve (text.size());
    std::size_t pos = 0;
    while (pos < text.size())
    {
        const auto next = text.find_first_of ("&<", pos);
        if (next == std::string_view::npos)
            break;
        out.append (text.substr (pos, next - pos));
        pos = next;

        const auto rest = text.substr (pos);
        if (const auto section = passedOverAt (rest); ! section.empty())
        {
            out.append (section);
            pos += section.size();
        }
        else if (const auto length = nonCharacterReferenceLength (rest); length > 0)
        {
            out.append (replacementReference);
            pos += length;
            if (shifts != nullptr)
                shifts->noteReplacement (out.size(), pos);
        }
        else
            out += text[pos++];
    }
    out.append (text.substr (pos));
    return out;
}

struct ParserDeleter
{
    void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
};

// The levels an outline reads: the root and its children.
constexpr std::size_t outlineLevels = 2;

// Builds the tree from expat's callbacks. Open elements wait on a stack with their
// children, which are linked in when the element closes: the framework's own appends walk
// the list of children each time. Every limit is counted as the callbacks come, and the
// first one broken stops the parser. For an outline, what the children of the root hold is
// passed over and only the bytes it spans are kept.
class TreeBuilder
{
public:
    // An outline reads at most maxEntries children of the root.
    TreeBuilder (std::size_t writtenLimit, Text betweenElements, bool outline, int maxEntries = 0)
        : parser (XML_ParserCreate ("UTF-8")),
          maxWritten (writtenLimit),
          maxEntriesRead (maxEntries),
          keepsText (betweenElements == Text::kept),
          readsOutline (outline)
    {
        if (parser == nullptr)
            return;
        XML_SetUserData (parser.get(), this);
        XML_SetElementHandler (parser.get(), onStart, onEnd);
        XML_SetCharacterDataHandler (parser.get(), onText);
        XML_SetStartCdataSectionHandler (parser.get(), onCdata);
        XML_SetProcessingInstructionHandler (parser.get(), onInstruction);
        XML_SetStartDoctypeDeclHandler (parser.get(), onDoctype);
    }

    // The children of an outline's root, once read, as bytes of the original of the text
    // read: the text it was made from with the lengths changed as `shifts` say.
    std::vector<Outline::Entry> takeEntries (std::string_view original, const LengthShifts& shifts)
    {
        std::vector<Outline::Entry> children;
        children.reserve (spans.size());
        const auto piece = [&] (std::size_t from, std::size_t to) {
            const auto start = shifts.original (from);
            return std::string (original.substr (start, shifts.original (to) - start));
        };
        for (const auto& span : spans)
            children.push_back (
                { piece (span.contentStart, span.contentEnd), piece (span.start, span.end), span.holdsContent });
        return children;
    }

    Result read (std::string_view whole)
    {
        if (parser == nullptr)
            return { nullptr, "there is not enough memory to read it" };

        XML_Parse (parser.get(), whole.data(), (int) whole.size(), XML_TRUE);
        if (refusal.isNotEmpty())
            return { nullptr, refusal };
        if (root != nullptr)
            return { std::move (root), {} };

        const auto code = XML_GetErrorCode (parser.get());
        if (code == XML_ERROR_NO_ELEMENTS && elements == 0)
            return { nullptr, "it holds no element" };
        // What expat says where the text ends before the document does.
        if (code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN || code == XML_ERROR_PARTIAL_CHAR
            || code == XML_ERROR_UNCLOSED_CDATA_SECTION || code == XML_ERROR_NONE)
            return { nullptr, truncated };
        // "not well-formed (invalid token)" says the first part twice.
        auto why = juce::String (XML_ErrorString (code));
        if (why.startsWith (notWellFormed + " (") && why.endsWithChar (')'))
            why = why.substring (notWellFormed.length() + 2).dropLastCharacters (1);
        return { nullptr, "it is not well-formed XML (line "
                              + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser.get())) + ": " + why + ")" };
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser;
    const std::size_t maxWritten;
    const int maxEntriesRead;
    const bool keepsText;
    const bool readsOutline;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string text; // since the last tag
    bool textHoldsCdata = false; // a CDATA section since the last tag, already counted
    juce::String refusal;
    bool stopped = false;
    int elements = 0;
    int entries = 0;
    int textNodes = 0;
    std::size_t written = 0;
    // In an outline: where each child of the root lies in the text read, and what it holds;
    // the last one is open while the content of one is passed over, with the number of
    // elements inside it that are open.
    struct Span
    {
        std::size_t start = 0, contentStart = 0, contentEnd = 0, end = 0;
        bool holdsContent = false;
    };
    std::vector<Span> spans;
    int levelsPassedOver = 0;

    static TreeBuilder& of (void* self) { return *static_cast<TreeBuilder*> (self); }

    // Expat may still deliver a callback or two after the stop.
    void stop()
    {
        stopped = true;
        XML_StopParser (parser.get(), XML_FALSE);
    }

    void refuse (const juce::String& why)
    {
        refusal = why;
        stop();
    }

    // Counts what the writer would give for what is kept; false once that is too much.
    bool keep (std::size_t writtenBytes)
    {
        written += writtenBytes;
        if (written <= maxWritten)
            return true;
        refuse ("it would be written back larger than " + describeByteCount (maxWritten));
        return false;
    }

    // Inside a child of the root of an outline, where nothing is read.
    bool isPassingOver() const noexcept
    {
        return readsOutline && (levelsPassedOver > 0 || open.size() == outlineLevels);
    }

    std::size_t currentByteIndex() const
    {
        return (std::size_t) juce::jmax ((XML_Index) 0, XML_GetCurrentByteIndex (parser.get()));
    }

    bool countTextNode()
    {
        if (++textNodes <= maxTextNodes)
            return true;
        refuse ("it holds more than " + juce::String (maxTextNodes) + " pieces of text");
        return false;
    }

    // The text since the last tag becomes a text element unless it is only whitespace, as
    // the framework's reader has it, or the caller keeps no text. It counts as one piece with
    // the CDATA sections in it, which were counted as they came.
    void endText()
    {
        const bool onlyAsciiSpace = text.find_first_not_of (asciiSpace) == std::string::npos;
        auto content = onlyAsciiSpace ? juce::String() : juce::String::fromUTF8 (text.data(), (int) text.size());
        text.clear();
        const bool counted = std::exchange (textHoldsCdata, false);
        if (! content.containsNonWhitespaceChars() || (! counted && ! countTextNode()) || ! keepsText
            || ! keep (WrittenSize::ofText (content, false)))
            return;
        open.back().children.push_back (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (content)));
    }

    static void XMLCALL onStart (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        auto& builder = of (self);
        if (builder.stopped)
            return;
        if (builder.isPassingOver())
        {
            ++builder.levelsPassedOver;
            builder.spans.back().holdsContent = true;
            return;
        }
        if (! builder.open.empty())
            builder.endText();
        if (builder.stopped)
            return;
        if ((int) builder.open.size() == maxDepth)
            return builder.refuse ("its elements nest deeper than " + juce::String (maxDepth) + " levels");
        if (++builder.elements > maxElements)
            return builder.refuse ("it holds more than " + juce::String (maxElements) + " elements");
        if (builder.readsOutline && builder.open.size() == 1 && ++builder.entries > builder.maxEntriesRead)
            return builder.refuse ("it holds more than " + juce::String (builder.maxEntriesRead) + " entries");

        int count = 0;
        while (attributes[2 * count] != nullptr)
            ++count;
        if (count > maxAttributesPerElement)
            return builder.refuse ("it has a tag with more than " + juce::String (maxAttributesPerElement) + " attributes");

        const auto depth = (int) builder.open.size();
        const auto nameBytes = std::strlen (name);
        if ((depth == 0 && ! builder.keep (WrittenSize::documentBytes))
            || ! builder.keep (WrittenSize::ofTag (nameBytes, depth)))
            return;
        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        // Expat has refused repeated names, so each one lands at the end, in order.
        for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
        {
            auto value = juce::String::fromUTF8 (attribute[1]);
            if (! builder.keep (WrittenSize::ofAttribute (nameBytes, depth, std::strlen (attribute[0]),
                                                          WrittenSize::ofText (value, true))))
                return;
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attribute[0])), std::move (value));
        }
        builder.open.push_back ({ std::move (element), {} });
        if (builder.isPassingOver())
        {
            const auto start = builder.currentByteIndex();
            builder.spans.push_back ({ start, start + (std::size_t) XML_GetCurrentByteCount (builder.parser.get()) });
        }
    }

    static void XMLCALL onEnd (void* self, const XML_Char*)
    {
        auto& builder = of (self);
        if (builder.stopped)
            return;
        if (builder.levelsPassedOver > 0)
        {
            --builder.levelsPassedOver;
            return;
        }
        if (builder.isPassingOver())
        {
            // An empty element's end comes with its start tag, before where its content would
            // begin, and as no bytes of its own.
            auto& span = builder.spans.back();
            span.contentEnd = juce::jmax (builder.currentByteIndex(), span.contentStart);
            span.end = juce::jmax (span.contentEnd + (std::size_t) XML_GetCurrentByteCount (builder.parser.get()),
                                   span.contentStart);
        }
        else
            builder.endText();
        if (builder.stopped)
            return;

        auto closing = std::move (builder.open.back());
        builder.open.pop_back();
        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        if (! builder.open.empty())
        {
            builder.open.back().children.push_back (std::move (closing.element));
            return;
        }
        // What follows the root element is not read.
        builder.root = std::move (closing.element);
        builder.stop();
    }

    static void XMLCALL onText (void* self, const XML_Char* characters, int length)
    {
        auto& builder = of (self);
        if (builder.stopped)
            return;
        if (! builder.isPassingOver())
            builder.text.append (characters, (std::size_t) length);
        else if (std::string_view (characters, (std::size_t) length).find_first_not_of (asciiSpace)
                 != std::string_view::npos)
            builder.spans.back().holdsContent = true;
    }

    static void XMLCALL onCdata (void* self)
    {
        auto& builder = of (self);
        if (builder.stopped)
            return;
        // The framework's reader makes a text element of any CDATA section, an empty one too.
        if (builder.isPassingOver())
            builder.spans.back().holdsContent = true;
        else if (builder.countTextNode())
            builder.textHoldsCdata = true;
    }

    static void XMLCALL onInstruction (void* self, const XML_Char*, const XML_Char*)
    {
        auto& builder = of (self);
        if (! builder.stopped && ! builder.open.empty() && ! builder.isPassingOver())
            builder.refuse ("it holds a processing instruction inside an element");
    }

    static void XMLCALL onDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        auto& builder = of (self);
        if (! builder.stopped)
            builder.refuse ("it declares a document type");
    }
};

// The bytes up to the first NUL.
std::string_view textOf (const void* data, std::size_t size)
{
    if (data == nullptr)
        return {};

    const std::string_view bytes (static_cast<const char*> (data), size);
    return bytes.substr (0, bytes.find ('\0'));
}

Result refuse (const juce::String& why)
{
    return { nullptr, why };
}

// The document's text: the bytes up to a NUL that ends them, after a UTF-8 byte order mark;
// or why they are none to read.
struct DocumentText
{
    std::string_view text;
    juce::String refusal;
};

DocumentText documentText (const void* data, std::size_t size, std::size_t cap)
{
    // The cap counts the text up to a NUL that ends it, as a file's size counts a file:
    // a state's closing NUL is no part of it. Only one byte past the cap is looked at.
    auto text = textOf (data, juce::jmin (size, cap + 1));
    if (text.size() > cap)
        return { {}, RegularFile::tooLarge (cap) };
    if (text.size() >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text.data()))
        text.remove_prefix (3);
    if (text.empty())
        return { {}, "it is empty" };
    // Expat would read text behind a UTF-16 byte order mark, and report the NUL that ended
    // it here as a truncation.
    if (text.size() >= 2 && (text.substr (0, 2) == "\xff\xfe" || text.substr (0, 2) == "\xfe\xff"))
        return { {}, "it is not UTF-8 text" };
    return { text, {} };
}
} // namespace

Result parse (const void* data, std::size_t size, Text text)
{
    const auto document = documentText (data, size, maxBytes);
    if (document.refusal.isNotEmpty())
        return refuse (document.refusal);
    return TreeBuilder (maxWrittenBytes, text, false).read (withNonCharacterReferencesReplaced (document.text));
}

Outline parseOutline (const void* data, std::size_t size, std::size_t maxBytesOfOutline, int maxEntries)
{
    const auto document = documentText (data, size, maxBytesOfOutline);
    if (document.refusal.isNotEmpty())
        return { nullptr, {}, document.refusal };

    // The entries are handed over as the bytes they were, which their own reading takes as
    // parse does, so that what is kept of one is what the document held.
    LengthShifts shifts;
    const auto text = withNonCharacterReferencesReplaced (document.text, &shifts);
    TreeBuilder builder (std::numeric_limits<std::size_t>::max(), Text::kept, true, maxEntries);
    auto read = builder.read (text);
    if (read.xml == nullptr)
        return { nullptr, {}, read.error };
    return { std::move (read.xml), builder.takeEntries (document.text, shifts), {} };
}

Result parseFile (const juce::File& file, Text text)
{
    juce::MemoryBlock bytes;
    if (const auto read = RegularFile::read (file, maxBytes, bytes); read.failed())
        return refuse (read.getErrorMessage());
    if (bytes.isEmpty())
        return refuse ("the file is empty");

    return parse (bytes.getData(), bytes.getSize(), text);
}
} // namespace UntrustedXml
