/*
 * Builds the particle tool's page for one source: a shape selector and three captioned LCD boxes,
 * each attached to that source's particle parameter, so turning a control writes the parameter
 * directly. The constructor creates and attaches everything once. resized only places the
 * controls: the upper row goes through the shared tool-page layout and the lower phase pair is
 * placed by hand.
 */
#include "source/tools/CursorParticlesComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "shared/ValueLists.h"
#include "source/SourceStyle.h"
#include "source/pages/PageControls.h"
#include "source/pages/ToolPageLayout.h"

CursorParticlesComponent::CursorParticlesComponent (Params& p, juce::uint8 sourceIndex)
    : params (p),
      source (sourceIndex)
{
    auto& apvts = params.apvts;
    // Any source other than 0 reads the second source's parameters, while the accent below still
    // takes the raw index.
    const auto& ui = params.synthParams.sources[source == 0 ? 0 : 1].uiParams;
    // Forced opaque so the controls draw in the full accent whatever alpha it carries.
    const auto accent = SourceStyle::accent (source).withAlpha (1.0f);

    addAndMakeVisible (particleModeSelector);
    particleModeSelector.setup (Constants::ParticleModeValues,
                                "(Particle Mode) The shape of the particle/wave packet to add", accent, false);
    particleModeSelector.linkAndAttach (apvts, parameterIdOf (ui.particleMode_));
    particleModeSelector.useSVG (Constants::particleModeSvgs(), accent);

    PageControls::addLcdCaption (*this, velocityLabel, "Vel:", true);
    PageControls::addLcdBox (*this, velocityBox, true, apvts, ui.velocityParticle_, "Velocity",
                             "(Velocity) Velocity/frequency of the particle to add", accent);
    PageControls::addLcdCaption (*this, widthLabel, "Width:", true);
    PageControls::addLcdBox (*this, widthBox, true, apvts, ui.widthParticle_, "Width",
                             "(Width) Width of the particle to add", accent);
    PageControls::addLcdCaption (*this, imagLabel, "Imag:", true);
    PageControls::addLcdBox (*this, iPhaseBox, true, apvts, ui.iPhaseParticle_, "i-Phase",
                             "(i-Phase) Imaginary plane phase rotation of the particle to add. Will affect direction",
                             accent);
}

CursorParticlesComponent::~CursorParticlesComponent() = default;

void CursorParticlesComponent::resized()
{
    using namespace Constants;
    const int w = getWidth();
    const auto rows = ToolPageLayout::rowsOf (getHeight());

    // Upper row: shape, velocity and width.
    ToolPageLayout::placeBoxRow (w, rows, particleModeSelector, SourceStyle::fraction (0.02f, w), velocityLabel,
                                 velocityBox, widthLabel, widthBox);

    // Lower row: the phase pair, centred, the whole row high.
    const int pairWidth = imagLabel.getTrueWidth() + LCD_BOX_WIDTH;
    // Caption and box are centred as one pair: with a 300-pixel page, a 40-pixel caption and an
    // 80-pixel box, the pair is 120 wide, starts at 90, and the box begins at 130.
    const int x2 = (w - pairWidth) / 2;
    const int labelWidth = juce::jmin (imagLabel.getTrueWidth(), pairWidth);
    imagLabel.setBounds (x2, rows.y2, labelWidth, rows.h2);
    iPhaseBox.setBounds (x2 + labelWidth, rows.y2, juce::jmin (LCD_BOX_WIDTH, pairWidth - labelWidth), rows.h2);
}
