#include "HostWindows.h"
#include "JackProbe.h"
#include "SpawnedProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <jack/jack.h>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The plug-in in a real LV2 host: Debian's jalv runs it as a JACK client of a dummy JACK
// server that the test starts, and shows its editor through suil in a GTK window of the
// virtual X server that ctest starts. The test plays notes into the host while the editor is
// shown and listens to what comes out, then closes the window as a person does, which ends
// jalv: it must go cleanly, editor and plug-in torn down in the host's own order.
//
// Every wait is on a condition with a generous bound, for a loaded two-core machine, and each
// process the test starts is stopped when the test ends, however it ends.

namespace
{
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string pluginUri = QUORVANE_LV2_URI;

struct TemporaryFolder
{
    TemporaryFolder() { fs::create_directories (path); }
    ~TemporaryFolder() { fs::remove_all (path); }
    const fs::path path = fs::temp_directory_path() / ("quorvane-jalv-" + std::to_string (::getpid()));
};

// libjack reports every refused connection while the server is still starting.
void quietJack (const char*) {}

// Plays the note and waits for its sound; true when the output rose above the floor.
bool soundsWhilePlaying (JackProbe& probe, std::uint8_t note)
{
    probe.sendMidi (0x90, note, 100);
    probe.takePeak();
    return waitUntil ([&] { return probe.takePeak() > 1.0e-3f; }, 20s);
}
} // namespace

TEST (Lv2JalvUi, TheEditorOpensInJalvWhileThePluginPlaysAndClosesWithTheHost)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "run under an X server (ctest starts one)";
    TemporaryFolder folder;
    const auto tag = std::to_string (::getpid());
    const std::string server = "quorvane-ui-" + tag, hostName = "quorvane-jalv-" + tag;
    const auto bundles = fs::path (QUORVANE_LV2_BUNDLE).parent_path().parent_path();
    ::setenv ("JACK_NO_START_SERVER", "1", 1);
    jack_set_error_function (quietJack);
    jack_set_info_function (quietJack);

    // No real-time scheduling and a long client timeout: a busy machine must not make the
    // server drop a client that merely ran late.
    SpawnedProcess jackd (
        { "jackd", "--no-realtime", "-n", server, "-t", "10000", "-d", "dummy", "-r", "48000", "-p", "512" },
        { { "JACK_NO_AUDIO_RESERVATION", "1" } }, (folder.path / "jackd.log").string());
    ASSERT_TRUE (jackd.started()) << "jackd is missing (scripts/setup.sh installs jackd2)";

    std::unique_ptr<JackProbe> probe;
    ASSERT_TRUE (waitUntil (
        [&] {
            probe = std::make_unique<JackProbe> (server, "probe");
            return probe->isOpen() || ! jackd.running();
        },
        30s));
    ASSERT_TRUE (probe->isOpen()) << "no JACK server:\n" << jackd.log();

    SpawnedProcess jalv ({ "jalv.gtk3", "-x", "--jack-name", hostName, pluginUri },
                         { { "HOME", folder.path.string() },
                           { "LV2_PATH", bundles.string() },
                           { "JACK_DEFAULT_SERVER", server },
                           { "JACK_NO_START_SERVER", "1" } },
                         (folder.path / "jalv.log").string());
    ASSERT_TRUE (jalv.started()) << "jalv.gtk3 is missing (scripts/setup.sh installs jalv)";

    // The host's ports come once the plug-in runs; the editor is shown once it covers most of
    // the host's window (GTK's own window is light), below the host's menu bar.
    ASSERT_TRUE (waitUntil ([&] { return probe->connectTo (hostName) || ! jalv.running(); }, 90s) && jalv.running())
        << "jalv did not come up:\n"
        << jalv.log();
    HostWindows windows;
    ASSERT_TRUE (windows.isOpen());
    HostWindows::WindowId window = 0;
    constexpr int menuRows = 40;
    ASSERT_TRUE (waitUntil (
                     [&] {
                         window = windows.findTopLevel (jalv.processId());
                         return (window != 0 && windows.darkShare (window, menuRows) > 0.6) || ! jalv.running();
                     },
                     90s)
                 && jalv.running())
        << "the editor did not show in jalv's window:\n"
        << jalv.log();

    // With the editor shown the plug-in plays, and goes on playing for a few seconds.
    EXPECT_TRUE (soundsWhilePlaying (*probe, 60)) << jalv.log();
    const auto blocksBefore = probe->blocksRun();
    const auto playUntil = std::chrono::steady_clock::now() + 3s;
    float quietest = 1.0f;
    while (std::chrono::steady_clock::now() < playUntil)
    {
        ASSERT_TRUE (waitUntil ([&] { return probe->blocksRun() > blocksBefore; }, 10s));
        std::this_thread::sleep_for (250ms);
        quietest = std::min (quietest, probe->takePeak());
    }
    EXPECT_GT (quietest, 1.0e-4f) << "the held note stopped sounding";
    probe->sendMidi (0x80, 60, 0);
    EXPECT_TRUE (waitUntil ([&] { return probe->midiSent(); }, 10s));
    EXPECT_TRUE (soundsWhilePlaying (*probe, 67)) << "a second note after the first";
    probe->sendMidi (0x80, 67, 0);
    EXPECT_FALSE (probe->sawNonFinite());
    ASSERT_TRUE (jalv.running()) << jalv.log();

    // Closing the window ends jalv: editor, plug-in and host go without a crash.
    windows.askToClose (window);
    const auto status = jalv.waitForExit (60s);
    ASSERT_TRUE (status.has_value()) << "jalv did not close:\n" << jalv.log();
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0) << "jalv ended with status " << *status << ":\n"
                                                                    << jalv.log();
    EXPECT_EQ (jalv.log().find ("JUCE Assertion"), std::string::npos) << jalv.log();
    EXPECT_TRUE (jackd.running()) << jackd.log();
}
