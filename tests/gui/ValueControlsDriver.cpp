// Kept apart: Xlib's macros clash with JUCE's names.
#include <X11/Xlib.h>

#include <initializer_list>

namespace gui
{
void internWindowManagerAtoms()
{
    // The static initialiser runs the lambda once per process, however many tests call this.
    static const bool done = []
    {
        // With no display to open, nothing is interned and the call still counts as done.
        if (auto* display = XOpenDisplay (nullptr))
        {
            // Passing False as only_if_exists makes the server create each atom that does not yet
            // exist.
            for (const char* name : { "_NET_WM_NAME", "_NET_WM_ICON", "_NET_WM_PID", "_NET_WM_PING", "_NET_WM_STATE",
                                      "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MODAL", "_NET_WM_STATE_HIDDEN",
                                      "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                      "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                      "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
                                      "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND",
                                      "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS", "_NET_ACTIVE_WINDOW",
                                      "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_MOTIF_WM_HINTS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
                                      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "XdndAware",
                                      "UTF8_STRING", "CLIPBOARD", "TARGETS", "_NET_WM_USER_TIME", "_NET_WM_USER_TIME_WINDOW",
                                      "_XEMBED_INFO", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                                      "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_ALLOWED_ACTIONS" })
                XInternAtom (display, name, False);
            // XSync waits until the server has handled every intern request, so the atoms exist
            // before this connection closes and JUCE opens its own.
            XSync (display, False);
            XCloseDisplay (display);
        }
        return true;
    }();
    (void) done;
}

} // namespace gui
