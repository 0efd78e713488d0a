#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <unistd.h>

// While it lives, the process's working folder is one that has been removed, as for a host
// started in a folder deleted since: a file named relative to it cannot be made. Its parent
// stays, empty, so that a test can see that nothing was made beside it either.
class ScopedGoneWorkingFolder
{
public:
    ScopedGoneWorkingFolder() : previous (::open (".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        parent.createDirectory();
        const auto folder = parent.getChildFile ("gone");
        folder.createDirectory();
        entered = ::chdir (folder.getFullPathName().toRawUTF8()) == 0;
        removed = entered && folder.deleteFile();
    }

    ~ScopedGoneWorkingFolder()
    {
        if (previous >= 0)
        {
            [[maybe_unused]] const auto back = ::fchdir (previous);
            ::close (previous);
        }
        parent.deleteRecursively();
    }

    // Whether the working folder is now one that is gone.
    bool isGone() const { return previous >= 0 && entered && removed; }
    // The folder the gone one was in.
    const juce::File& getParent() const { return parent; }

    ScopedGoneWorkingFolder (const ScopedGoneWorkingFolder&) = delete;
    ScopedGoneWorkingFolder& operator= (const ScopedGoneWorkingFolder&) = delete;

private:
    const int previous;
    const juce::File parent { juce::File::createTempFile ("working") };
    bool entered = false, removed = false;
};
