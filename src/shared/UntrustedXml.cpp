#include "shared/UntrustedXml.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UntrustedXml
{
namespace
{
const juce::String truncated { "it is damaged or truncated" };

// The longest numeric character reference: seven decimal or six hexadecimal digits reach
// the last code point.
constexpr int maxDecimalDigits = 7;
constexpr int maxHexDigits = 6;
constexpr long lastCodePoint = 0x10ffff;

// The framework's whitespace in its char form.
bool isSpace (char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Plain ASCII name characters, all of which the framework's reader takes as part of a
// name; anything else in a tag is refused, so that both read the same structure.
bool isNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
}

// One forward pass over the text; the position only ever advances, and open elements are
// only counted, so neither time nor stack grows faster than the text.
class Scanner
{
public:
    Scanner (const char* text, std::size_t size) : pos (text), end (text + size) {}

    juce::String findRefusal()
    {
        if (auto refusal = skipProlog(); refusal.isNotEmpty())
            return refusal;

        int depth = 0;
        do
        {
            if (pos == end)
                return truncated;

            if (*pos == '&')
            {
                if (! skipReference())
                    return "it holds an unknown or malformed character reference";
            }
            else if (*pos != '<')
                ++pos;
            else if (startsWith ("</"))
            {
                if (! skipPast (">"))
                    return truncated;
                --depth;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("-->", 4))
                    return truncated;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast ("]]>", 9))
                    return truncated;
            }
            else if (startsWith ("<?"))
                return "it holds a processing instruction inside an element";
            else
            {
                bool selfClosing = false;
                if (auto refusal = skipStartTag (selfClosing); refusal.isNotEmpty())
                    return refusal;
                if (! selfClosing && ++depth > maxDepth)
                    return "its elements nest deeper than " + juce::String (maxDepth) + " levels";
            }
        } while (depth > 0);

        return {};
    }

private:
    const char* pos;
    const char* const end;
    int elements = 0;
    std::unordered_set<std::string_view> attributeNames;

    bool startsWith (std::string_view prefix) const
    {
        return (std::size_t) (end - pos) >= prefix.size() && std::memcmp (pos, prefix.data(), prefix.size()) == 0;
    }

    // Moves past the first `terminator` found after `offset` bytes; false when there is none.
    bool skipPast (std::string_view terminator, std::size_t offset = 0)
    {
        const std::string_view rest (pos + offset, (std::size_t) (end - pos) - offset);
        const auto found = rest.find (terminator);
        if (found == std::string_view::npos)
            return false;
        pos += offset + found + terminator.size();
        return true;
    }

    void skipSpace()
    {
        while (pos != end && isSpace (*pos))
            ++pos;
    }

    std::string_view readName()
    {
        const auto* start = pos;
        while (pos != end && isNameChar (*pos))
            ++pos;
        return { start, (std::size_t) (pos - start) };
    }

    // Whitespace, comments and processing instructions (the XML declaration among them) up
    // to the root element's "<".
    juce::String skipProlog()
    {
        for (;;)
        {
            skipSpace();
            if (pos == end)
                return "it holds no element";
            if (startsWith ("<?"))
            {
                if (! skipPast ("?>", 2))
                    return truncated;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("-->", 4))
                    return truncated;
            }
            else if (startsWith ("<!DOCTYPE"))
                return "it declares a document type";
            else if (*pos == '<' && end - pos > 1 && isNameChar (pos[1]))
                return {};
            else
                return "it does not start with an element";
        }
    }

    // "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#N;" or "&#xH;" for a code point
    // from 1 to the last. Others would send the framework's reader looking for a
    // declared entity.
    bool skipReference()
    {
        ++pos;
        for (const std::string_view named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (startsWith (named))
            {
                pos += named.size();
                return true;
            }

        if (pos == end || *pos != '#')
            return false;
        ++pos;
        const bool hex = pos != end && (*pos == 'x' || *pos == 'X');
        if (hex)
            ++pos;

        long codePoint = 0;
        int digits = 0;
        for (; pos != end && *pos != ';'; ++pos, ++digits)
        {
            const int value = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *pos);
            if (value < 0 || (! hex && value > 9) || digits == (hex ? maxHexDigits : maxDecimalDigits))
                return false;
            codePoint = codePoint * (hex ? 16 : 10) + value;
        }

        if (pos == end || digits == 0 || codePoint < 1 || codePoint > lastCodePoint)
            return false;
        ++pos;
        return true;
    }

    // From "<" past ">" or "/>": a name, then attributes name="value" or name='value'
    // with names not repeated.
    juce::String skipStartTag (bool& selfClosing)
    {
        ++pos;
        if (readName().empty())
            return "it holds a '<' that starts no tag";
        if (++elements > maxElements)
            return "it holds more than " + juce::String (maxElements) + " elements";

        attributeNames.clear();
        for (;;)
        {
            skipSpace();
            if (pos == end)
                return truncated;
            if (*pos == '>')
            {
                ++pos;
                selfClosing = false;
                return {};
            }
            if (startsWith ("/>"))
            {
                pos += 2;
                selfClosing = true;
                return {};
            }

            const auto name = readName();
            if (name.empty())
                return "a tag holds an unexpected character";
            if (! attributeNames.insert (name).second)
                return "a tag repeats its attribute " + juce::String (std::string (name)).quoted();
            if ((int) attributeNames.size() > maxAttributesPerElement)
                return "a tag holds more than " + juce::String (maxAttributesPerElement) + " attributes";

            skipSpace();
            if (pos == end)
                return truncated;
            if (*pos != '=')
                return "an attribute has no value";
            ++pos;
            skipSpace();
            if (pos == end)
                return truncated;
            const char quote = *pos;
            if (quote != '"' && quote != '\'')
                return "an attribute value is not in quotes";
            ++pos;

            while (pos != end && *pos != quote)
            {
                if (*pos != '&')
                    ++pos;
                else if (! skipReference())
                    return "it holds an unknown or malformed character reference";
            }
            if (pos == end)
                return truncated;
            ++pos;
        }
    }
};

// The bytes up to the first NUL, without a UTF-8 byte order mark.
std::string_view textOf (const void* data, std::size_t size)
{
    if (data == nullptr)
        return {};

    std::string_view text (static_cast<const char*> (data), size);
    text = text.substr (0, text.find ('\0'));
    if (text.size() >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text.data()))
        text.remove_prefix (3);
    return text;
}

Result refuse (const juce::String& why)
{
    return { nullptr, why };
}

Result refuseTooLarge()
{
    return refuse ("it is larger than " + juce::String (maxBytes / (1024 * 1024)) + " MiB");
}

class ScopedDescriptor
{
public:
    explicit ScopedDescriptor (int fd) : descriptor (fd) {}
    ~ScopedDescriptor()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }
    int get() const { return descriptor; }

private:
    const int descriptor;
    JUCE_DECLARE_NON_COPYABLE (ScopedDescriptor)
};
} // namespace

juce::String findRefusal (const char* text, std::size_t size)
{
    return Scanner (text, size).findRefusal();
}

Result parse (const void* data, std::size_t size)
{
    if (size > maxBytes)
        return refuseTooLarge();

    const auto text = textOf (data, size);
    if (text.empty())
        return refuse ("it is empty");
    // UTF-16 fails here too: its byte order marks are no UTF-8.
    if (! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return refuse ("it is not UTF-8 text");

    if (auto refusal = findRefusal (text.data(), text.size()); refusal.isNotEmpty())
        return refuse (refusal);

    juce::XmlDocument document (juce::String::fromUTF8 (text.data(), (int) text.size()));
    if (auto xml = document.getDocumentElement())
        return { std::move (xml), {} };
    return refuse ("it is not well-formed XML (" + document.getLastParseError() + ")");
}

Result parseFile (const juce::File& file)
{
    // Opened without blocking and checked on the open descriptor, so that a pipe or a
    // device put in the file's place cannot hold the caller.
    const ScopedDescriptor fd (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return refuse ("it cannot be opened (" + juce::String (std::strerror (errno)) + ")");

    struct stat info
    {};
    if (::fstat (fd.get(), &info) != 0 || ! S_ISREG (info.st_mode))
        return refuse ("it is not a regular file");
    const auto expected = (std::size_t) info.st_size;
    if (expected > maxBytes)
        return refuseTooLarge();
    if (expected == 0)
        return refuse ("the file is empty");

    // One byte more than expected shows a file that grew since.
    juce::MemoryBlock bytes (expected + 1);
    std::size_t filled = 0;
    while (filled < bytes.getSize())
    {
        const auto got = ::read (fd.get(), static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refuse ("it cannot be read (" + juce::String (std::strerror (errno)) + ")");
        if (got == 0)
            break;
        filled += (std::size_t) got;
    }
    if (filled != expected)
        return refuse ("it changed while it was read");

    return parse (bytes.getData(), filled);
}
} // namespace UntrustedXml
