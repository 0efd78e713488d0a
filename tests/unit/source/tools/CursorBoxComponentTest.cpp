// External drawing: the host moves the pen from its own thread (the audio thread of an LV2
// host); the layer only stores the position there and draws on the message thread.
#include "params/Params.h"
#include "processor/PluginProcessor.h"
#include "source/tools/CursorBoxComponent.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
void setParameter (Params& params, const juce::String& id, float value)
{
    auto* parameter = params.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

bool runUntil (const std::function<bool()>& condition)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) hangLimit.count();
    while (! condition() && juce::Time::getMillisecondCounter() < giveUpAt)
        runMessageLoop (10);
    return condition();
}
} // namespace

TEST (CursorBoxComponent, ExternalDrawingFromTheHostsThreadRunsOnTheMessageThread)
{
    QuorvaneAudioProcessor processor;
    auto& params = processor.params;
    runMessageLoop();
    auto& source = params.synthParams.sources[0];
    auto flat = std::make_shared<Utilities::WFTables> (2);
    std::fill (flat->data.begin(), flat->data.end(), 0.1f);
    source.setInitialWave (flat);
    CursorBoxComponent layer (params, 0);
    const auto revision = [&params] { return params.apvts.getParameter (Params::kEditRevId)->getValue(); };
    const float startRevision = revision();
    const auto real = [&source] (int i) { return source.getInitialWave()->table (0)[i]; };

    // Switched off, the pen's moves are stored and draw nothing.
    setParameter (params, "extDrawX_I", 0.9f);
    runMessageLoop();
    EXPECT_EQ (source.getInitialWave(), flat);

    setParameter (params, "extDraw_I", 1.0f);
    std::thread host ([&params] {
        setParameter (params, "extDrawX_I", 0.25f);
        setParameter (params, "extDrawY_I", 0.9f);
    });
    host.join();
    EXPECT_EQ (source.getInitialWave(), flat) << "nothing is drawn on the host's thread";

    // One step from the pen's start, the middle, to the newest position: indices 257 down to 130.
    ASSERT_TRUE (runUntil ([&] { return source.getInitialWave() != flat; }));
    EXPECT_EQ (real (258), 0.1f);
    EXPECT_NE (real (257), 0.1f);
    EXPECT_NE (real (130), 0.1f);
    EXPECT_EQ (real (129), 0.1f);

    // The state tree records the stroke once, half a second after its last step.
    EXPECT_TRUE (runUntil ([&] { return revision() != startRevision; }));
    EXPECT_EQ (params.undoManager.getUndoDescription(), "Edit Initial Wave I");
}
