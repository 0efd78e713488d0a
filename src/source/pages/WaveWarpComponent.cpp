/*
 * Builds and lays out six parameter rows for one source, each a caption, a slider attached to that
 * source's parameter and a modulation button aimed at a matching destination. The constructor
 * wires every row through one local helper. resized stacks the rows from the top, with a step that
 * shrinks when needed to keep the last row on the page.
 */
#include "source/pages/WaveWarpComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "source/SourceStyle.h"
#include "source/pages/PageControls.h"
#include "source/pages/PageLayout.h"

WaveWarpComponent::WaveWarpComponent (Params& p, juce::uint8 sourceIndex)
    : params (&p),
      source (sourceIndex),
      stretchModButton (p.modulatorParams),
      warpModButton (p.modulatorParams),
      fmDepthModButton (p.modulatorParams),
      fmRatioModButton (p.modulatorParams),
      peakWidthModButton (p.modulatorParams),
      stepsModButton (p.modulatorParams)
{
    auto& apvts = params->apvts;
    // Any source number other than 0 picks the second source's parameters.
    const auto& sourceParams = params->synthParams.sources[source == 0 ? 0 : 1];
    const auto accent = SourceStyle::accent (source);

    // Captures by reference, which holds only because the helper is called within the constructor,
    // while apvts, sourceParams and accent are still in scope.
    const auto setUpRow = [&] (ControlLabel& label, const juce::String& caption, auto& slider, const juce::String& name,
                               const juce::RangedAudioParameter* parameter, const juce::String& help,
                               ModButton& modButton, DestinationType destination) {
        PageControls::addCaption (*this, label, caption, true);
        addAndMakeVisible (slider);
        slider.linkAndAttach (apvts, parameterIdOf (parameter));
        slider.setup (name, false, false, help, accent);
        addAndMakeVisible (modButton);
        modButton.setupForSource (destination, source, accent);
    };

    setUpRow (stretchLabel, "Stretch", stretchSlider, "Wave Stretch", sourceParams.waveStretch_,
              "(Wave Stretch) Stretches/compresses waveform from the sides", stretchModButton, destStretch);
    setUpRow (warpLabel, "Warp", warpSlider, "Wave Warp", sourceParams.waveWarp_,
              "(Wave Warp) Stretches/compresses waveform from the center", warpModButton, destWarp);
    setUpRow (fmDepthLabel, "FM", fmDepthSlider, "FM Depth", sourceParams.fmDepth_,
              "(FM Depth) FM depth of the waveform. This is not from a modulator", fmDepthModButton, destFmDepth);
    setUpRow (fmRatioLabel, "Ratio", fmRatioSlider, "FM Ratio", sourceParams.fmRatio_,
              "(FM Ratio) FM ratio of the waveform. This is not from a modulator", fmRatioModButton, destFmRatio);
    setUpRow (peakWidthLabel, "Width", peakWidthSlider, "Peak Width", sourceParams.peakWidth_,
              "(Peak Width) Makes waveform peaks narrower or wider", peakWidthModButton, destWidth);
    setUpRow (stepsLabel, "Steps", stepsSlider, "Wave Steps", sourceParams.waveStep_,
              "(Wave steps) Quantizes the waveform values in steps", stepsModButton, destSteps);
}

WaveWarpComponent::~WaveWarpComponent() = default;

void WaveWarpComponent::resized()
{
    // Captions start at 3% of the width and sliders at 30%.
    const int x0 = SourceStyle::fraction (0.03f, getWidth()), xs = SourceStyle::fraction (0.3f, getWidth());
    const int row = PageLayout::rowHeight (stretchLabel);
    const std::initializer_list<std::tuple<ControlLabel*, juce::Component*, ModButton*>> rows {
        { &stretchLabel, &stretchSlider, &stretchModButton },
        { &warpLabel, &warpSlider, &warpModButton },
        { &fmDepthLabel, &fmDepthSlider, &fmDepthModButton },
        { &fmRatioLabel, &fmRatioSlider, &fmRatioModButton },
        { &peakWidthLabel, &peakWidthSlider, &peakWidthModButton },
        { &stepsLabel, &stepsSlider, &stepsModButton },
    };
    // The gaps between the rows shrink where the scaled sizes would carry the last row past
    // the page's bottom.
    const int lastRowTop = getHeight() - row;
    // Example: a height of 200 with rows of 30 leaves a last top of 170, so the step is capped at
    // 170 / 5 = 34, and if the 1% gap comes to 2 the natural step of 32 wins. At a height of 150
    // the cap is 120 / 5 = 24, and the rows overlap. The jmax keeps the division valid when there
    // is a single row.
    const int step = juce::jmin (row + SourceStyle::fraction (0.01f, getHeight()),
                                 lastRowTop / juce::jmax (1, (int) rows.size() - 1));
    // The captions' two-pixel lift does not follow the scale.
    constexpr int captionLift = -2;
    // Row i is placed at i * step, so the sixth row's top is never below lastRowTop.
    int y = 0;
    for (const auto& [label, slider, modButton] : rows)
    {
        PageLayout::placeRow (*label, *slider, modButton, x0, xs, y, row, captionLift);
        y += step;
    }
}
