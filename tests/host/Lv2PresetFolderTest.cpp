#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <unistd.h>
#include <filesystem>
#include <fstream>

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
    ::setenv ("HOME", home.c_str(), 1);

    {
        Lv2World w;
        ASSERT_NE (w.plugin, nullptr);
        Lv2Instance inst (w, 48000.0);
        ASSERT_TRUE (inst.valid());

        // The plug-in sets its library up on its own message thread soon after it is made;
        // play through the time that takes on a busy machine.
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

    EXPECT_TRUE (fs::is_regular_file (home / ".config" / "Kelvorin")) << "left as it was";
    fs::remove_all (home);
}
