# JUCE 7.0.5's GUI module is compiled from a copy of its unity file, made here, whose X11
# window (juce_linux_Windowing.cpp) is a copy with two checked changes. Every other file of the
# module but the file browser's (cmake/JuceFileBrowserCopy.cmake) is Debian's own, included
# from where it lies. As with the LV2 wrapper's copy, each change replaces a piece of the
# original that must be there exactly once, so that another JUCE version stops the configure
# instead of compiling a window changed blindly.
#
# The window's vertical-blank timer runs at the display's refresh rate for as long as the
# window exists (100 Hz where the display reports none, as Xvfb and some VNC servers do).
# Each tick of a framework timer wakes the framework's timer thread and the message thread,
# so an editor with nothing to repaint cost more than all of its own work. The copy lets the
# timer stop once a tick finds nothing to do: no repaint asked, no image put under way, and
# the window's image given back (3 s after the last paint, as before). A repaint starts it
# again, and the first repaint after a pause is painted on the next tick as before. Listeners
# of the vertical blank (VBlankAttachment) are called only while it runs: this program's own
# (the editor clock) goes over to a timer of its own meanwhile.
#
# Where the display reports no refresh rate, the timer runs at 60 Hz, a common display's rate,
# instead of 100: the editor animates at 30 frames a second, and each tick costs wake-ups.

include("${CMAKE_CURRENT_LIST_DIR}/JuceCopies.cmake")

function(quorvane_use_patched_juce_windowing)
    quorvane_juce_module_file(juce_gui_basics native/juce_linux_Windowing.cpp window_original)
    file(READ "${window_original}" window_text)
    quorvane_replace_once(window_text [==[
    void repaint (const Rectangle<int>& area) override
    {
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }
]==] [==[
    void repaint (const Rectangle<int>& area) override
    {
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));

        // The vertical-blank timer stops when it finds nothing to do; a repaint wakes it.
        if (! vBlankManager.isTimerRunning())
            updateVBlankTimer();
    }
]==] "window's repaint")
    quorvane_replace_once(window_text [==[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }
]==] [==[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }

        // Nothing for a vertical blank to do: no repaint asked, no image put under way, and
        // the image given back.
        bool isIdle() const
        {
            return regionsNeedingRepaint.isEmpty() && image.isNull()
                   && XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) == 0;
        }
]==] "repaint manager's repaint")
    quorvane_replace_once(window_text [==[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }
]==] [==[
        if (repainter != nullptr)
        {
            repainter->dispatchDeferredRepaints();

            if (repainter->isIdle())
                vBlankManager.stopTimer();
        }
    }
]==] "vertical blank's dispatch")
    quorvane_replace_once(window_text [==[
            const auto frequencyToUse = newIntFrequencyHz != 0 ? newIntFrequencyHz : 100;
]==] [==[
            // Where the display reports no rate, the rate of a common display: faster ticks
            // only cost wake-ups, as the editor's animations run at 30 a second.
            constexpr auto fallbackFrequencyHz = 60;
            const auto frequencyToUse = newIntFrequencyHz != 0 ? newIntFrequencyHz : fallbackFrequencyHz;
]==] "vertical blank's fallback rate")
    quorvane_compile_module_with_copy(juce_gui_basics native/juce_linux_Windowing.cpp "${window_text}" [==[ #include "native/juce_linux_Windowing.cpp"
]==])
endfunction()
