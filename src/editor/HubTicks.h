#pragma once

#include "shared/ClockedTimer.h"
#include "shared/EditorClock.h"

class Params;

// Runs the hub's periodic work on the editor clock while the editor shows, in place of the
// hub's own timer: the message thread then wakes once per frame for the editor and the hub
// together. With no frames to build it ticks at the hub's resting rate, so that an idle
// editor's clock wakes no more often than its slowest-resting parts need. While hidden,
// minimised or gone, the editor leaves the work to the hub's timer again. Message thread.
class HubTicks : private ClockedTimer
{
public:
    explicit HubTicks (Params& hub, EditorClock& editorClock = EditorClock::shared());
    ~HubTicks() override;

    // The editor's showing, as it reports it to the hub.
    void followShowing (bool showing);

private:
    void timerCallback() override;
    // Ticks at the full rate while the hub has frames to build, and rests otherwise.
    void followWork();

    Params& hub;

    JUCE_DECLARE_NON_COPYABLE (HubTicks)
};
