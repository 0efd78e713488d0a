#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>
#include <utility>

// An open file descriptor, closed when this goes.
class ScopedDescriptor
{
public:
    explicit ScopedDescriptor (int fd) : descriptor (fd) {}
    ~ScopedDescriptor()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    int get() const { return descriptor; }
    bool isOpen() const { return descriptor >= 0; }

    // Closes now; false when closing reported an error (for a file written to, its bytes may
    // not have arrived).
    bool close()
    {
        const int fd = std::exchange (descriptor, -1);
        return fd < 0 || ::close (fd) == 0;
    }

private:
    int descriptor;
    JUCE_DECLARE_NON_COPYABLE (ScopedDescriptor)
};
