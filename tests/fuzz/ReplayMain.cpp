#include "Mutations.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stdlib.h>

// A libFuzzer target's entry point run without libFuzzer, so that every test build compiles
// the targets with its own sanitizers and runs them briefly: the target's own seeds (which
// its initialiser writes into a temporary folder) and those named, each as it is, then
// mutations of them up to a fixed number of inputs, the same on every run. scripts/fuzz.sh
// builds the real fuzzer for long runs.
//   replay INPUTS [SEED_FILE...]
// A fault stops the run, as it stops libFuzzer; the input that made it is then in
// replay-fault-input in the working folder (each input is written there before it runs, and
// the file is removed after a run without a fault).
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
constexpr std::uint64_t mutationSeed = 0x7265'706c'6179'2121;
// Room for a seed and what the mutations add to it, well below the targets' caps.
constexpr std::size_t maxInputBytes = 256 * 1024;
const char* const faultInputName = "replay-fault-input";

void run (const std::string& input)
{
    if (auto* file = std::fopen (faultInputName, "wb"))
    {
        std::fwrite (input.data(), 1, input.size(), file);
        std::fclose (file);
    }
    LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (input.data()), input.size());
}

std::vector<std::string> seedsIn (const juce::Array<juce::File>& files)
{
    std::vector<std::string> seeds;
    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        if (file.loadFileAsData (bytes))
            seeds.emplace_back (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }
    return seeds;
}
} // namespace

int main (int argc, char** argv)
{
    const auto inputs = argc > 1 ? (std::size_t) std::atoll (argv[1]) : 0;
    if (inputs == 0)
    {
        std::fprintf (stderr, "usage: %s INPUTS [SEED_FILE...]\n", argv[0]);
        return EXIT_FAILURE;
    }

    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    ::setenv ("QUORVANE_FUZZ_SEED_DIR", folder.getFile().getFullPathName().toRawUTF8(), 1);
    LLVMFuzzerInitialize (&argc, &argv);

    auto files = folder.getFile().findChildFiles (juce::File::findFiles, false);
    for (int i = 2; i < argc; ++i)
        files.add (juce::File (juce::String::fromUTF8 (argv[i])));
    files.sort();
    const auto seeds = seedsIn (files);
    folder.getFile().deleteRecursively();
    if (seeds.empty())
    {
        std::fprintf (stderr, "no seeds\n");
        return EXIT_FAILURE;
    }

    Mutations::Random random (mutationSeed);
    std::size_t ran = 0;
    for (; ran < seeds.size() && ran < inputs; ++ran)
        run (seeds[ran]);
    for (; ran < inputs; ++ran)
        run (Mutations::mutated (seeds[random.below (seeds.size())], seeds, random, maxInputBytes));

    std::remove (faultInputName);
    std::printf ("%zu inputs, %zu of them seeds, no fault\n", ran, std::min (ran, seeds.size()));
    return EXIT_SUCCESS;
}
