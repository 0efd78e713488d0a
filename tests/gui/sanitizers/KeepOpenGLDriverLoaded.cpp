// Linked only into the sanitized editor program. Mesa loads its OpenGL driver with dlopen
// and unloads it when the X display closes, before the leak check runs at exit: blocks the
// driver keeps for the whole process lose their last reference with its data, and show up
// as leaks from an "<unknown module>" that no suppression by library name can match.
// Opening the driver first, with RTLD_NODELETE, keeps it mapped until the process ends, so
// those blocks stay reachable. Mesa's own dlopen later finds the same object (every Mesa
// driver is one file under several names). A preload would do the same from outside, but
// under AddressSanitizer it must follow the sanitizer's runtime or be allowed with
// verify_asan_link_order=0; this needs neither.

#include <dlfcn.h>

#include <cstdio>

namespace
{
[[maybe_unused]] const bool openGLDriverKept = [] {
    if (dlopen (QUORVANE_MESA_DRIVER, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr)
        return true;
    std::fprintf (stderr, "could not keep the OpenGL driver loaded: %s\n", dlerror());
    return false;
}();
} // namespace
