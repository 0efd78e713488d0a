/*
 * Builds one source's simulation page and binds its controls to that source's parameters, with
 * modulation buttons for speed, reverse and the two strengths. Two radios drive the page through
 * callbacks. The framerate radio's callback recolours the radio by the chosen rate. The K/P
 * radio's callback calls setActiveStrength, which swaps which strength box and mod button are
 * visible and writes no parameter. resized() places everything at fractions of the page size and
 * puts both strength boxes in one spot, centred under the speed knob.
 */
#include "source/pages/SimulationComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "source/SourceStyle.h"
#include "widgets/ControlSizes.h"

namespace
{
// Index of "H" in the rate radio, the rate that costs the most.
constexpr int highRate = 0;
// The rate radio starts on "M" until the parameter selects its own.
constexpr int midRateItem = 2;

// Opaque light red that replaces the source accent while the high rate is selected.
const juce::Colour costlyRateAccent = juce::Colour::fromFloatRGBA (1.0f, 0.4f, 0.4f, 1.0f);
} // namespace

// Radio texts in StrengthView order: index 0 is kinetic, 1 is potential.
const juce::StringArray SimulationComponent::StrengthViewValues { "K", "P" };

SimulationComponent::SimulationComponent (Params& p, juce::uint8 sourceIndex)
    : params (p),
      source (sourceIndex),
      speedModButton (p.modulatorParams),
      reverseModButton (p.modulatorParams),
      kineticModButton (p.modulatorParams),
      potentialModButton (p.modulatorParams)
{
    auto& apvts = params.apvts;
    // Any index but 0 selects the second source's parameters.
    const auto& sourceParams = params.synthParams.sources[source == 0 ? 0 : 1];
    const auto accent = SourceStyle::accent (source);

    addAndMakeVisible (speedKnob);
    speedKnob.linkAndAttach (apvts, parameterIdOf (sourceParams.simSpeed_));
    speedKnob.setup ("Speed", "(Sim Speed) Speed (dt) at which the simulation runs. This may affect the wave behavior",
                     accent);

    addAndMakeVisible (speedModButton);
    speedModButton.setupForSource (destSpeed, source, accent);

    addAndMakeVisible (linkButton);
    linkButton.linkAndAttach (apvts, parameterIdOf (sourceParams.linkSpeed_));
    linkButton.setup ("Link", "(Link Speed) Links speed with the DAW BPM, 120Bpm is the 1:1 speed ratio", accent);

    addAndMakeVisible (reverseButton);
    reverseButton.linkAndAttach (apvts, parameterIdOf (sourceParams.simReverse_));
    reverseButton.setup ("Reverse", "(Simulation Reverse) Reverses the simulation direction (negative dt)", accent);

    addAndMakeVisible (reverseModButton);
    reverseModButton.setupForSource (destReverse, source, accent);

    addAndMakeVisible (framerateRadio);
    framerateRadio.setLayoutFlags (false, true);
    // The radio starts on midRateItem, and its callback receives the selected index, which
    // showRateAccent compares with highRate.
    framerateRadio.setupCommon (SourceParams::FramerateModeValues, midRateItem,
                                "(Framerate) The simulation framerate (High, Mid, Low). Greatly affects CPU",
                                [this] (int rate) { showRateAccent (rate); });
    framerateRadio.setLNF (accent);
    framerateRadio.linkAndAttach (apvts, parameterIdOf (sourceParams.simFramerate_));

    addAndMakeVisible (strengthRadio);
    // kineticView + 1 = 1 is the item the radio starts on, and the kinetic box is the one built
    // visible.
    strengthRadio.setup (StrengthViewValues, true, kineticView + 1,
                         "(Hamiltonian Select) Changes which hamiltonian strength scalar is displayed, doesn't "
                         "affect any functionality",
                         accent, [this] (int strength) { setActiveStrength (strength); });

    // Builds one strength box and its mod button with the same starting visibility, so the pair
    // always shows or hides together.
    const auto setUpStrength = [&] (ControlBox<float>& box, ModButton& modButton, bool visible,
                                    const juce::String& name, const juce::String& help,
                                    const juce::RangedAudioParameter* parameter, DestinationType destination) {
        addChildComponent (box);
        box.setVisible (visible);
        box.linkAndAttach (apvts, parameterIdOf (parameter));
        box.setup (name, true, help, accent);
        addChildComponent (modButton);
        modButton.setVisible (visible);
        modButton.setupForSource (destination, source, accent);
    };
    // Built visible, matching activeStrength's starting kineticView; setActiveStrength's early
    // return depends on that agreement.
    setUpStrength (kineticBox, kineticModButton, true, "Kinetic",
                   "(Kinetic Strength) Scales the kinetic strength (energy mass/speed)", sourceParams.kineticStrength_,
                   destKinetic);
    // Built hidden; only setActiveStrength with potentialView shows it.
    setUpStrength (potentialBox, potentialModButton, false, "Potential",
                   "(Potential Strength) Scales the potential strength (environmental factors)",
                   sourceParams.potentialStrength_, destPotential);
}

SimulationComponent::~SimulationComponent() = default;

void SimulationComponent::showRateAccent (int rate)
{
    // Any rate other than highRate (index 0) gets the source accent forced opaque by withAlpha
    // (1.0f); for example, rate 1 restores the source colour.
    framerateRadio.setLNF (rate == highRate ? costlyRateAccent : SourceStyle::accent (source).withAlpha (1.0f));
    framerateRadio.repaint();
}

void SimulationComponent::setActiveStrength (int strength)
{
    // Choosing the current view again changes nothing and repaints nothing.
    if (strength == activeStrength)
        return;
    activeStrength = strength;
    // Each box and its mod button use the same test, so a value that is neither view hides all
    // four.
    kineticBox.setVisible (strength == kineticView);
    kineticModButton.setVisible (strength == kineticView);
    potentialBox.setVisible (strength == potentialView);
    potentialModButton.setVisible (strength == potentialView);
    // Only the newly shown box is repainted here; the page repaint follows.
    if (strength == kineticView)
        kineticBox.repaint();
    else if (strength == potentialView)
        potentialBox.repaint();
    repaint();
}

void SimulationComponent::resized()
{
    using namespace Constants;
    const int w = getWidth(), h = getHeight();
    const auto p = [w] (float f) { return SourceStyle::fraction (f, w); };
    const auto q = [h] (float f) { return SourceStyle::fraction (f, h); };

    // With w = 400, x0 = 8 and kx = 92.
    const int yt = q (0.02f), x0 = p (0.02f), kx = p (0.23f);
    auto& knobLabel = speedKnob.getLabel();
    const int kh = knobLabel.getTrueHeight() + LABEL_GAP + KNOB_HEIGHT;
    // g is two pixels scaled by UI_SCALE. The rate radio starts g below yt and is g shorter, so
    // its bottom meets the knob's bottom at yt + kh.
    const int g = juce::roundToInt (2.0f * UI_SCALE);

    framerateRadio.setBounds (x0, yt + g, RADIO_HEIGHT, kh - g);
    speedKnob.setBounds (kx, yt, KNOB_HEIGHT, kh);
    // The strength mod buttons below reuse this x, so all three line up.
    const int mx = kx + KNOB_HEIGHT / 2 + MOD_BUTTON_KNOB_OFF_X;
    speedModButton.setBounds (mx, yt + MOD_BUTTON_KNOB_OFF_Y, MOD_BUTTON_SIZE, MOD_BUTTON_SIZE);

    const int rx = p (0.56f);
    const int rw = ControlSizes::buttonWidth (reverseButton.getButtonText());
    // Centres the Reverse button vertically on the line yt + LABEL_GAP + LABEL_HEIGHT, half its
    // height on either side.
    const int ry = yt + LABEL_GAP + LABEL_HEIGHT - BUTTON_HEIGHT / 2;
    reverseButton.setBounds (rx, ry, rw, BUTTON_HEIGHT);
    reverseModButton.setBounds (rx + rw + MOD_BUTTON_BUTTON_OFF_X, ry + MOD_BUTTON_BUTTON_OFF_Y, MOD_BUTTON_SIZE,
                                MOD_BUTTON_SIZE);

    const int lw = ControlSizes::buttonWidth (linkButton.getButtonText());
    // Centred under the Reverse button; for example, rw = 60 and lw = 40 put it 10 pixels right of
    // rx.
    linkButton.setBounds (rx + rw / 2 - lw / 2, q (0.3f), lw, BUTTON_HEIGHT);

    const int by = q (0.61f);
    const int bh = kineticBox.getTrueHeight();
    // Sits 3 scaled pixels below the box top and is at least one pixel shorter than the box.
    strengthRadio.setBounds (x0, by + juce::roundToInt (3.0f * UI_SCALE), RADIO_HEIGHT,
                             bh - juce::jmax (1, juce::roundToInt (UI_SCALE)));

    const int boxCentre = kx + KNOB_HEIGHT / 2;
    for (auto* box : { &kineticBox, &potentialBox })
    {
        // The style is applied before the text box width is read, so the measurement uses it.
        box->updateTextBoxStyle();
        const int bw = juce::jmax (box->getSlider().getTextBoxWidth(), box->getLabel().getTrueWidth());
        // Both boxes share one spot, centred on the speed knob's centre; for example, boxCentre =
        // 117 and bw = 50 give x = 92.
        box->setBounds (boxCentre - bw / 2, by, bw, bh);
    }
    for (auto* modButton : { &kineticModButton, &potentialModButton })
        modButton->setBounds (mx, by + MOD_BUTTON_BOX_OFF_Y, MOD_BUTTON_SIZE, MOD_BUTTON_SIZE);
}
