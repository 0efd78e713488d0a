/*
 * Gives tests direct access to the X server through short-lived connections of their own. Each
 * function opens one with openDisplay, makes its requests, and the connection closes when the
 * wrapper leaves scope. capture turns the server's raw pixels into a JUCE image, using shiftOf and
 * channel to turn each colour mask's bits into an 8-bit value.
 */
#include "support/XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// A connection separate from the framework's, to the display that DISPLAY names; null when none
// can be opened.
DisplayConnection openDisplay()
{
    return DisplayConnection (XOpenDisplay (nullptr));
}

int shiftOf (unsigned long mask)
{
    int shift = 0;
    // Counts the mask's trailing zero bits: 0x00FF0000 gives 16, and a zero mask gives 0 instead
    // of looping forever.
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    const auto value = (pixel & mask) >> shiftOf (mask);
    const auto maximum = mask >> shiftOf (mask);
    // Scales the field to 0..255 with rounding. A 5-bit mask 0xF800 has maximum 31, so a field
    // value of 16 gives (16*255+15)/31 = 132 and 31 gives 255; a zero mask yields 0 rather than
    // dividing by zero.
    return (juce::uint8) (maximum == 0 ? 0 : (value * 255 + maximum / 2) / maximum);
}
} // namespace

namespace XScreen
{
bool internWindowManagerAtoms()
{
    auto display = openDisplay();
    if (display == nullptr)
        return false;

    static const char* const names[] = { "WM_PROTOCOLS",
                                         "WM_TAKE_FOCUS",
                                         "WM_DELETE_WINDOW",
                                         "WM_CHANGE_STATE",
                                         "WM_STATE",
                                         "_NET_WM_PING",
                                         "_NET_WM_WINDOW_TYPE",
                                         "_NET_WM_WINDOW_TYPE_NORMAL",
                                         "_NET_WM_WINDOW_TYPE_COMBO",
                                         "_NET_WM_STATE",
                                         "_NET_WM_STATE_HIDDEN",
                                         "_NET_WM_STATE_FULLSCREEN",
                                         "_NET_WM_STATE_ABOVE",
                                         "_NET_WM_STATE_SKIP_TASKBAR",
                                         "_MOTIF_WM_HINTS",
                                         "_NET_WM_ALLOWED_ACTIONS",
                                         "_NET_WM_ACTION_RESIZE",
                                         "_NET_WM_ACTION_FULLSCREEN",
                                         "_NET_WM_ACTION_MINIMIZE",
                                         "_NET_WM_ACTION_CLOSE" };
    // only_if_exists False makes the server create each missing atom, and XSync then waits until
    // it has done so, before the connection closes.
    for (const auto* name : names)
        XInternAtom (display.get(), name, False);
    XSync (display.get(), False);
    return true;
}

void parkPointer()
{
    auto display = openDisplay();
    if (display == nullptr)
        return;
    const auto root = DefaultRootWindow (display.get());
    XWindowAttributes attributes {};
    XGetWindowAttributes (display.get(), root, &attributes);
    // Source window 0 makes the warp unconditional; the target is the root's last pixel, e.g.
    // (1919, 1079) on a 1920x1080 screen.
    XWarpPointer (display.get(), 0, root, 0, 0, 0, 0, attributes.width - 1, attributes.height - 1);
    XSync (display.get(), False);
}

juce::Rectangle<int> bounds()
{
    auto display = openDisplay();
    if (display == nullptr)
        return {};
    XWindowAttributes attributes {};
    XGetWindowAttributes (display.get(), DefaultRootWindow (display.get()), &attributes);
    return { 0, 0, attributes.width, attributes.height };
}

juce::Image capture (juce::Rectangle<int> area)
{
    auto display = openDisplay();
    if (display == nullptr)
        return {};

    const auto root = DefaultRootWindow (display.get());
    XWindowAttributes attributes {};
    XGetWindowAttributes (display.get(), root, &attributes);
    const juce::Rectangle<int> screen (0, 0, attributes.width, attributes.height);
    // An empty area means the whole screen; any other is clipped to it, so (1900, 1000, 100, 100)
    // on 1920x1080 becomes (1900, 1000, 20, 80), and an area wholly off screen ends at the next
    // check with an invalid image.
    area = area.isEmpty() ? screen : area.getIntersection (screen);
    if (area.isEmpty())
        return {};

    XSync (display.get(), False);
    auto* image = XGetImage (display.get(), root, area.getX(), area.getY(), (unsigned) area.getWidth(),
                             (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    // Not cleared, since the loop below writes every pixel.
    juce::Image result (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);
    {
        juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour (channel (p, image->red_mask), channel (p, image->green_mask),
                                                     channel (p, image->blue_mask)));
            }
    }
    XDestroyImage (image);
    return result;
}
} // namespace XScreen
