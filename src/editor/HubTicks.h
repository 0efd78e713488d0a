#pragma once

#include "widgets/ClockedTimer.h"
#include "widgets/EditorClock.h"

class Params;

// Runs the hub's periodic work on the editor clock while the editor shows, in place of the
// hub's own timer: the message thread then wakes once per frame for the editor and the hub
// together. While hidden, minimised or gone, the editor leaves the work to the hub's timer
// again. Message thread.
class HubTicks : private ClockedTimer
{
public:
    explicit HubTicks (Params& hub, EditorClock& editorClock = EditorClock::shared());
    ~HubTicks() override;

    // The editor's showing, as it reports it to the hub.
    void followShowing (bool showing);

private:
    void timerCallback() override;

    Params& hub;

    JUCE_DECLARE_NON_COPYABLE (HubTicks)
};
