#pragma once

#include <juce_core/juce_core.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

// What lies at a path as the system sees it, a link there not followed: for tests of what a
// write leaves of what the user made (a link, a file's permission bits).
namespace FileOnDisk
{
// The kind and permission bits of what is at the path itself; 0 where nothing is.
inline mode_t modeOf (const juce::File& file)
{
    struct stat info
    {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode : mode_t (0);
}

// The text of the link at the path; empty where there is no link.
inline std::string linkTextOf (const juce::File& link)
{
    char text[4096];
    const auto length = ::readlink (link.getFullPathName().toRawUTF8(), text, sizeof (text));
    return length < 0 ? std::string() : std::string (text, (std::size_t) length);
}

// The permission bits of a file the process makes with the mode given.
inline mode_t maskedByUmask (mode_t mode)
{
    const auto mask = ::umask (0);
    ::umask (mask);
    return mode & ~mask;
}
} // namespace FileOnDisk
