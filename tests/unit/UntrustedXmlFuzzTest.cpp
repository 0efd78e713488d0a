#include "Mutations.h"
#include "ThreadCpuTime.h"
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
// Well above the largest seed, and quick to read.
constexpr std::size_t maxInputBytes = 64 * 1024;
// One read, two writes and two reads of a preset cost their thread about a millisecond; the
// budget leaves room for a sanitizer build, not for a read that is not linear.
const auto perInputBudget = ThreadCpuTime::budget (std::chrono::seconds (1));
} // namespace

TEST (UntrustedXmlFuzz, EveryMutatedPresetEndsQuicklyAndWhatIsReadComesBackUnchanged)
{
    std::vector<std::string> seeds;
    for (const auto& document : trustedXmlDocuments())
        seeds.emplace_back (static_cast<const char*> (document.bytes.getData()), document.bytes.getSize());
    ASSERT_GT (seeds.size(), 1u);

    Mutations::Random random (seed);
    int read = 0;
    for (int i = 0; i < inputs; ++i)
    {
        const auto input = Mutations::mutated (seeds[random.below (seeds.size())], seeds, random, maxInputBytes);
        juce::String fault;
        const auto cost = ThreadCpuTime::of ([&] { fault = XmlReadBack::check (input.data(), input.size()); });

        ASSERT_TRUE (fault.isEmpty()) << "input " << i << ": " << fault;
        ASSERT_LT (cost, perInputBudget) << "input " << i;
        read += UntrustedXml::parse (input.data(), input.size(), UntrustedXml::Text::kept).xml != nullptr ? 1 : 0;
    }
    // Neither all refused nor all read: the mutations reach both sides.
    EXPECT_GT (read, inputs / 20);
    EXPECT_LT (read, inputs - inputs / 20);
}
