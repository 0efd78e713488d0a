#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// Makes an instance with HOME at home and plays a note through the time the plug-in takes to
// set its library up on its own message thread, on a busy machine too: it keeps playing.
void expectAnInstancePlaysOnIn (const std::filesystem::path& home)
{
    ::setenv ("HOME", home.c_str(), 1);
    Lv2World w;
    ASSERT_NE (w.plugin, nullptr);
    Lv2Instance inst (w, 48000.0);
    ASSERT_TRUE (inst.valid());

    inst.run (256, { { 0, { 0x90, 60, 100 } } });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (3);
    float peak = 0.0f;
    while (std::chrono::steady_clock::now() < until)
    {
        inst.run (256);
        for (int i = 0; i < 256; ++i)
        {
            const float sample = inst.audioOut[0][(size_t) i];
            ASSERT_TRUE (std::isfinite (sample));
            peak = std::max (peak, std::abs (sample));
        }
    }
    EXPECT_GT (peak, 1.0e-3f) << "still playing";
    inst.run (256, { { 0, { 0x80, 60, 0 } } });
}
} // namespace

// Runs under a bare virtual X server (no window manager), as a host on a headless machine
// or a plain session would: a window that the plug-in opened by itself there takes the
// whole host down. The preset folder cannot be created, which the plug-in has to tell the
// user about: it keeps that for its editor and plays on.
TEST (Lv2PresetFolder, ABlockedPresetFolderWithADisplayKeepsTheHostAlive)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "run under an X server (ctest starts one)";

    // A file where the configuration folder's "Kelvorin" folder would go.
    namespace fs = std::filesystem;
    const auto home = fs::temp_directory_path() / ("quorvane-blocked-" + std::to_string (::getpid()));
    fs::create_directories (home / ".config");
    std::ofstream (home / ".config" / "Kelvorin") << "not a folder";
    expectAnInstancePlaysOnIn (home);

    EXPECT_TRUE (fs::is_regular_file (home / ".config" / "Kelvorin")) << "left as it was";
    fs::remove_all (home);
}

// A home folder whose name is not UTF-8 ("Caf\xE9"): the plug-in makes nothing at a path cut
// from it, nor in it, and plays on. The plug-in reads its preset folder once, when the host
// loads it, so this runs in a process of its own.
TEST (Lv2PresetFolder, ALatin1HomeGetsNothingMadeAndThePlugInPlaysOn)
{
    namespace fs = std::filesystem;
    const auto parent = fs::temp_directory_path() / ("quorvane-latin1-" + std::to_string (::getpid()));
    const auto home = parent / "Caf\xE9";
    fs::create_directories (home);
    expectAnInstancePlaysOnIn (home);

    std::vector<fs::path> made;
    for (const auto& entry : fs::recursive_directory_iterator (parent))
        made.push_back (entry.path());
    EXPECT_EQ (made, std::vector<fs::path> { home });
    fs::remove_all (parent);
}
