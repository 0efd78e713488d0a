#include "shared/StorableText.h"

#include "shared/StrictUtf8.h"

#include <cstring>
#include <string>

namespace
{
constexpr juce::juce_wchar replacementCharacter = 0xfffd;

void appendUtf8 (std::string& out, juce::juce_wchar c)
{
    char bytes[4];
    const auto length = juce::CharPointer_UTF8::getBytesRequiredFor (c);
    juce::CharPointer_UTF8 (bytes).write (c);
    out.append (bytes, length);
}
} // namespace

bool StorableText::isStorable (juce::juce_wchar c) noexcept
{
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0xd800) || (c > 0xdfff && c < 0xfffe)
           || (c >= 0x10000 && c <= lastCodePoint);
}

juce::String StorableText::clean (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (text.toRawUTF8());
    // The bytes as they are: the framework counts them by its lenient decoding.
    const auto size = std::strlen (text.toRawUTF8());

    std::string out;
    bool changed = false;
    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];
        auto c = (juce::juce_wchar) lead;
        size_t length = 1;
        bool valid = true;
        if (lead >= 0x80)
        {
            // A sequence broken off counts as one replaced character up to the byte that
            // broke it, which starts the next.
            const auto expected = StrictUtf8::leadByte (lead);
            valid = expected.continuations > 0;
            c = (juce::juce_wchar) (lead & (0x3f >> expected.continuations));
            for (int k = 1; valid && k <= expected.continuations; ++k)
            {
                const auto next = i + (size_t) k < size ? bytes[i + (size_t) k] : 0;
                valid = next >= (k == 1 ? expected.low : 0x80) && next <= (k == 1 ? expected.high : 0xbf);
                if (valid)
                {
                    c = (c << 6) | (next & 0x3f);
                    ++length;
                }
            }
        }

        // Only text that needs a change is copied, from its first change on.
        if (! valid || ! isStorable (c))
        {
            if (! changed)
                out.assign (reinterpret_cast<const char*> (bytes), i);
            c = replacementCharacter;
            changed = true;
        }
        if (changed)
            appendUtf8 (out, c);
        i += length;
    }

    return changed ? juce::String::fromUTF8 (out.data(), (int) out.size()) : text;
}

void StorableText::cleanTree (juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree.getProperty (name);
        if (value.isString())
        {
            const auto text = value.toString();
            const auto cleaned = clean (text);
            // Compared by bytes: the framework's comparison decodes as leniently as its reader.
            if (std::strcmp (cleaned.toRawUTF8(), text.toRawUTF8()) != 0)
                tree.setProperty (name, cleaned, nullptr);
        }
    }

    for (auto child : tree)
        cleanTree (child);
}
