// The source's general and mix pages: what each control binds to, for both sources, and
// the send to filter B following the filter routing from any thread.

#include "support/PanelBindings.h"
#include "support/WidgetWindow.h"

#include "params/Params.h"
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"
#include "source/pages/SourceGeneralComponent.h"
#include "source/pages/SourceMixComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace
{
// The pages as the source panel sizes them at scale 1.
constexpr int generalWidth = 149, generalHeight = 125;
// The mix page is wider than the general page (194 against 149), so mixWidth also serves as the
// width of the whole Pages stack.
constexpr int mixWidth = 194, mixHeight = 119;

// Both pages of one source stacked with general above mix, giving a 194 by 244 block at scale 1
// that can be bound, shown in a window and clicked like the pages inside the source panel.
struct Pages : juce::Component
{
    Pages (Params& params, juce::uint8 source) : general (params, source), mix (params, source)
    {
        addAndMakeVisible (general);
        addAndMakeVisible (mix);
        general.setBounds (0, 0, generalWidth, generalHeight);
        mix.setBounds (0, generalHeight, mixWidth, mixHeight);
        setSize (mixWidth, generalHeight + mixHeight);
    }

    SourceGeneralComponent general;
    SourceMixComponent mix;
};

// One row of the table: a name for traces, how to reach the control's slider, the parameter ID
// stem that gets "I" or "II" appended, and, only for modulatable controls, the mod button getter
// and its destination type; rows without a mod button leave both empty.
struct Binding
{
    const char* control;
    std::function<juce::Slider&(Pages&)> slider;
    const char* stem;
    std::function<ModButton*(Pages&)> modButton;
    std::optional<DestinationType> destination;
};

// Built once as a function-local static; the first test compares these rows against every binding
// found under the pages, so a control added to a page without a row here fails.
const std::vector<Binding>& bindings()
{
    static const std::vector<Binding> table {
        { "transpose", [] (Pages& p) -> juce::Slider& { return p.general.getTransposeKnob().getSlider(); },
          "transpose_", [] (Pages& p) { return &p.general.getTransposeMod(); }, destPitch },
        { "fine",
          [] (Pages& p) -> juce::Slider& { return p.general.getFineBox().getSlider(); },
          "fineTuning_",
          nullptr,
          {} },
        { "gain", [] (Pages& p) -> juce::Slider& { return p.general.getGainBox().getSlider(); }, "gain_",
          [] (Pages& p) { return &p.general.getGainMod(); }, destGain },
        { "pan", [] (Pages& p) -> juce::Slider& { return p.general.getPanBox().getSlider(); }, "pan_",
          [] (Pages& p) { return &p.general.getPanMod(); }, destPan },
        { "to filter A",
          [] (Pages& p) -> juce::Slider& { return p.mix.getToFilterABox().getSlider(); },
          "toFilterA_",
          nullptr,
          {} },
        { "to filter B",
          [] (Pages& p) -> juce::Slider& { return p.mix.getToFilterBBox().getSlider(); },
          "toFilterB_",
          nullptr,
          {} },
        { "attack",
          [] (Pages& p) -> juce::Slider& { return p.mix.getAttackSlider().getSlider(); },
          "ampEnvA_",
          nullptr,
          {} },
        { "decay",
          [] (Pages& p) -> juce::Slider& { return p.mix.getDecaySlider().getSlider(); },
          "ampEnvD_",
          nullptr,
          {} },
        { "sustain",
          [] (Pages& p) -> juce::Slider& { return p.mix.getSustainSlider().getSlider(); },
          "ampEnvS_",
          nullptr,
          {} },
        { "release",
          [] (Pages& p) -> juce::Slider& { return p.mix.getReleaseSlider().getSlider(); },
          "ampEnvR_",
          nullptr,
          {} },
    };
    return table;
}

// The choice index is converted to the parameter's 0 to 1 value first, so callers pass the routing
// index and setValueNotifyingHost reaches every listener.
void setRouting (Params& params, int index)
{
    auto* routing = params.apvts.getParameter ("filterRoute_");
    routing->setValueNotifyingHost (routing->convertTo0to1 ((float) index));
}

// The change is made on a new thread, which is joined at once, so the routing listeners run off
// the message thread and the pages must hand their visibility change over to it.
void setRoutingFromOtherThread (Params& params, int index)
{
    std::thread host ([&] { setRouting (params, index); });
    host.join();
}

class SourcePagesTest : public ::testing::Test
{
protected:
    SourcePagesTest() { Constants::initialiseFonts(); }

    QuorvaneAudioProcessor processor;
    Params& params = processor.params;
};
} // namespace

TEST_F (SourcePagesTest, EveryControlBindsToItsSourcesParameterAndDestination)
{
    for (juce::uint8 source : { 0, 1 })
    {
        Pages pages (params, source);
        const juce::String suffix = source == 0 ? "I" : "II";
        // differences yields an empty string when the bindings found and those listed match, and
        // otherwise text describing the mismatches, pointed at bindings() in this file.
        EXPECT_EQ (PanelBindings::differences (PanelBindings::under (pages),
                                               PanelBindings::listedFor (bindings(), source),
                                               PanelBindings::where (__FILE__, "bindings()")),
                   juce::String())
            << "source " << suffix;

        for (const auto& b : bindings())
        {
            SCOPED_TRACE (juce::String (b.control) + " " + suffix);
            auto* parameter = PanelBindings::boundParameterOf (b.slider (pages));
            ASSERT_NE (parameter, nullptr);
            // For example the stem "gain_" with source 1 must give "gain_II".
            EXPECT_EQ (parameter->getParameterID(), b.stem + suffix);
            if (b.modButton)
            {
                // destination is dereferenced only for rows that have a mod button, and each such
                // row sets one.
                EXPECT_EQ (b.modButton (pages)->getDestination(), sourceDestination (source, *b.destination));
            }
        }
    }
}

TEST_F (SourcePagesTest, FilterBSendFollowsTheRoutingOnBothSourcesFromAnyThread)
{
    // Only the first source's pages sit in a window; the second's are checked as well, so
    // following the routing must not depend on being shown.
    Pages first (params, 0), second (params, 1);
    WidgetWindow window (first, mixWidth, generalHeight + mixHeight);
    const auto sendBShown = [] (Pages& p) {
        return p.mix.getToFilterBBox().isVisible() && p.mix.getToFilterBLabel().isVisible();
    };

    // Hidden until the routing's callbacks first run.
    EXPECT_FALSE (sendBShown (first));
    EXPECT_TRUE (first.mix.getToFilterABox().isVisible());

    // Set on the message thread, the change shows at once, without a wait.
    setRouting (params, 0);
    EXPECT_TRUE (sendBShown (first));
    EXPECT_TRUE (sendBShown (second));
    setRouting (params, 1);
    EXPECT_FALSE (sendBShown (first));
    EXPECT_FALSE (sendBShown (second));

    setRoutingFromOtherThread (params, 0);
    // From the other thread the change arrives through the message loop, so the check is polled
    // until both sources show the send.
    EXPECT_TRUE (waitUntil ([&] { return sendBShown (first) && sendBShown (second); }));
    // Changing the routing only shows or hides the send; the box stays bound to source I's own
    // parameter.
    EXPECT_EQ (first.mix.getToFilterBBox().getSlider().getParameter()->getParameterID(), "toFilterB_I");
    saveForInspection (window.snapshot(), "source-pages-I");
}

TEST_F (SourcePagesTest, RoutingChangeAfterThePageIsGoneChangesNothing)
{
    {
        Pages pages (params, 0);
        // The update posted from this thread may still be pending when the pages are destroyed at
        // the end of the block.
        setRoutingFromOtherThread (params, 0);
    }
    // Routing changes after the pages are gone must reach nothing of theirs; the test passes by
    // finishing without a crash.
    setRoutingFromOtherThread (params, 1);
    pumpMessages (50);
    SUCCEED();
}
