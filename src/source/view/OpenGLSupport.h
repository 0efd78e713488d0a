#pragma once

// Whether the X display offers what the wave view needs: a double-buffered RGBA visual with
// alpha and a depth buffer, and an OpenGL 3.2 core profile context on it. Message thread.
// Without it the framework's context would dereference a missing visual on its render
// thread or fall back to a context that cannot run the view's shaders, so the view asks
// first. The answer is found once per process; without a display it is false.
namespace OpenGLSupport
{
bool offersCoreProfile32();
} // namespace OpenGLSupport
