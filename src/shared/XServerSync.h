#pragma once

// The X server as the program's own connection sees it. Message thread.
namespace XServerSync
{
// Waits until the X server has carried out every request this process sent it on the
// framework's connection, so that a frame handed to it is on the screen. Does nothing
// without a display.
void waitForServer();
} // namespace XServerSync
