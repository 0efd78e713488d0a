#include "editor/ToolInfoComponent.h"
#include "params/ModLFOParams.h"
#include "processor/PluginProcessor.h"
#include "support/GuiSupport.h"
#include "support/PeerInput.h"
#include "support/PopupList.h"
#include "widgets/ControlBox.h"
#include "widgets/ControlKnob.h"
#include "widgets/ControlSelector.h"
#include "widgets/ControlSlider.h"
#include "widgets/LCDBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// The real parameters the widgets bind to, one of each kind a panel binds.
namespace P
{
const juce::String level = "mainGain_";      // float -70 .. 10 dB, default -12, "-12.0 dB"
const juce::String steps = "envReps_1";      // int 0 .. 17, default 0
const juce::String shape = "activeVoices_";  // a choice of seven ("Mono" .. "16"), default index 4
const juce::String amount = "stereoSpread_"; // float 0 .. 1 shown in percent, default 0
const juce::String balance = "fineTuning_I"; // float -1 .. 1, default 0, "-0.50"
} // namespace P

// A red accent: whatever a look fills with it stands out from the grey plates and tracks.
const juce::Colour red (0xffff3030);

// One widget of each kind this family has, bound to the processor's parameters, in a window.
class Rig : public juce::Component
{
public:
    Rig()
    {
        auto& state = processor.params.apvts;
        const auto place = [this] (juce::Component& widget, int column, int row, int width, int height) {
            addAndMakeVisible (widget);
            widget.setBounds (10 + column * cellWidth, 10 + row * cellHeight, width, height);
        };

        levelBox.setup ("Level", true, "(Level) The level", red);
        levelBox.linkAndAttach (state, P::level);
        stepsBox.setup ("Steps", true, "(Steps) The steps", red);
        stepsBox.linkAndAttach (state, P::steps);
        shapeBox.setup ("Shape", true, "(Shape) The shape", red);
        shapeBox.linkAndAttach (state, P::shape);
        lcdBalance.setup ("BAL", true, "(Balance) The balance", red);
        lcdBalance.linkAndAttach (state, P::balance);
        lcdShape.setup ("SHP", true, "(Shape) The shape", red);
        lcdShape.linkAndAttach (state, P::shape);
        place (levelBox, 0, 0, 100, levelBox.getTrueHeight());
        place (stepsBox, 1, 0, 100, stepsBox.getTrueHeight());
        place (shapeBox, 2, 0, 100, shapeBox.getTrueHeight());
        place (lcdBalance, 3, 0, 100, lcdBalance.getTrueHeight());
        place (lcdShape, 4, 0, 100, lcdShape.getTrueHeight());

        amountKnob.setup ("Amount", "(Amount) The amount", red);
        amountKnob.linkAndAttach (state, P::amount);
        balanceKnob.setup ("Balance", "(Balance) The balance", red);
        balanceKnob.linkAndAttach (state, P::balance);
        const int knobHeight = Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::KNOB_HEIGHT;
        place (amountKnob, 0, 1, 100, knobHeight);
        place (balanceKnob, 1, 1, 100, knobHeight);

        amountSlider.setup ("Amount", true, false, "(Amount) The amount", red);
        amountSlider.linkAndAttach (state, P::amount);
        balanceSlider.setup ("Balance", true, false, "(Balance) The balance", red);
        balanceSlider.useBipolarLook();
        balanceSlider.linkAndAttach (state, P::balance);
        amountBipolar.setup ("Amount", false, false, "(Amount) The amount", red);
        amountBipolar.useBipolarLook();
        amountBipolar.linkAndAttach (state, P::amount);
        balanceVertical.setup ("Bal", true, true, "(Balance) The balance", red);
        balanceVertical.useBipolarLook();
        balanceVertical.linkAndAttach (state, P::balance);
        const int sliderHeight = Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::SLIDER_THICKNESS;
        place (amountSlider, 2, 1, Constants::SLIDER_LENGTH, sliderHeight);
        place (balanceSlider, 3, 1, Constants::SLIDER_LENGTH, sliderHeight);
        place (amountBipolar, 4, 1, Constants::SLIDER_LENGTH, Constants::SLIDER_THICKNESS);
        place (balanceVertical, 5, 0, 40, 150);

        shapeSelector.setup ("Shape", true, SynthParams::ActiveVoicesValues, "(Shape) The shape", red);
        shapeSelector.linkAndAttach (state, P::shape);
        shapeSelector.setOnChange ([this] { ++selectorChanges; });
        place (shapeSelector, 0, 2, 120, Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::SELECTOR_HEIGHT);

        setOpaque (true);
        setSize (10 + 6 * cellWidth, 10 + 3 * cellHeight);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    static constexpr int cellWidth = 120, cellHeight = 100;

    // At the layout defaults: the help-line and value-text cases read the defaults.
    QuorvaneAudioProcessor processor { QuorvaneAudioProcessor::InitialState::layoutDefaults };
    ControlBox<float> levelBox;
    ControlBox<int> stepsBox;
    ControlBox<float> shapeBox;
    LCDBox<float> lcdBalance;
    LCDBox<float> lcdShape;
    ControlKnob<float> amountKnob;
    ControlKnob<float> balanceKnob;
    ControlSlider<float> amountSlider;
    ControlSlider<float> balanceSlider;
    ControlSlider<float> amountBipolar;
    ControlSlider<float> balanceVertical;
    ControlSelector shapeSelector;
    int selectorChanges = 0;
};

class ValueControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Constants::initialiseFonts();
        Constants::setUiScale (1.0f);
        rig = std::make_unique<Rig>();
        window = std::make_unique<TestWindow> (*rig, juce::Point<int> (40, 40));
        ASSERT_TRUE (window->waitUntilShowing());
        input = std::make_unique<PeerInput> (*rig);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        input.reset();
        window.reset();
        rig.reset();
    }

    // Drags in steps of 4 pixels at most, as a hand moves.
    void dragBy (juce::Component& target, juce::Point<float> move, juce::ModifierKeys keys = {}) const
    {
        const auto from = target.getLocalBounds().toFloat().getCentre();
        const int steps = (int) std::ceil (move.getDistanceFromOrigin() / 4.0f);
        input->drag (target, from, from + move, steps, keys);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) const
    {
        return *rig->processor.params.apvts.getParameter (id);
    }
    float normalised (const juce::String& id) const { return parameter (id).getValue(); }
    void setNormalised (const juce::String& id, float value) const { parameter (id).setValueNotifyingHost (value); }
    // In the parameter's own units.
    float valueOf (const juce::String& id) const { return parameter (id).convertFrom0to1 (normalised (id)); }
    void setValueOf (const juce::String& id, float value) const
    {
        setNormalised (id, parameter (id).convertTo0to1 (value));
    }

    std::unique_ptr<Rig> rig;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<PeerInput> input;
};

using WidgetOf = std::function<juce::Slider&(Rig&)>;

juce::Point<float> centreOf (juce::Component& c)
{
    return c.getLocalBounds().toFloat().getCentre();
}

juce::Label* textBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

//==============================================================================
// Boxes follow vertical drags at 410 pixels for the whole range, knobs drags to the right
// or upwards at 400; a drag with Ctrl is the framework's fine drag; linear sliders follow
// the mouse along the bar.
TEST_F (ValueControls, DragMovesTheValueByTheDistance)
{
    struct Case
    {
        const char* name;
        WidgetOf widget;
        juce::String id;
        juce::Point<float> move;
        juce::ModifierKeys keys;
        float start, lowest, highest; // normalised values before and after the drag
    };
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const Case cases[] = {
        { "plate box up 41",
          [] (Rig& r) -> juce::Slider& { return r.levelBox.getSlider(); },
          P::level,
          { 0, -41 },
          {},
          0.5f,
          0.597f,
          0.603f },
        { "plate box down 82",
          [] (Rig& r) -> juce::Slider& { return r.levelBox.getSlider(); },
          P::level,
          { 0, 82 },
          {},
          0.5f,
          0.297f,
          0.303f },
        { "plate box sideways",
          [] (Rig& r) -> juce::Slider& { return r.levelBox.getSlider(); },
          P::level,
          { 60, 0 },
          {},
          0.5f,
          0.5f,
          0.5f },
        { "int box snaps to whole steps",
          [] (Rig& r) -> juce::Slider& { return r.stepsBox.getSlider(); },
          P::steps,
          { 0, -41 },
          {},
          8.0f / 17.0f,
          10.0f / 17.0f,
          10.0f / 17.0f },
        { "LCD box up 41",
          [] (Rig& r) -> juce::Slider& { return r.lcdBalance.getSlider(); },
          P::balance,
          { 0, -41 },
          {},
          0.5f,
          0.597f,
          0.603f },
        { "plate box fine drag",
          [] (Rig& r) -> juce::Slider& { return r.levelBox.getSlider(); },
          P::level,
          { 0, -41 },
          ctrl,
          0.5f,
          0.5001f,
          0.52f },
        { "knob right 40",
          [] (Rig& r) -> juce::Slider& { return r.amountKnob.getSlider(); },
          P::amount,
          { 40, 0 },
          {},
          0.5f,
          0.597f,
          0.603f },
        { "knob up 40",
          [] (Rig& r) -> juce::Slider& { return r.amountKnob.getSlider(); },
          P::amount,
          { 0, -40 },
          {},
          0.5f,
          0.597f,
          0.603f },
        { "knob right and down cancel",
          [] (Rig& r) -> juce::Slider& { return r.amountKnob.getSlider(); },
          P::amount,
          { 20, 20 },
          {},
          0.5f,
          0.497f,
          0.503f },
        { "knob stops at the end",
          [] (Rig& r) -> juce::Slider& { return r.amountKnob.getSlider(); },
          P::amount,
          { 300, 0 },
          {},
          0.5f,
          1.0f,
          1.0f },
        { "slider follows the mouse",
          [] (Rig& r) -> juce::Slider& { return r.amountSlider.getSlider(); },
          P::amount,
          { 23.25f, 0 },
          {},
          0.5f,
          0.74f,
          0.76f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setNormalised (c.id, c.start);
        dragBy (c.widget (*rig), c.move, c.keys);
        EXPECT_GE (normalised (c.id), c.lowest - 1.0e-6f);
        EXPECT_LE (normalised (c.id), c.highest + 1.0e-6f);
    }
}

// A double-click, and on number boxes an Alt-click, sets the parameter back to its default.
TEST_F (ValueControls, ResetGoesBackToTheDefault)
{
    enum class Gesture
    {
        doubleClick,
        altClick
    };
    struct Case
    {
        const char* name;
        WidgetOf widget;
        juce::String id;
        Gesture gesture;
        float expected; // in the parameter's own units
    };
    const Case cases[] = {
        { "plate box, double-click", [] (Rig& r) -> juce::Slider& { return r.levelBox.getSlider(); }, P::level,
          Gesture::doubleClick, -12.0f },
        { "plate box, Alt-click", [] (Rig& r) -> juce::Slider& { return r.levelBox.getSlider(); }, P::level,
          Gesture::altClick, -12.0f },
        { "int box, double-click", [] (Rig& r) -> juce::Slider& { return r.stepsBox.getSlider(); }, P::steps,
          Gesture::doubleClick, 0.0f },
        { "int box, Alt-click", [] (Rig& r) -> juce::Slider& { return r.stepsBox.getSlider(); }, P::steps,
          Gesture::altClick, 0.0f },
        { "choice box, Alt-click", [] (Rig& r) -> juce::Slider& { return r.shapeBox.getSlider(); }, P::shape,
          Gesture::altClick, 4.0f },
        { "LCD box, double-click", [] (Rig& r) -> juce::Slider& { return r.lcdBalance.getSlider(); }, P::balance,
          Gesture::doubleClick, 0.0f },
        { "LCD box, Alt-click", [] (Rig& r) -> juce::Slider& { return r.lcdBalance.getSlider(); }, P::balance,
          Gesture::altClick, 0.0f },
        { "knob, double-click", [] (Rig& r) -> juce::Slider& { return r.amountKnob.getSlider(); }, P::amount,
          Gesture::doubleClick, 0.0f },
        { "slider, double-click", [] (Rig& r) -> juce::Slider& { return r.amountSlider.getSlider(); }, P::amount,
          Gesture::doubleClick, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setNormalised (c.id, 0.9f);
        auto& slider = c.widget (*rig);
        if (c.gesture == Gesture::doubleClick)
            input->doubleClick (slider, centreOf (slider));
        else
            input->click (slider, centreOf (slider), juce::ModifierKeys (juce::ModifierKeys::altModifier));
        EXPECT_NEAR (valueOf (c.id), c.expected, 1.0e-4f);
    }
}

// Each wheel event steps a choice by exactly one, whatever its size, and moves anything
// else by the framework's step, once: not once for the box and once for its text.
TEST_F (ValueControls, WheelStepsOnce)
{
    struct Case
    {
        const char* name;
        WidgetOf widget;
        juce::String id;
        float start, deltaY, expected; // in the parameter's own units
    };
    const Case cases[] = {
        { "choice box up", [] (Rig& r) -> juce::Slider& { return r.shapeBox.getSlider(); }, P::shape, 1.0f, 0.2f,
          2.0f },
        { "choice box down", [] (Rig& r) -> juce::Slider& { return r.shapeBox.getSlider(); }, P::shape, 1.0f, -0.2f,
          0.0f },
        { "choice box, a big turn", [] (Rig& r) -> juce::Slider& { return r.shapeBox.getSlider(); }, P::shape, 1.0f,
          5.0f, 2.0f },
        { "choice box at the top", [] (Rig& r) -> juce::Slider& { return r.shapeBox.getSlider(); }, P::shape, 6.0f,
          0.2f, 6.0f },
        { "choice LCD box", [] (Rig& r) -> juce::Slider& { return r.lcdShape.getSlider(); }, P::shape, 1.0f, 0.2f,
          2.0f },
        // The framework moves 0.15 of the range per unit of wheel: 0.2 x 0.15 x 80 dB.
        { "float box", [] (Rig& r) -> juce::Slider& { return r.levelBox.getSlider(); }, P::level, -30.0f, 0.2f,
          -27.6f },
        { "knob", [] (Rig& r) -> juce::Slider& { return r.amountKnob.getSlider(); }, P::amount, 0.5f, 0.2f, 0.53f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setValueOf (c.id, c.start);
        input->scroll (c.widget (*rig), c.deltaY);
        EXPECT_NEAR (valueOf (c.id), c.expected, 1.0e-3f);
    }
}

// The field shows the bound parameter's own value text, and follows the parameter.
TEST_F (ValueControls, FieldShowsTheParameterText)
{
    struct Case
    {
        const char* name;
        WidgetOf widget;
        juce::String id;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { "float box with units", [] (Rig& r) -> juce::Slider& { return r.levelBox.getSlider(); }, P::level, -12.0f,
          "-12.0 dB" },
        { "int box", [] (Rig& r) -> juce::Slider& { return r.stepsBox.getSlider(); }, P::steps, 7.0f, "7" },
        { "choice box", [] (Rig& r) -> juce::Slider& { return r.shapeBox.getSlider(); }, P::shape, 2.0f, "4" },
        { "LCD box", [] (Rig& r) -> juce::Slider& { return r.lcdBalance.getSlider(); }, P::balance, -0.5f, "-0.50" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setValueOf (c.id, c.value);
        auto* text = textBoxOf (c.widget (*rig));
        ASSERT_NE (text, nullptr);
        EXPECT_EQ (text->getText(), juce::String (c.text));
        EXPECT_FALSE (text->isEditable());
    }
}

// The help line shows the help text of the control under the mouse and, for the sliders
// inside boxes, knobs and linear sliders, the value text; the caption is looked through.
TEST_F (ValueControls, HelpLineShowsHelpAndValue)
{
    struct Case
    {
        const char* name;
        std::function<juce::Component&(Rig&)> widget;
        float verticalFraction; // where over the widget the mouse is
        const char* text;
    };
    const Case cases[] = {
        { "box field", [] (Rig& r) -> juce::Component& { return r.levelBox; }, 0.75f, "(Level) The level : -12.0 dB" },
        { "box caption", [] (Rig& r) -> juce::Component& { return r.levelBox; }, 0.2f, "" },
        { "LCD box field", [] (Rig& r) -> juce::Component& { return r.lcdBalance; }, 0.75f,
          "(Balance) The balance : 0.00" },
        { "knob", [] (Rig& r) -> juce::Component& { return r.amountKnob.getSlider(); }, 0.5f,
          "(Amount) The amount : 0.0%" },
        { "linear slider", [] (Rig& r) -> juce::Component& { return r.amountSlider.getSlider(); }, 0.5f,
          "(Amount) The amount : 0.0%" },
        { "selector", [] (Rig& r) -> juce::Component& { return r.shapeSelector.getBox(); }, 0.5f, "(Shape) The shape" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& widget = c.widget (*rig);
        const auto bounds = rig->getLocalArea (&widget, widget.getLocalBounds());
        auto* under = rig->getComponentAt (
            bounds.getCentreX(), bounds.getY() + juce::roundToInt (c.verticalFraction * (float) bounds.getHeight()));
        ASSERT_NE (under, nullptr);
        EXPECT_EQ (ToolInfoComponent::getTooltipAndValueFor (*under), juce::String (c.text));
    }
}

//==============================================================================
// How much of a line through an image is lit by the red accent: sampled at fractions of
// its length, each from the reddest pixel of a small square around the point.
bool isLit (const juce::Image& image, juce::Point<float> at)
{
    int best = -255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto c = image.getPixelAt (juce::roundToInt (at.x) + dx, juce::roundToInt (at.y) + dy);
            best = juce::jmax (best, (int) c.getRed() - (int) c.getGreen());
        }
    return best > 30;
}

// Expects the part of the line between the fractions of lit lit and the rest dark, leaving
// out a margin around each end of lit for anti-aliasing, halos, caps and pointers (an empty
// lit at 0 therefore allows the halo a slider keeps at its start).
void expectLitSpan (const juce::Image& image, juce::Point<float> start, juce::Point<float> end, juce::Range<float> lit,
                    float margin, const std::function<juce::Point<float> (float)>& along = nullptr)
{
    const auto pointAt = along != nullptr ? along : [&] (float f) { return start + (end - start) * f; };
    for (float f = 0.02f; f <= 0.98f; f += 0.02f)
    {
        const bool inside = f > lit.getStart() + margin && f < lit.getEnd() - margin;
        const bool outside = f < lit.getStart() - margin || f > lit.getEnd() + margin;
        if (inside)
        {
            EXPECT_TRUE (isLit (image, pointAt (f))) << "at " << f;
        }
        else if (outside)
        {
            EXPECT_FALSE (isLit (image, pointAt (f))) << "at " << f;
        }
    }
}

// The unipolar look fills from the start; the bipolar one from the zero point of a range
// around zero and from the start of a range that begins at zero.
TEST_F (ValueControls, SliderFillFollowsRangeAndValue)
{
    enum class Along
    {
        horizontal,
        vertical
    };
    struct Case
    {
        const char* name;
        std::function<juce::Component&(Rig&)> widget;
        juce::String id;
        float value;
        Along along;
        juce::Range<float> lit; // fractions of the bar from its minimum end
    };
    const Case cases[] = {
        { "unipolar at 0.62",
          [] (Rig& r) -> juce::Component& { return r.amountSlider.getSlider(); },
          P::amount,
          0.62f,
          Along::horizontal,
          { 0.0f, 0.62f } },
        { "unipolar at the minimum",
          [] (Rig& r) -> juce::Component& { return r.amountSlider.getSlider(); },
          P::amount,
          0.0f,
          Along::horizontal,
          { 0.0f, 0.0f } },
        { "bipolar below zero",
          [] (Rig& r) -> juce::Component& { return r.balanceSlider.getSlider(); },
          P::balance,
          -0.5f,
          Along::horizontal,
          { 0.25f, 0.5f } },
        { "bipolar above zero",
          [] (Rig& r) -> juce::Component& { return r.balanceSlider.getSlider(); },
          P::balance,
          0.5f,
          Along::horizontal,
          { 0.5f, 0.75f } },
        { "bipolar at zero",
          [] (Rig& r) -> juce::Component& { return r.balanceSlider.getSlider(); },
          P::balance,
          0.0f,
          Along::horizontal,
          { 0.5f, 0.5f } },
        { "bipolar look on 0..1",
          [] (Rig& r) -> juce::Component& { return r.amountBipolar.getSlider(); },
          P::amount,
          0.5f,
          Along::horizontal,
          { 0.0f, 0.5f } },
        { "bipolar vertical",
          [] (Rig& r) -> juce::Component& { return r.balanceVertical.getSlider(); },
          P::balance,
          0.5f,
          Along::vertical,
          { 0.5f, 0.75f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setValueOf (c.id, c.value);
        auto& bar = c.widget (*rig);
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
        const auto b = bar.getLocalBounds().toFloat();
        if (c.along == Along::horizontal)
            expectLitSpan (image, { b.getX(), b.getCentreY() }, { b.getRight(), b.getCentreY() }, c.lit, 0.08f);
        else
            expectLitSpan (image, { b.getCentreX(), b.getBottom() }, { b.getCentreX(), b.getY() }, c.lit, 0.08f);
    }
}

// The LCD box's value bar under the text: from the start for a unipolar range, from the
// middle for a bipolar one.
TEST_F (ValueControls, LcdBarFollowsRangeAndValue)
{
    struct Case
    {
        const char* name;
        float value;
        juce::Range<float> lit;
    };
    const Case cases[] = {
        { "below zero", -0.5f, { 0.25f, 0.5f } },
        { "at the maximum", 1.0f, { 0.5f, 1.0f } },
        { "at zero", 0.0f, { 0.5f, 0.5f } },
    };

    auto& slider = rig->lcdBalance.getSlider();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setValueOf (P::balance, c.value);
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
        // The bar runs 5 pixels in from each side, its one row 1 pixel above the bottom.
        const float barY = (float) slider.getHeight() - 2.0f;
        expectLitSpan (image, { 5.0f, barY }, { (float) slider.getWidth() - 5.0f, barY }, c.lit, 0.08f);
    }
}

// The knob's arc runs from the start angle to the value, for unipolar and bipolar ranges
// alike; at the minimum it is not drawn.
TEST_F (ValueControls, KnobArcFollowsTheValue)
{
    struct Case
    {
        const char* name;
        std::function<ControlKnob<float>&(Rig&)> widget;
        juce::String id;
        float value;
        juce::Range<float> lit; // fractions of the sweep
    };
    const Case cases[] = {
        { "unipolar at the minimum",
          [] (Rig& r) -> ControlKnob<float>& { return r.amountKnob; },
          P::amount,
          0.0f,
          { 0.0f, 0.0f } },
        { "unipolar half way",
          [] (Rig& r) -> ControlKnob<float>& { return r.amountKnob; },
          P::amount,
          0.5f,
          { 0.0f, 0.5f } },
        { "unipolar at the maximum",
          [] (Rig& r) -> ControlKnob<float>& { return r.amountKnob; },
          P::amount,
          1.0f,
          { 0.0f, 1.0f } },
        { "bipolar below zero",
          [] (Rig& r) -> ControlKnob<float>& { return r.balanceKnob; },
          P::balance,
          -0.5f,
          { 0.0f, 0.25f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setValueOf (c.id, c.value);
        auto& slider = c.widget (*rig).getSlider();
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);

        // A 50-pixel knob: the arc's centre line lies 15.02 pixels from the middle.
        const auto centre = slider.getLocalBounds().toFloat().getCentre();
        const float radius = 0.72f * 0.88f * (slider.getWidth() / 2.0f - 0.5f) - 0.5f;
        const auto rotary = slider.getRotaryParameters();
        const auto onArc = [&] (float f) {
            const float angle = rotary.startAngleRadians + f * (rotary.endAngleRadians - rotary.startAngleRadians);
            return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
        };
        expectLitSpan (image, {}, {}, c.lit, 0.05f, onArc);
    }
}

//==============================================================================
// A choice in the list sets the parameter; choosing the selected item again reports a
// change only when the box is told to; a list closed without a choice changes nothing.
TEST_F (ValueControls, SelectorChoiceReselectionAndDismissal)
{
    enum class Action
    {
        chooseOther,
        chooseSame,
        escape,
        clickOutside
    };
    struct Case
    {
        const char* name;
        bool reloadOnSameSelection;
        Action action;
        int expectedIndex, expectedChanges;
    };
    const Case cases[] = {
        { "choose another", false, Action::chooseOther, 3, 1 },
        { "choose the same", false, Action::chooseSame, 1, 0 },
        { "choose the same, reloading", true, Action::chooseSame, 1, 1 },
        { "choose another, reloading", true, Action::chooseOther, 3, 1 },
        { "Escape", false, Action::escape, 1, 0 },
        { "Escape, reloading", true, Action::escape, 1, 0 },
        { "click outside, reloading", true, Action::clickOutside, 1, 0 },
    };

    auto& selector = rig->shapeSelector;
    auto& box = selector.getBox();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setValueOf (P::shape, 1.0f);
        box.setReloadOnSameSelection (c.reloadOnSameSelection);
        rig->selectorChanges = 0;

        input->click (box);
        auto* list = PopupList::waitFor (true);
        ASSERT_NE (list, nullptr);
        // The list takes no choice in its first quarter second.
        pumpMessages (300);

        if (c.action == Action::chooseOther || c.action == Action::chooseSame)
        {
            const auto rows = PopupList::rows (*list);
            ASSERT_EQ (rows.size(), SynthParams::ActiveVoicesValues.size());
            auto& row = *rows[c.action == Action::chooseOther ? 3 : 1];
            PeerInput inList (*list);
            inList.moveTo (row);
            pumpMessages (60);
            inList.click (row);
        }
        else if (c.action == Action::escape)
        {
            list->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        }
        else
        {
            input->click (*rig, { 5.0f, (float) rig->getHeight() - 5.0f });
        }

        EXPECT_EQ (PopupList::waitFor (false), nullptr);
        // Changes are reported asynchronously: wait for the one expected, or a while for none.
        if (c.expectedChanges > 0)
            waitUntil ([&] { return rig->selectorChanges >= c.expectedChanges; });
        pumpMessages (50);
        EXPECT_EQ (juce::roundToInt (valueOf (P::shape)), c.expectedIndex);
        EXPECT_EQ (box.getSelectedItemIndex(), c.expectedIndex);
        EXPECT_EQ (box.getText(), SynthParams::ActiveVoicesValues[c.expectedIndex]);
        EXPECT_EQ (rig->selectorChanges, c.expectedChanges);
    }
}

// Icons replace the texts: the closed box shows the selected item's icon in the accent and
// hides its text; items without a usable icon keep none.
TEST_F (ValueControls, SelectorIconsReplaceTheText)
{
    ControlSelector selector;
    selector.setup ("LFO", false, ModLFOParams::LFOModeValues, "(LFO) The shape", red);
    selector.setOnChange ([] {});
    juce::StringArray icons = Constants::lfoModeSvgs();
    icons.set (2, "not an icon");
    icons.removeRange (8, 1);
    selector.setBounds (0, 0, 120, Constants::SELECTOR_HEIGHT);
    selector.useSVG (icons, red);

    auto& box = selector.getBox();
    EXPECT_EQ (box.getSelectedItemIndex(), 0) << "selects the first item, unreported";

    const auto redPixels = [&] {
        const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
        // Left of the knob, where text and icon are drawn.
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < box.getWidth() - box.getHeight(); ++x)
                count += image.getPixelAt (x, y).getRed() > image.getPixelAt (x, y).getGreen() + 60 ? 1 : 0;
        return count;
    };
    EXPECT_GT (redPixels(), 15) << "the sine icon in the accent";

    box.setSelectedItemIndex (2, juce::dontSendNotification);
    EXPECT_EQ (redPixels(), 0) << "an icon that does not parse: nothing, not even the text";
    box.setSelectedItemIndex (8, juce::dontSendNotification);
    EXPECT_EQ (redPixels(), 0) << "no icon text at all";
}
} // namespace
