#pragma once

// The X error handler the editor meets in its hosts, for the test programs. GTK and Qt hosts,
// and the framework's own standalone program, go on past an error on a connection that is not
// their own; Xlib's handler, which a test program would have otherwise, ends the process at
// the first one. Such an error comes, for one, when a window manager takes down a closing
// box's frame while the framework walks up the window tree through it. Each error is written
// to the standard error. A test that must see none counts them itself (XErrorCount).
namespace HostErrorHandler
{
void install();
} // namespace HostErrorHandler
