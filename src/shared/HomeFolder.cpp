/*
 * Finds the home folder's path as raw bytes, the way the framework looks for it, and builds three
 * things on those bytes: a strict UTF-8 check, a form the user can read, and the warning shown at
 * start. Every call reads the environment afresh, so a change to HOME shows in the next call.
 */
#include "shared/HomeFolder.h"

#include "shared/StrictUtf8.h"
#include "shared/UndecodableNames.h"

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

const juce::String HomeFolder::nothingKeptTitle { "Presets and settings not kept" };

std::string HomeFolder::pathBytes()
{
    // As the framework's File::getSpecialLocation (userHomeDirectory) looks for it.
    if (const char* home = std::getenv ("HOME"))
        return home;
    // The password entry is asked only when HOME is unset; an empty HOME is returned as it is.
    if (const auto* entry = ::getpwuid (::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

bool HomeFolder::isUsable()
{
    const auto path = pathBytes();
    return StrictUtf8::isValid (path.data(), path.size());
}

juce::String HomeFolder::shownPath()
{
    const auto path = pathBytes();
    return UndecodableNames::shown (path.data(), path.size());
}

juce::String HomeFolder::whyNothingKept()
{
    // An empty string means nothing to say, which lets callers show the warning only when it is
    // not empty.
    if (isUsable())
        return {};
    return "The name of the home folder, " + shownPath().quoted()
           + ", is not UTF-8, so presets and settings cannot be kept: the preset lists stay empty, no preset can be "
             "saved and the standalone program saves no settings when it quits. Rename the folder in UTF-8, or start "
             "the program with HOME set to a folder whose name is UTF-8.";
}
