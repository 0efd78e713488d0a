#include "ExpectedParameters.h"
#include "Lv2Host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

// A host in a process of its own, for what only shows in a whole process: what it prints (the
// framework reports its assertions on the error stream), how it ends, what several of it do
// at once to one HOME, and what happens when the library goes at exit.
//
//   lv2_child_host chord         plays one chord for a moment on one instance and frees it,
//                                as a host that renders one chord does; in a new HOME the
//                                instance goes while its message thread installs the library
//   lv2_child_host cycles COUNT  makes, plays with automation and frees COUNT instances, one
//                                after another on a thread of its own, none of them on the
//                                framework's message thread, while one more instance lives on;
//                                before each one it removes the library from HOME
//   lv2_child_host describe      reads the description, opens the library and asks it for its
//                                plug-ins without making an instance, as a host's scan does
//
// It exits 0 when everything it did worked; the caller reads its output.

namespace
{
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr double sampleRate = 48000.0;
constexpr int blockFrames = 256;

int fail (const char* why)
{
    std::fprintf (stderr, "lv2_child_host: %s\n", why);
    return 1;
}

fs::path libraryFolder()
{
    const char* home = std::getenv ("HOME");
    return fs::path (home != nullptr ? home : "") / ".config/Kelvorin";
}

std::vector<Lv2Instance::MidiEvent> chord (std::uint8_t status)
{
    return { { 0, { status, 60, 100 } }, { 0, { status, 64, 90 } }, { 0, { status, 67, 80 } } };
}

// Plays blocks for about the given time, moving every continuous parameter in each one: the
// framework's value-tree state then has all of them to copy at every tick of its timer on the
// message thread, which makes each tick as long as a host's busiest.
bool playWithAutomation (Lv2Instance& instance, std::chrono::milliseconds length)
{
    static const auto parameters = [] {
        std::vector<expected::Parameter> continuous;
        for (const auto& p : expected::allParameters())
            if (p.kind == expected::Kind::Float || p.kind == expected::Kind::FloatTransform)
                continuous.push_back (p);
        return continuous;
    }();

    const auto until = std::chrono::steady_clock::now() + length;
    int block = 0;
    do
    {
        for (const auto& p : parameters)
            instance.setParameter (p.id, (float) (block % 2 == 0 ? p.probe : p.defaultValue));
        instance.run (blockFrames, block == 0 ? chord (0x90) : std::vector<Lv2Instance::MidiEvent> {});
        for (const auto& channel : instance.audioOut)
            for (int i = 0; i < blockFrames; ++i)
                if (! std::isfinite (channel[(size_t) i]))
                    return false;
        ++block;
        std::this_thread::sleep_for (1ms);
    } while (std::chrono::steady_clock::now() < until);
    return true;
}

int playOneChord (Lv2World& world)
{
    Lv2Instance instance (world, sampleRate);
    if (! instance.valid())
        return fail ("no instance");

    if (! playWithAutomation (instance, 20ms))
        return fail ("output that is not finite");
    instance.run (blockFrames, chord (0x80));
    return 0;
}

int cycleInstances (Lv2World& world, int count)
{
    // One instance stays for the whole run, as in a session with several tracks: the
    // framework's message thread then runs throughout, ticking while the others go.
    Lv2Instance resident (world, sampleRate);
    if (! resident.valid())
        return fail ("no instance");

    bool ok = true;
    std::thread worker ([&] {
        std::mt19937 random (std::random_device {}());
        std::uniform_int_distribution<int> playMs (5, 40);
        for (int i = 0; i < count && ok; ++i)
        {
            // A library to install keeps the message thread busy while the instance goes.
            std::error_code ignored;
            fs::remove_all (libraryFolder(), ignored);
            Lv2Instance instance (world, sampleRate);
            ok = instance.valid() && playWithAutomation (instance, std::chrono::milliseconds (playMs (random)));
        }
    });
    worker.join();
    return ok ? 0 : fail ("an instance could not be made or played");
}

using DescriptorFunction = const void* (*) (std::uint32_t);

int describeWithoutInstance (Lv2World& world)
{
    LilvNode* name = lilv_plugin_get_name (world.plugin);
    const bool named = name != nullptr && std::string (lilv_node_as_string (name)) == "Quorvane";
    lilv_node_free (name);
    if (! named)
        return fail ("the description names no plug-in \"Quorvane\"");

    char* path = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_library_uri (world.plugin)), nullptr);
    void* library = dlopen (path, RTLD_NOW | RTLD_LOCAL);
    lilv_free (path);
    if (library == nullptr)
        return fail (dlerror());

    auto descriptor = reinterpret_cast<DescriptorFunction> (dlsym (library, "lv2_descriptor"));
    bool found = false;
    if (descriptor != nullptr)
        for (std::uint32_t i = 0; const auto* d = static_cast<const LV2_Descriptor*> (descriptor (i)); ++i)
            found |= std::string (d->URI) == QUORVANE_LV2_URI;
    dlclose (library);
    return found ? 0 : fail ("the library does not offer the plug-in");
}
} // namespace

int main (int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    Lv2World world;
    if (world.plugin == nullptr)
        return fail ("the bundle offers no plug-in");
    if (mode == "chord")
        return playOneChord (world);
    if (mode == "cycles" && argc > 2)
        return cycleInstances (world, std::atoi (argv[2]));
    if (mode == "describe")
        return describeWithoutInstance (world);
    return fail ("usage: lv2_child_host chord | cycles COUNT | describe");
}
