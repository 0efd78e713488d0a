#pragma once

// X events that a request waiting for its reply read off the connection into Xlib's own
// queue. The framework's loop looks only for new bytes on the X connection's socket, so such
// an event (a click, the expose of an area a closed pop-up uncovered) waits there until the
// next X event arrives. Message thread.
namespace XEventBacklog
{
// Hands the events waiting in Xlib's queue to the framework's X event handling, as its loop
// does when the socket has new bytes. Asks nothing of the X server.
void dispatch();
} // namespace XEventBacklog
