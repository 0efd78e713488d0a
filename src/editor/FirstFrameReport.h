#pragma once

#include <juce_graphics/juce_graphics.h>

// Says once, on the program's output, that the editor's first whole frame at its fitted size
// is on the screen, when the environment asks for it (QUORVANE_SAY_WHEN_PAINTED=1). Pictures
// and window tests wait for that line rather than for a guessed while: a busy machine may
// take any time to fit and paint a new window. Off by default, it costs a flag check per
// paint. Message thread.
class FirstFrameReport
{
public:
    FirstFrameReport();

    bool isWanted() const noexcept { return stage != Stage::off; }

    // The editor was fitted on showing: its next whole paint is the frame to report. The
    // caller repaints the editor whole.
    void expectFrame() noexcept;
    // A paint of the editor covered `painted` of its `whole` area.
    void notePaint (juce::Rectangle<int> painted, juce::Rectangle<int> whole) noexcept;
    // Says it, once the frame is painted and the wave view has drawn its first picture (or
    // has none): both are then carried out by the X server.
    void sayOnceShown (bool waveViewDrawn);

    // The variable that asks for the line, and the line.
    static const char* const switchName;
    static const char* const shownLine;

private:
    enum class Stage
    {
        off,
        waitingForFit,
        waitingForPaint,
        painted,
        said
    };
    Stage stage = Stage::off;
};
