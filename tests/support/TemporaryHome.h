#pragma once

#include "ScopedHome.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// A new, empty HOME of the test's own for as long as this lives, removed after: instances of
// the plug-in install the factory library there.
class TemporaryHome
{
public:
    explicit TemporaryHome (const std::string& name) : path (freshFolder (name)), homeSet (path.string()) {}

    ~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    // Where the instances keep their presets.
    std::filesystem::path presetFolder() const { return path / ".config/Kelvorin/Quorvane/Presets"; }

    const std::filesystem::path path;

private:
    static std::filesystem::path freshFolder (const std::string& name)
    {
        const auto folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string (::getpid()));
        std::filesystem::remove_all (folder);
        std::filesystem::create_directories (folder);
        return folder;
    }

    const ScopedHome homeSet;
};
