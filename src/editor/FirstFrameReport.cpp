#include "editor/FirstFrameReport.h"

#include "shared/XServerSync.h"

#include <cstdlib>
#include <cstring>

const char* const FirstFrameReport::switchName = "QUORVANE_SAY_WHEN_PAINTED";
const char* const FirstFrameReport::shownLine = "Quorvane: the editor's first frame is on the screen";

FirstFrameReport::FirstFrameReport()
{
    const char* value = std::getenv (switchName);
    if (value != nullptr && std::strcmp (value, "1") == 0)
        stage = Stage::waitingForFit;
}

void FirstFrameReport::expectFrame() noexcept
{
    if (stage == Stage::waitingForFit)
        stage = Stage::waitingForPaint;
}

void FirstFrameReport::notePaint (juce::Rectangle<int> painted, juce::Rectangle<int> whole) noexcept
{
    if (stage == Stage::waitingForPaint && painted.contains (whole))
        stage = Stage::painted;
}

void FirstFrameReport::sayOnceShown (bool waveViewDrawn)
{
    if (stage != Stage::painted || ! waveViewDrawn)
        return;

    stage = Stage::said;
    // The frame's pixels were handed to the X server after the paint: what a picture taken
    // after this line shows must already be there.
    XServerSync::waitForServer();
    juce::Logger::writeToLog (shownLine);
}
