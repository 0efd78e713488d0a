#include "SpawnedProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

// The plug-in in whole host processes (tests/host/Lv2ChildHost.cpp), each with a HOME of the
// test's own: how each ends and what it prints, for what only shows there (an abort, the
// framework's assertions, what the library leaves behind at exit), and what several of them
// do at once to one HOME.

namespace
{
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Every run of a child is bounded: a loaded two-core machine runs them several times slower,
// and two rounds of children stay within the test's own time limit.
constexpr auto childTimeout = 240s;

struct TemporaryFolder
{
    explicit TemporaryFolder (const std::string& name)
        : path (fs::temp_directory_path() / (name + "-" + std::to_string (::getpid())))
    {
        fs::remove_all (path);
        fs::create_directories (path);
    }
    ~TemporaryFolder() { fs::remove_all (path); }
    const fs::path path;
};

// The child host with the given arguments, started through the runner's command when there is
// one (an X server of its own).
std::unique_ptr<SpawnedProcess> startChild (const std::vector<std::string>& arguments, const fs::path& home,
                                            const fs::path& log, std::vector<std::string> runner = {})
{
    auto command = std::move (runner);
    command.push_back (QUORVANE_LV2_CHILD_HOST);
    command.insert (command.end(), arguments.begin(), arguments.end());
    return std::make_unique<SpawnedProcess> (command, std::map<std::string, std::string> { { "HOME", home.string() } },
                                             log.string());
}

// Empty when the child ended by itself with status 0 and printed nothing of a failure;
// otherwise how it ended and what it printed.
std::string whatWentWrong (SpawnedProcess& child)
{
    const auto status = child.waitForExit (childTimeout);
    const auto log = child.log();
    if (! status.has_value())
        return "it did not end in time:\n" + log;
    if (WIFSIGNALED (*status))
        return "it was ended by signal " + std::to_string (WTERMSIG (*status)) + ":\n" + log;
    if (! WIFEXITED (*status) || WEXITSTATUS (*status) != 0)
        return "it ended with status " + std::to_string (*status) + ":\n" + log;
    for (const auto* failure : { "JUCE Assertion", "terminate called", "pure virtual", "called off its thread" })
        if (log.find (failure) != std::string::npos)
            return "it printed \"" + std::string (failure) + "\":\n" + log;
    return {};
}

std::string contentOf (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

// Every file under the folder, by its path relative to it.
std::set<fs::path> filesUnder (const fs::path& folder)
{
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator (folder))
        if (! entry.is_directory())
            files.insert (fs::relative (entry.path(), folder));
    return files;
}
} // namespace

// A host frees an instance on its own thread while the framework's message thread goes on
// ticking the timers of everything the instance holds, the value-tree state's first among
// them (it starts itself again from its tick). Each child frees ten instances that way, each
// while its message thread is still busy installing a library (which the child removes before
// each one): the timers due meanwhile tick right as the instance goes. The first instances of
// a process meet that moment most often, hence several processes, two at a time, each with a
// HOME of its own.
TEST (Lv2Lifetime, InstancesFreedOffTheMessageThreadWhileItTicksGoCleanly)
{
    constexpr int rounds = 2, atOnce = 2;
    TemporaryFolder folder ("quorvane-cycles");
    for (int round = 0; round < rounds; ++round)
    {
        std::vector<std::unique_ptr<SpawnedProcess>> children;
        for (int i = 0; i < atOnce; ++i)
        {
            const auto home = folder.path / ("home" + std::to_string (round * atOnce + i));
            fs::create_directories (home);
            children.push_back (startChild ({ "cycles", "10" }, home, home / "cycles.log"));
        }
        for (auto& child : children)
        {
            ASSERT_TRUE (child->started());
            EXPECT_EQ (whatWentWrong (*child), "");
        }
    }
}

// A host makes an instance on its own thread while the framework's message thread runs the
// timers of the instances there are (and starts ticking those of the new one as soon as they
// start, the value-tree state's before its tables are filled). A loaded machine may hold the
// making up at any point for longer than those timers wait: the child holds each of its
// instances up once, at points spread over the making, while another instance lives on. No
// tick may reach what is not whole yet; the framework's assertions would say so.
TEST (Lv2Lifetime, InstancesHeldUpWhileTheyAreMadeMeetNoTickBeforeTheyAreWhole)
{
    TemporaryFolder home ("quorvane-pauses");
    auto child = startChild ({ "pauses", "24" }, home.path, home.path / "pauses.log");
    ASSERT_TRUE (child->started());
    EXPECT_EQ (whatWentWrong (*child), "");
}

// While an editor is open the host's GUI thread is the framework's message thread, and runs
// messages only inside the editor's idle call. A host that makes, plays and frees another
// instance on a worker thread and joins it there calls no idle meanwhile: nothing of that
// instance may wait for the next one. The child gives up waiting after a bound and says so.
TEST (Lv2Lifetime, AnInstanceMadeAndFreedOnAWorkerNeverWaitsForTheOpenEditorsIdleCall)
{
    TemporaryFolder home ("quorvane-editor-worker");
    auto child = startChild ({ "editor" }, home.path, home.path / "editor.log",
                             { "env", "QUORVANE_XVFB_KEEP_HOME=1", "bash", QUORVANE_IN_XVFB, "1600x1000" });
    ASSERT_TRUE (child->started());
    EXPECT_EQ (whatWentWrong (*child), "");
}

// Hosts and plug-in scans on a new machine start together: eight processes, each a host
// playing one chord, install the factory library into one empty HOME at once. Every file
// arrives whole, the marker follows, and nothing else is left behind.
TEST (Lv2FactoryLibrary, EightHostsStartingAtOnceInstallItWhole)
{
    TemporaryFolder home ("quorvane-eight-hosts");
    TemporaryFolder archive ("quorvane-archive");
    ASSERT_EQ (std::system (("python3 -m zipfile -e '" + std::string (QUORVANE_FACTORY_ARCHIVE) + "' '"
                             + archive.path.string() + "'")
                                .c_str()),
               0)
        << "python3 unpacks the archive (scripts/setup.sh installs it)";

    constexpr int hosts = 8;
    std::vector<std::unique_ptr<SpawnedProcess>> children;
    for (int i = 0; i < hosts; ++i)
        children.push_back (startChild ({ "chord" }, home.path, home.path / ("host" + std::to_string (i) + ".log")));
    for (auto& child : children)
    {
        ASSERT_TRUE (child->started());
        EXPECT_EQ (whatWentWrong (*child), "");
    }

    const auto root = home.path / ".config/Kelvorin/Quorvane/Presets";
    const auto expected = filesUnder (archive.path);
    ASSERT_EQ (expected.size(), 145u);
    for (const auto& file : expected)
        EXPECT_TRUE (fs::is_regular_file (root / file) && contentOf (root / file) == contentOf (archive.path / file))
            << file << " is not the archive's";

    auto installed = filesUnder (root);
    EXPECT_EQ (installed.erase (".factory_version"), 1u);
    EXPECT_EQ (contentOf (root / ".factory_version"), "2\r\n");
    EXPECT_EQ (installed, expected) << "files that are not the archive's, temporary ones among them";
}

// A host's scan reads the description, opens the library and asks it for its plug-ins without
// making an instance: nothing the library makes when it loads may be left for its exit.
TEST (Lv2Description, ALibraryScannedWithoutAnInstanceEndsQuietly)
{
    TemporaryFolder home ("quorvane-scan");
    auto child = startChild ({ "describe" }, home.path, home.path / "describe.log");
    ASSERT_TRUE (child->started());
    EXPECT_EQ (whatWentWrong (*child), "");
    EXPECT_FALSE (fs::exists (home.path / ".config")) << "a scan writes nothing into the home";
}
