#include "TrustedXml.h"
#include "XmlReadBack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A fixed set of mutated presets and states through the reader, the same every run: each
// one ends quickly, and whatever is read comes back unchanged from the program's writing.
// The libFuzzer target in tests/fuzz runs the same check over as many inputs as asked.
namespace
{
constexpr int inputs = 3000;
constexpr std::uint64_t seed = 0x5175'6f72'7661'6e65;
constexpr int maxMutationsPerInput = 8;
// Mutated inputs stay far below the reader's cap, so that what is written of them does too.
constexpr std::size_t maxInputBytes = 64 * 1024;
// One read, two writes and two reads of a preset take about a millisecond; the bound leaves
// room for a loaded machine and a sanitizer build, not for a read that is not linear.
constexpr auto perInputLimit = std::chrono::seconds (1);

// Pieces that reach the reader's corners: references it replaces and ones it keeps,
// overlong and out-of-range UTF-8, markup of every kind.
const std::vector<std::string> tokens {
    "<", ">", "/>", "</a>", "<a>", "\"", "'", "=", "&", ";", "&amp;", "&lt;", "&#1;", "&#13;", "&#x9;",
    "&#1114112;", "&#55296;", "&#xFFFE;", "&#233;", "&#x1F600;", "&e;", "<![CDATA[", "]]>", "<!--", "-->",
    "<?x?>", "<!DOCTYPE a>", "\xc0\xbc", "\xe0\x80\xbc", "\xf0\x80\x80\xbc", "\xc0\xbc?x?>t", "\xe0\x80\xbc?x?>t",
    "\xf0\x80\x80\xbc?x?>t", "\xf4\x90\x80\x80", "\xed\xa0\x80",
    "\xef\xbf\xbe", "\xc3\xa9", "\r", "\r\n", "\t", " ", std::string (1, '\0'), "t",
};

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

std::string mutated (std::string text, const std::vector<std::string>& seeds, Random& random)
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
                text.insert (at, tokens[random.below (tokens.size())]);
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
    if (text.size() > maxInputBytes)
        text.resize (maxInputBytes);
    return text;
}
} // namespace

TEST (UntrustedXmlFuzz, EveryMutatedPresetEndsQuicklyAndWhatIsReadComesBackUnchanged)
{
    std::vector<std::string> seeds;
    for (const auto& document : trustedXmlDocuments())
        seeds.emplace_back (static_cast<const char*> (document.bytes.getData()), document.bytes.getSize());
    ASSERT_GT (seeds.size(), 1u);

    Random random (seed);
    int read = 0;
    for (int i = 0; i < inputs; ++i)
    {
        const auto input = mutated (seeds[random.below (seeds.size())], seeds, random);
        const auto start = std::chrono::steady_clock::now();
        const auto fault = XmlReadBack::check (input.data(), input.size());
        const auto took = std::chrono::steady_clock::now() - start;

        ASSERT_TRUE (fault.isEmpty()) << "input " << i << ": " << fault;
        ASSERT_LT (took, perInputLimit) << "input " << i;
        read += UntrustedXml::parse (input.data(), input.size()).xml != nullptr ? 1 : 0;
    }
    // Neither all refused nor all read: the mutations reach both sides.
    EXPECT_GT (read, inputs / 20);
    EXPECT_LT (read, inputs - inputs / 20);
}
