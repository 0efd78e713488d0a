#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A window manager (Debian's openbox) on the test's X server for the life of this object, and
// what an outside observer sees of the windows it manages: which window a box belongs to, and
// how the managed windows lie one over another. Also plain top-level windows of the test's
// own, as a plug-in host's windows that editors are embedded in.
// Xlib stays out of this header: its macros (None, Bool) clash with the test framework's names.
class WindowManager
{
public:
    using WindowId = unsigned long; // an X window

    WindowManager();
    ~WindowManager();

    // True once the window manager runs and manages the screen.
    bool isRunning() const { return running; }

    // A top-level window as a host makes one, shown and managed; 0 if it could not be made.
    WindowId createHostWindow (juce::Rectangle<int> bounds, const juce::String& title);
    void destroyHostWindow (WindowId window);

    // The window the given one's WM_TRANSIENT_FOR names, 0 if none.
    WindowId transientFor (WindowId window);
    // The managed windows from the bottom to the top, as the window manager stacks them.
    std::vector<WindowId> stacking();
    // Brings the window to the front as a task bar does, and waits until no managed window
    // lies over it but those transient for it (its boxes); false if that never comes.
    bool activate (WindowId window);
    // Minimises the window as its title bar's button does, and waits until it is off the
    // screen; false if it never is.
    bool minimise (WindowId window);
    // Moves the window's top left to the screen position as another client (a window
    // manager, a pager) would, without the window's program asking for it, and waits until
    // it is there.
    void move (WindowId window, juce::Point<int> topLeft);

    // The X window of a component's own window, 0 if it has none.
    static WindowId windowOf (juce::Component& component);

private:
    struct _XDisplay* display = nullptr;
    juce::ChildProcess process;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (WindowManager)
};
