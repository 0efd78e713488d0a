#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

// Cheap mutations of real inputs, the same on every run and every platform: a changed byte,
// an inserted piece that reaches the XML reader's corners (references it replaces and ones it
// keeps, overlong and out-of-range UTF-8, markup of every kind), a piece cut out or repeated,
// a piece of another seed, a cut end. Shared by the reader's fuzz test and the fuzz targets'
// replay driver.
namespace Mutations
{
inline const std::vector<std::string>& tokens()
{
    static const std::vector<std::string> all {
        "<", ">", "/>", "</a>", "<a>", "\"", "'", "=", "&", ";", "&amp;", "&lt;", "&#1;", "&#13;", "&#x9;",
        "&#1114112;", "&#55296;", "&#xFFFE;", "&#233;", "&#x1F600;", "&e;", "<![CDATA[", "]]>", "<!--", "-->",
        "<?x?>", "<!DOCTYPE a>", "\xc0\xbc", "\xe0\x80\xbc", "\xf0\x80\x80\xbc", "\xc0\xbc?x?>t", "\xe0\x80\xbc?x?>t",
        "\xf0\x80\x80\xbc?x?>t", "\xf4\x90\x80\x80", "\xed\xa0\x80",
        "\xef\xbf\xbe", "\xc3\xa9", "\r", "\r\n", "\t", " ", std::string (1, '\0'), "t",
    };
    return all;
}

// xorshift64*: the same numbers on every platform.
class Random
{
public:
    explicit Random (std::uint64_t start) : state (start) {}

    std::size_t below (std::size_t bound)
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return (std::size_t) ((state * 0x2545f4914f6cdd1dull) >> 32) % juce::jmax (bound, (std::size_t) 1);
    }

private:
    std::uint64_t state;
};

constexpr std::size_t maxMutationsPerInput = 8;

// `text` changed in one to maxMutationsPerInput places, cut to maxBytes.
inline std::string mutated (std::string text, const std::vector<std::string>& seeds, Random& random,
                            std::size_t maxBytes)
{
    const auto mutations = 1 + random.below (maxMutationsPerInput);
    for (std::size_t i = 0; i < mutations; ++i)
    {
        const auto at = random.below (text.size() + 1);
        const auto length = juce::jmin (random.below (64), text.size() - at);
        switch (random.below (6))
        {
            case 0: // one byte changed
                if (at < text.size())
                    text[at] = (char) random.below (256);
                break;
            case 1:
                text.insert (at, tokens()[random.below (tokens().size())]);
                break;
            case 2:
                text.erase (at, length);
                break;
            case 3: // a piece repeated
                for (auto times = random.below (16); times > 0; --times)
                    text.insert (at, text.substr (at, length));
                break;
            case 4: // a piece of another seed
            {
                const auto& other = seeds[random.below (seeds.size())];
                const auto from = random.below (other.size());
                text.insert (at, other.substr (from, random.below (256)));
                break;
            }
            default:
                text.resize (at);
                break;
        }
    }
    if (text.size() > maxBytes)
        text.resize (maxBytes);
    return text;
}
} // namespace Mutations
