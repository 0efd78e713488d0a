#include "HostWindows.h"
#include "JackProbe.h"
#include "SpawnedProcess.h"
#include "../support/HangLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <jack/jack.h>
#include <memory>
#include <sys/wait.h>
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

// The server's blocks: 1024 frames at 48 kHz, measured in stretches of about a quarter second.
constexpr int blockFrames = 1024, blocksPerStretch = 12;
constexpr float soundFloor = 1.0e-3f, silenceCeiling = 1.0e-4f;

// The loudest output of the next stretch, counted in blocks the server ran rather than in
// time: a busy machine may stall it for a while. Negative when the server stopped.
float nextStretchPeak (JackProbe& probe)
{
    const auto start = probe.blocksRun();
    probe.takePeak();
    if (! waitUntil ([&] { return probe.blocksRun() >= start + blocksPerStretch; }, hangLimit))
        return -1.0f;
    return probe.takePeak();
}

// Sends the event until the output passes the test. A cycle that a busy machine runs late may
// drop an event, as a keyboard may drop a key press: a player presses again.
template <typename Test>
bool sendUntil (JackProbe& probe, std::uint8_t status, std::uint8_t note, std::uint8_t velocity, Test test)
{
    return waitUntil (
        [&] {
            probe.sendMidi (status, note, velocity);
            return test (nextStretchPeak (probe));
        },
        hangLimit);
}

bool startsSounding (JackProbe& probe, std::uint8_t note)
{
    return sendUntil (probe, 0x90, note, 100, [] (float peak) { return peak > soundFloor; });
}

bool fadesOut (JackProbe& probe, std::uint8_t note)
{
    return sendUntil (probe, 0x80, note, 0, [] (float peak) { return peak >= 0.0f && peak < silenceCeiling; });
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
    SpawnedProcess jackd ({ "jackd", "--no-realtime", "-n", server, "-t", "10000", "-d", "dummy", "-r", "48000", "-p",
                            std::to_string (blockFrames) },
                          { { "JACK_NO_AUDIO_RESERVATION", "1" } }, (folder.path / "jackd.log").string());
    ASSERT_TRUE (jackd.started());

    std::unique_ptr<JackProbe> probe;
    ASSERT_TRUE (waitUntil (
        [&] {
            probe = std::make_unique<JackProbe> (server, "probe");
            return probe->isOpen() || ! jackd.running();
        },
        hangLimit));
    ASSERT_TRUE (probe->isOpen()) << "no JACK server (scripts/setup.sh installs jackd2):\n" << jackd.log();

    SpawnedProcess jalv ({ "jalv.gtk3", "-x", "--jack-name", hostName, pluginUri },
                         { { "HOME", folder.path.string() },
                           { "LV2_PATH", bundles.string() },
                           { "JACK_DEFAULT_SERVER", server },
                           { "JACK_NO_START_SERVER", "1" } },
                         (folder.path / "jalv.log").string());
    ASSERT_TRUE (jalv.started());

    // The host's ports come once the plug-in runs; the editor is shown once it covers most of
    // the host's window (GTK's own window is light), below the host's menu bar.
    ASSERT_TRUE (waitUntil ([&] { return probe->connectTo (hostName) || ! jalv.running(); }, 90s) && jalv.running())
        << "jalv did not come up (scripts/setup.sh installs it):\n"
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

    // With the editor shown the plug-in plays, goes on playing for a few seconds, fades out
    // when the key is released and plays the next note.
    ASSERT_TRUE (startsSounding (*probe, 60)) << jalv.log() << jackd.log();
    constexpr int stretches = 10;
    int sounding = 0;
    for (int i = 0; i < stretches; ++i)
    {
        const auto peak = nextStretchPeak (*probe);
        ASSERT_GE (peak, 0.0f) << "the JACK server stopped running:\n" << jackd.log();
        sounding += peak > silenceCeiling ? 1 : 0;
    }
    // A host that a busy machine stalls for a whole stretch leaves it silent.
    EXPECT_GE (sounding, stretches * 8 / 10) << "the held note stopped sounding:\n" << jalv.log() << jackd.log();
    EXPECT_TRUE (fadesOut (*probe, 60)) << "the released note did not fade out:\n" << jalv.log();
    EXPECT_TRUE (startsSounding (*probe, 67)) << "a second note after the first:\n" << jalv.log() << jackd.log();
    EXPECT_TRUE (fadesOut (*probe, 67));
    EXPECT_FALSE (probe->sawNonFinite());
    ASSERT_TRUE (jalv.running()) << jalv.log();

    // Closing the window ends jalv: editor, plug-in and host go without a crash.
    windows.askToClose (window);
    const auto status = jalv.waitForExit (60s);
    ASSERT_TRUE (status.has_value()) << "jalv did not close:\n" << jalv.log();
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0) << "jalv ended with status " << *status << ":\n"
                                                                    << jalv.log();
    EXPECT_EQ (jalv.log().find ("JUCE Assertion"), std::string::npos) << jalv.log();
    // The host's GUI thread is the message thread while the editor is open, not before or after.
    EXPECT_EQ (jalv.log().find ("called off its thread"), std::string::npos) << jalv.log();
    EXPECT_TRUE (jackd.running()) << jackd.log();
}
