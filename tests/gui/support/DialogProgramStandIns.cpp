/*
 * Writes a small shell script for each dialog program name into a folder under the home folder,
 * puts that folder first on PATH, and reads back the log the scripts append to. install fixes the
 * log's path before anything else, so runs reads the same file after HOME moves; runs is empty
 * while no log exists.
 */
#include "support/DialogProgramStandIns.h"

#include <cstdlib>

namespace
{
const char* const programNames[] { "zenity", "kdialog" };

// Where the stand-ins record their runs: fixed at install, as tests set HOME elsewhere.
juce::File& runLog()
{
    static juce::File log;
    return log;
}
} // namespace

const juce::String DialogProgramStandIns::answer { "(null)" };

bool DialogProgramStandIns::install()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                            .getChildFile ("dialog-program-stand-ins");
    runLog() = folder.getChildFile ("runs.txt");
    if (! folder.createDirectory())
        return false;
    for (const auto* name : programNames)
    {
        const auto program = folder.getChildFile (name);
        // Each script appends its own path and arguments to the log and prints answer; the log
        // path is single-quoted for the shell.
        if (! program.replaceWithText ("#!/bin/sh\necho \"$0 $*\" >>" + runLog().getFullPathName().quoted('\'')
                                       + "\necho '" + answer + "'\n")
            || ! program.setExecutePermission (true))
            return false;
    }
    const auto* path = std::getenv ("PATH");
    // Falls back to /usr/bin:/bin when PATH is unset.
    const auto searched = folder.getFullPathName() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    return setenv ("PATH", searched.toRawUTF8(), 1) == 0;
}

juce::StringArray DialogProgramStandIns::runs()
{
    juce::StringArray lines;
    if (runLog().existsAsFile())
        lines.addLines (runLog().loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}
