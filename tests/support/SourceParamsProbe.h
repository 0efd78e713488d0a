#pragma once

#include "params/SourceParams.h"

// The tests' way to the helpers a SourceParams owns: the display's throttle, and the buffers
// the newest voice publishes into.
struct SourceParamsProbe
{
    static DisplayFrames& display (SourceParams& source) noexcept { return source.display; }
    static const DisplayFrames& display (const SourceParams& source) noexcept { return source.display; }
    static VoiceStatePublisher& voiceStates (SourceParams& source) noexcept { return source.voiceStates; }
    // Subscriptions the source keeps the removers of.
    static int removers (const SourceParams& source) noexcept { return (int) source.callbackRemovers.size(); }
};
