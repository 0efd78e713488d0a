#pragma once

#include <unistd.h>

// Drops root's privileges for file-system checks while it lives, so that read-only
// folders refuse writes as they do for every ordinary user.
class ScopedUnprivileged
{
public:
    ScopedUnprivileged()
    {
        if (geteuid() == 0)
            dropped = setresgid (65534, 65534, 0) == 0 && setresuid (65534, 65534, 0) == 0;
    }
    ~ScopedUnprivileged()
    {
        if (dropped)
        {
            [[maybe_unused]] const auto u = setresuid (0, 0, 0);
            [[maybe_unused]] const auto g = setresgid (0, 0, 0);
        }
    }
    ScopedUnprivileged (const ScopedUnprivileged&) = delete;
    ScopedUnprivileged& operator= (const ScopedUnprivileged&) = delete;

private:
    bool dropped = false;
};
