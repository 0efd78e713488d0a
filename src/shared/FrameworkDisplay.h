#pragma once

struct _XDisplay;

// The framework's own connection to the X server.
namespace FrameworkDisplay
{
// The connection, or null while the framework has none (no window made yet, or no X server).
// It is never opened here.
_XDisplay* ifOpen();
} // namespace FrameworkDisplay
