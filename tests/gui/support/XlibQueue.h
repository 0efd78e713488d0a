#pragma once

namespace juce
{
class Component;
}

// The framework's own X connection, as a request that waits for its reply leaves it: events
// read off the socket into Xlib's queue, with nothing new on the socket.
namespace XlibQueue
{
// Puts an expose of the whole window that shows the component at the head of Xlib's queue;
// false when the component has no window or there is no display.
bool putBackExpose (juce::Component& component);

// How many events Xlib holds read but not yet handled, asking nothing of the X server.
int waitingEvents();
} // namespace XlibQueue
