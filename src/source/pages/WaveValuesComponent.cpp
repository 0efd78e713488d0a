/*
 * Builds the source's wave-values page, tying radios, selectors and switches to their parameters
 * through the value tree state. The combined-mode selector, the planes caption, the stereo and
 * imaginary buttons, and the collapse-shape controls depend on other parameters. Three callbacks
 * store the value mode, stereo planes and collapse mode in message-thread values, which then call
 * the show methods. showValueMode and showStereoPlanes cache their values so that
 * showImaginaryButton can combine both. The destructor removes all three callbacks, and resized
 * places the shared-area controls at the same spot.
 */
#include "source/pages/WaveValuesComponent.h"

#include "BinaryData.h"
#include "params/ParameterId.h"
#include "params/Params.h"
#include "shared/ValueLists.h"
#include "source/SourceStyle.h"
#include "source/pages/PageControls.h"
#include "source/pages/PageLayout.h"

WaveValuesComponent::WaveValuesComponent (Params& p, juce::uint8 sourceIndex) : params (&p), source (sourceIndex)
{
    auto& apvts = params->apvts;
    // Any source index other than 0 reads the second source's parameters.
    auto& sourceParams = params->synthParams.sources[source == 0 ? 0 : 1];
    const auto accent = SourceStyle::accent (source);

    addAndMakeVisible (valueModeRadio);
    valueModeRadio.setup ("Values", true, false, { "m1", "m2" }, 1,
                          "(Value Mode) Sets the values to use for the waveform. First option combines the "
                          "real/imaginary planes. Second option uses only real or imaginary",
                          accent);
    valueModeRadio.linkAndAttach (apvts, parameterIdOf (sourceParams.valueMode_));
    // The two icons replace the option texts in order: the combined icon for the first option, the
    // single icon for the second.
    valueModeRadio.useSVG ({ juce::String::fromUTF8 (BinaryData::combined_svg, BinaryData::combined_svgSize),
                             juce::String::fromUTF8 (BinaryData::single_svg, BinaryData::single_svgSize) },
                           accent.withAlpha (1.0f));

    // Added hidden; showValueMode shows it only in the combining value mode.
    addChildComponent (combinedModeSelector);
    combinedModeSelector.setup ("Mode", true, SourceParams::CombinedModeValues,
                                "(Combined Mode) The math operation or algorithm for combining the real and "
                                "imaginary values",
                                accent);
    combinedModeSelector.linkAndAttach (apvts, parameterIdOf (sourceParams.combinedMode_));

    using PageControls::addSwitch;
    // The visibility of the imaginary and stereo buttons and of the planes caption is then set by
    // showValueMode and showImaginaryButton.
    addSwitch (*this, imaginaryButton, false, apvts, sourceParams.useImaginary_, "Imaginary",
               "(Use Imaginary) Uses the imaginary plane values instead of real", accent);
    addSwitch (*this, stereoPlanesButton, false, apvts, sourceParams.stereoPlanes_, "Stereo",
               "(Stereo Planes) Hard pans the real and imaginary values. Increases CPU", accent);
    PageControls::addCaption (*this, planesLabel, "Planes", false);
    addSwitch (*this, absValuesToggle, true, apvts, sourceParams.absValues_, "ABS Values",
               "(ABS Values) Use absolute values for the waveform", accent);
    addSwitch (*this, bandlimitToggle, true, apvts, sourceParams.bandlimit_, "BL",
               "(Bandlimit) If enabled bandlimitted wavetable playback is used. Sometimes aliasing sounds "
               "cooler (bandlimitting disabled)",
               accent);

    addAndMakeVisible (collapseModeRadio);
    collapseModeRadio.setup ("Collapse", true, false, SourceParams::CollapseModeValues, 1,
                             "(Collapse Mode) Collapses the wave function by position or momentum", accent);
    collapseModeRadio.linkAndAttach (apvts, parameterIdOf (sourceParams.collapseMode_));

    // Added hidden, as is its caption; showCollapseMode shows both once collapsing is on.
    addChildComponent (collapseShapeSelector);
    collapseShapeSelector.setup ("Shape", false, Constants::ParticleModeValues,
                                 "(Collapse Shape) Sets the shape of the collapsed wave function particle", accent);
    collapseShapeSelector.linkAndAttach (apvts, parameterIdOf (sourceParams.collapseShape_));
    collapseShapeSelector.useSVG (Constants::particleModeSvgs(), accent.withAlpha (1.0f));

    PageControls::addCaption (*this, collapseShapeLabel, "Shape", false);

    // Each callback only stores its value, since it may run off the message thread; its update
    // member then calls the matching show method.
    removeValueModeCallback = sourceParams.valueMode_->addCallback ([this] (int v) { valueModeUpdate.set (v); });
    removeStereoPlanesCallback = sourceParams.stereoPlanes_->addCallback (
        [this] (bool v) { stereoPlanesUpdate.set (v); });
    removeCollapseModeCallback = sourceParams.collapseMode_->addCallback (
        [this] (int v) { collapseModeUpdate.set (v); });
}

WaveValuesComponent::~WaveValuesComponent()
{
    // Each waits for a call under way on another thread, so none can trigger an update later.
    removeValueModeCallback();
    removeStereoPlanesCallback();
    removeCollapseModeCallback();
}

void WaveValuesComponent::showValueMode (int valueMode)
{
    // The mode is cached because showImaginaryButton also runs from the stereo callback and needs
    // the latest mode.
    currentValueMode = valueMode;
    const bool combine = valueMode == Constants::valueCombine;
    combinedModeSelector.setVisible (combine);
    planesLabel.setVisible (! combine);
    stereoPlanesButton.setVisible (! combine);
    // Runs after the value mode is cached, so the imaginary button reflects the new mode.
    showImaginaryButton();
    repaint();
}

void WaveValuesComponent::showStereoPlanes (bool stereo)
{
    // The flag is cached for showImaginaryButton, which also runs after a value-mode change.
    currentStereoPlanes = stereo;
    showImaginaryButton();
    repaint();
}

// With stereo planes both planes play, one per side: there is no plane to choose.
void WaveValuesComponent::showImaginaryButton()
{
    // For example, a single-plane mode with stereo off shows the button, while turning stereo on
    // or switching to the combining mode hides it.
    imaginaryButton.setVisible (currentValueMode != Constants::valueCombine && ! currentStereoPlanes);
}

void WaveValuesComponent::showCollapseMode (int collapseMode)
{
    // Every collapse mode except off shows the shape selector and its caption.
    const bool collapsing = collapseMode != Constants::collapseOff;
    collapseShapeSelector.setVisible (collapsing);
    collapseShapeLabel.setVisible (collapsing);
    repaint();
}

void WaveValuesComponent::resized()
{
    using namespace Constants;
    using ControlSizes::scaled;
    const int w = getWidth(), h = getHeight();
    const auto p = [w] (float f) { return SourceStyle::fraction (f, w); };
    const auto q = [h] (float f) { return SourceStyle::fraction (f, h); };
    const auto radioHeight = [] (const ControlRadio& radio) {
        return RADIO_HEIGHT + radio.getLabel().getTrueHeight() + LABEL_GAP;
    };

    const int x0 = p (0.03f), y0 = q (0.02f), xm = p (0.41f);
    // The radio's height covers the radio, its caption and the label gap, as computed by
    // radioHeight.
    valueModeRadio.setBounds (x0, y0, scaled (85.0f), radioHeight (valueModeRadio));

    // The combined-mode selector and the planes share one area; only one is ever shown.
    combinedModeSelector.setBounds (xm, y0, scaled (85.0f),
                                    SELECTOR_HEIGHT + combinedModeSelector.getLabel().getTrueHeight() + LABEL_GAP);
    planesLabel.setBounds (xm, y0, planesLabel.getTrueWidth(), planesLabel.getTrueHeight());
    // The plane buttons sit one caption height plus a gap below the planes caption.
    const int y1 = y0 + planesLabel.getTrueHeight() + LABEL_GAP;
    stereoPlanesButton.setBounds (xm, y1, ControlSizes::buttonWidth ("Stereo"), BUTTON_HEIGHT);
    // The imaginary button sits to the right of the stereo button, on the same row.
    imaginaryButton.setBounds (p (0.64f), y1, ControlSizes::buttonWidth ("Imaginary"), BUTTON_HEIGHT);

    const int absWidth = ControlSizes::toggleWidth ("ABS Values");
    absValuesToggle.setBounds (x0, q (0.32f), absWidth, TOGGLE_HEIGHT);
    // The bandlimit switch follows the ABS switch after four label gaps, on the same row.
    bandlimitToggle.setBounds (x0 + absWidth + 4 * LABEL_GAP, q (0.32f), ControlSizes::toggleWidth ("BL"), TOGGLE_HEIGHT);

    collapseModeRadio.setBounds (x0, q (0.51f), scaled (177.0f), radioHeight (collapseModeRadio));

    const int y3 = q (0.81f);
    const int shapeLabelWidth = collapseShapeLabel.getTrueWidth();
    // The shape caption sits one scaled unit above the selector.
    collapseShapeLabel.setBounds (x0, y3 - scaled (1.0f), shapeLabelWidth, SELECTOR_HEIGHT);
    // The selector starts past the caption's width plus two label gaps.
    collapseShapeSelector.setBounds (x0 + shapeLabelWidth + 2 * LABEL_GAP, y3, scaled (60.0f), SELECTOR_HEIGHT);
}
