#include "ExpectedParameters.h"
#include "HangLimit.h"
#include "Lv2Host.h"
#include "ParentWindow.h"
#include "ThreadAllocations.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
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
//   lv2_child_host pauses COUNT  makes COUNT instances one after another on a thread of its own
//                                while one more instance lives on and its timers tick; each is
//                                held up once while it is made, for longer than the framework's
//                                timers wait, at its own point of the making, the points spread
//                                evenly over it
//   lv2_child_host editor        opens the editor of one instance in a window of the X display
//                                and, with this thread the host's GUI thread, makes, plays and
//                                frees another instance on a worker thread while this one waits
//                                for the worker without calling the editor's idle, three times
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
// How long an instance plays when it only has to show that it works.
constexpr auto briefPlay = 20ms;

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

    if (! playWithAutomation (instance, briefPlay))
        return fail ("output that is not finite");
    instance.run (blockFrames, chord (0x80));
    return 0;
}

// Runs the work on a thread of its own while one more instance stays for the whole run, as in
// a session with several tracks: the framework's message thread then runs throughout,
// ticking its timers. The work says whether every instance it made could be made and played.
int besideAResidentInstance (Lv2World& world, const std::function<bool()>& work)
{
    Lv2Instance resident (world, sampleRate);
    if (! resident.valid())
        return fail ("no instance");

    bool ok = false;
    std::thread worker ([&] { ok = work(); });
    worker.join();
    return ok ? 0 : fail ("an instance could not be made or played");
}

int cycleInstances (Lv2World& world, int count)
{
    return besideAResidentInstance (world, [&] {
        std::mt19937 random (std::random_device {}());
        std::uniform_int_distribution<int> playMs (5, 40);
        bool ok = true;
        for (int i = 0; i < count && ok; ++i)
        {
            // A library to install keeps the message thread busy while the instance goes.
            std::error_code ignored;
            fs::remove_all (libraryFolder(), ignored);
            Lv2Instance instance (world, sampleRate);
            ok = instance.valid() && playWithAutomation (instance, std::chrono::milliseconds (playMs (random)));
        }
        return ok;
    });
}

// The framework's timers tick first this long after they start, at the latest: an instance
// held up for longer while it is made meets the ticks of every timer it has started by then.
constexpr auto timersFirstTickWithin = 100ms;
constexpr auto pauseWhileMaking = timersFirstTickWithin + 50ms;

int makeWithPauses (Lv2World& world, int count)
{
    return besideAResidentInstance (world, [&] {
        long makingAllocations = 0;
        {
            ThreadAllocations::Window window;
            Lv2Instance first (world, sampleRate);
            makingAllocations = window.counts().allocations;
            if (! first.valid())
                return false;
        }
        bool ok = true;
        for (int i = 0; i < count && ok; ++i)
        {
            ThreadAllocations::Window window;
            window.pauseAt (makingAllocations * (2 * i + 1) / (2 * count), pauseWhileMaking);
            Lv2Instance instance (world, sampleRate);
            ok = instance.valid() && playWithAutomation (instance, briefPlay);
        }
        return ok;
    });
}

using UiDescriptorFunction = const LV2UI_Descriptor* (*) (std::uint32_t);

// The plug-in's editor of one instance, embedded into a window of the host's, as a host that
// drives it through the idle interface opens it (on the thread that makes this object).
class Lv2Editor
{
public:
    Lv2Editor (Lv2World& world, Lv2Instance& instance, void* parent)
    {
        LilvUIs* uis = lilv_plugin_get_uis (world.plugin); // the one editor
        const LilvUI* ui = lilv_uis_size (uis) == 1 ? lilv_uis_get (uis, lilv_uis_begin (uis)) : nullptr;
        if (ui == nullptr)
        {
            lilv_uis_free (uis);
            return;
        }

        char* binary = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr);
        char* bundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (ui)), nullptr);
        const std::string uri = lilv_node_as_uri (lilv_ui_get_uri (ui));
        library = dlopen (binary, RTLD_NOW | RTLD_LOCAL);
        auto get = library != nullptr ? reinterpret_cast<UiDescriptorFunction> (dlsym (library, "lv2ui_descriptor"))
                                      : nullptr;
        for (std::uint32_t i = 0; get != nullptr && get (i) != nullptr; ++i)
            if (uri == get (i)->URI)
                descriptor = get (i);

        if (descriptor != nullptr)
        {
            instanceAccess = { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (instance.instance) };
            parentFeature = { LV2_UI__parent, parent };
            idleFeature = { LV2_UI__idleInterface, nullptr };
            const LV2_Feature* features[] { &instance.mapFeature, &instanceAccess, &parentFeature, &idleFeature,
                                            nullptr };
            LV2UI_Widget widget = nullptr;
            handle = descriptor->instantiate (
                descriptor, QUORVANE_LV2_URI, bundle, [] (auto...) {}, nullptr, &widget, features);
            if (handle != nullptr && descriptor->extension_data != nullptr)
                idleInterface = static_cast<const LV2UI_Idle_Interface*> (
                    descriptor->extension_data (LV2_UI__idleInterface));
        }
        lilv_free (binary);
        lilv_free (bundle);
        lilv_uis_free (uis);
    }

    ~Lv2Editor()
    {
        if (handle != nullptr)
            descriptor->cleanup (handle);
        if (library != nullptr)
            dlclose (library);
    }

    bool valid() const { return handle != nullptr && idleInterface != nullptr; }

    // The host's GUI thread hands the editor a turn, in which the framework runs its messages.
    void idle() { idleInterface->idle (handle); }

private:
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2_Feature instanceAccess {}, parentFeature {}, idleFeature {};
};

// A host's GUI loop calls the editor's idle some 60 times a second.
constexpr auto idleInterval = 16ms;

void idleFor (Lv2Editor& editor, std::chrono::milliseconds length)
{
    const auto until = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < until)
    {
        editor.idle();
        std::this_thread::sleep_for (idleInterval);
    }
}

constexpr int hostWindowWidth = 1280, hostWindowHeight = 800;
// How long the editor runs in the idle calls before each round.
constexpr auto editorRunsFor = 300ms;
constexpr int workerRounds = 3;
// Far longer than making, playing and freeing an instance takes on a loaded machine.
constexpr auto workerJoinLimit = hangLimit;

int workBesideAnOpenEditor (Lv2World& world)
{
    ParentWindow window (hostWindowWidth, hostWindowHeight);
    if (! window.isOpen())
        return fail ("no X display");
    Lv2Instance shown (world, sampleRate);
    if (! shown.valid())
        return fail ("no instance");
    Lv2Editor editor (world, shown, window.handle());
    if (! editor.valid())
        return fail ("no editor");

    bool ok = true, waitedForIdle = false;
    for (int round = 0; round < workerRounds && ok && ! waitedForIdle; ++round)
    {
        // While the editor is open this thread is the framework's message thread, which runs
        // messages only inside the idle calls.
        idleFor (editor, editorRunsFor);

        std::atomic<bool> done { false };
        std::thread worker ([&] {
            {
                Lv2Instance other (world, sampleRate);
                ok = other.valid() && playWithAutomation (other, briefPlay);
            }
            done = true;
        });
        // A host that joins its worker: no idle call meanwhile.
        const auto giveUpAt = std::chrono::steady_clock::now() + workerJoinLimit;
        while (! done && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for (1ms);
        waitedForIdle = ! done;
        // Lets a worker that waits for the idle call end, so that the process can.
        while (! done)
            idleFor (editor, idleInterval);
        worker.join();
    }

    if (waitedForIdle)
        return fail ("an instance made and freed on a worker waited for the editor's idle call");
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
    if (mode == "pauses" && argc > 2)
        return makeWithPauses (world, std::atoi (argv[2]));
    if (mode == "editor")
        return workBesideAnOpenEditor (world);
    if (mode == "describe")
        return describeWithoutInstance (world);
    return fail ("usage: lv2_child_host chord | cycles COUNT | pauses COUNT | editor | describe");
}
