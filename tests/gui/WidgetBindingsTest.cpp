// Every parameter-bound widget kind: a click gives the parameter its value, and a value
// set on another thread (host automation) shows once the message loop has run.

#include "support/TestParameters.h"
#include "support/WidgetWindow.h"

#include "widgets/ControlButton.h"
#include "widgets/ControlRadio.h"
#include "widgets/ControlRadioBase.h"
#include "widgets/ControlRadioSlim.h"
#include "widgets/ControlToggle.h"
#include "widgets/LCDButton.h"
#include "widgets/LCDToggle.h"

#include <gtest/gtest.h>

namespace
{
// A built widget and, per kind, where a click lands and how its shown value is read, so one test
// body drives toggles and radios alike.
struct BoundWidget
{
    std::unique_ptr<juce::Component> widget;
    std::function<juce::Component&()> clickTarget; // what a click lands on to set the value
    std::function<float()> shown;                  // the value the widget shows
};

// One row of the table: the widget kind, the parameter it binds, the value after the click, the
// value automation then sets, and how to build the widget.
struct BindingCase
{
    const char* name;
    const char* paramID;
    float clickedValue; // the parameter's real value after the click
    float automatedValue;
    std::function<BoundWidget (juce::AudioProcessorValueTreeState&)> make;
};

// Each toggle kind gets the same setup and binds to flag; the lambdas hold a raw pointer that
// stays valid while the BoundWidget's unique_ptr owns the widget.
template <typename Toggle>
BoundWidget makeToggle (juce::AudioProcessorValueTreeState& apvts)
{
    auto toggle = std::make_unique<Toggle>();
    toggle->setup ("Flag", "(Flag) A switch", juce::Colours::orange);
    toggle->linkAndAttach (apvts, "flag");
    toggle->setSize (120, 26);
    auto* t = toggle.get();
    return { std::move (toggle), [t]() -> juce::Component& { return *t; },
             [t] { return t->getToggleState() ? 1.0f : 0.0f; } };
}

// Shared by both radio kinds: binds to mode, clicks land on button 2 and the shown value is the
// selected index, so a click gives 2.
BoundWidget radioParts (std::unique_ptr<ControlRadioBase> radio, juce::AudioProcessorValueTreeState& apvts)
{
    radio->linkAndAttach (apvts, "mode");
    auto* r = radio.get();
    return { std::move (radio), [r]() -> juce::Component& { return *r->getButton (2); },
             [r] { return (float) r->getSelectedIndex(); } };
}

// Toggles are clicked to 1 and automated back to 0; radios are clicked to index 2 and automated to
// 1, each value unlike the one before so every change shows.
const BindingCase bindingCases[] = {
    { "ControlButton", "flag", 1.0f, 0.0f, makeToggle<ControlButton> },
    { "LCDButton", "flag", 1.0f, 0.0f, makeToggle<LCDButton> },
    { "LCDToggle", "flag", 1.0f, 0.0f, makeToggle<LCDToggle> },
    { "ControlToggle", "flag", 1.0f, 0.0f, makeToggle<ControlToggle> },
    { "ControlRadio", "mode", 2.0f, 1.0f,
      [] (juce::AudioProcessorValueTreeState& apvts) {
          auto radio = std::make_unique<ControlRadio>();
          radio->setup ("Mode", true, false, { "One", "Two", "Three" }, 1, "(Mode) Three ways", juce::Colours::orange);
          radio->setSize (240, 50);
          return radioParts (std::move (radio), apvts);
      } },
    { "ControlRadioSlim", "mode", 2.0f, 1.0f,
      [] (juce::AudioProcessorValueTreeState& apvts) {
          auto radio = std::make_unique<ControlRadioSlim>();
          radio->setup ({ "One", "Two", "Three" }, false, 1, "Pages", juce::Colours::orange, {});
          radio->setSize (240, 26);
          return radioParts (std::move (radio), apvts);
      } },
};
} // namespace

TEST (WidgetBindings, ClickSetsTheParameterAndOtherThreadsShowAfterTheMessageLoop)
{
    for (const auto& c : bindingCases)
    {
        SCOPED_TRACE (c.name);
        TestParameters params;
        auto bound = c.make (params.apvts);
        WidgetWindow window (*bound.widget, 260, 60);
        // Delivers what construction and attaching posted before the click.
        deliverPostedMessages();

        window.click (bound.clickTarget());
        EXPECT_EQ (params.realValue (c.paramID), c.clickedValue);
        EXPECT_EQ (bound.shown(), c.clickedValue);

        // Set off the message thread, the value must not reach the widget until the posted
        // messages run.
        params.setFromOtherThread (c.paramID, c.automatedValue);
        EXPECT_EQ (bound.shown(), c.clickedValue) << "the widget changed on the host's thread";
        deliverPostedMessages();
        EXPECT_EQ (bound.shown(), c.automatedValue);
    }
}
