/*
 * Runs the hub's periodic work from the editor clock while the editor shows. Showing attaches to
 * the hub and starts the timer; hiding or destruction stops it and detaches.
 */
#include "editor/HubTicks.h"

#include "params/Params.h"

HubTicks::HubTicks (Params& params, EditorClock& editorClock) : ClockedTimer (editorClock), hub (params) {}

HubTicks::~HubTicks()
{
    followShowing (false);
}

void HubTicks::followShowing (bool showing)
{
    // A running timer means this object is attached, so repeating a call changes nothing.
    if (showing == isTimerRunning())
        return;

    if (showing)
    {
        hub.attachEditorTicks (this);
        followWork();
    }
    else
    {
        stopTimer();
        hub.detachEditorTicks (this);
    }
}

void HubTicks::timerCallback()
{
    // Another editor of the same hub that showed first ticks it; this one stands by.
    if (hub.isTickedBy (this))
        hub.runPeriodicWork();
    followWork();
}

void HubTicks::followWork()
{
    // The rate depends on whether the hub has frames to build; the timer restarts only when the
    // interval changes.
    const int intervalMs = 1000 / (hub.hasFramesToBuild() ? Params::periodicWorkHz : Params::restingWorkHz);
    if (getTimerInterval() != intervalMs)
        startTimer (intervalMs);
}
