#pragma once

#include "params/Params.h"
#include "support/GuiSupport.h"
#include "support/WidgetWindow.h"

#include <gtest/gtest.h>

#include <thread>

// As a host's undo: the edit revision set one back from a thread of the host's own, then the
// undo step the hub takes for it on the message thread.
inline void hostUndo (Params& params)
{
    auto* parameter = dynamic_cast<juce::AudioParameterInt*> (params.apvts.getParameter (Params::kEditRevId));
    const int back = parameter->get() - 1;
    std::thread host ([&] { parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) back)); });
    host.join();
    EXPECT_TRUE (waitUntil ([&params] { return ! params.undoStepPosted.load(); }));
    deliverPostedMessages();
}
