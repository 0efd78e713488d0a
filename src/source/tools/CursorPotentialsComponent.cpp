/*
 * Builds the potential tool's page for one source: a type selector in the upper row and, in the
 * lower row, one captioned strength box per potential type, all stacked on the same spot with only
 * the active type's pair visible. Each box is attached to that type's own strength parameter, so
 * the values of hidden types persist while another type is shown. A callback on the potential-type
 * parameter hands each new type to a message-thread value, which then calls setActivePotential.
 * The destructor removes that callback before the members it touches are destroyed.
 */
#include "source/tools/CursorPotentialsComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "shared/ThreadChecks.h"
#include "source/SourceStyle.h"
#include "source/pages/PageControls.h"
#include "source/pages/ToolPageLayout.h"

namespace
{
// The strength control of each potential type, in the order of Constants::PotentialModeValues.
struct StrengthControl
{
    const char* caption;
    const char* name;
    const char* help;
};

// Indexed by potential type, so entry 2 gives the caption, name and help of the third type's
// strength parameter; its size is tied to the type count at compile time.
const std::array<StrengthControl, Constants::numPotentialTypes> strengthControls { {
    { "Strength:", "Barrier Strength", "(Barrier Strength) Strength of the barrier potential" },
    { "Strength:", "Trap Strength", "(Trap Strength) Strength of the harmonic trap potential" },
    { "Rate:", "Lattice Rate", "(Lattice Rate) Rate of the lattice potential" },
    { "Depth:", "Well Depth", "(Well Depth) Depth of the double-well potential" },
    { "Strength:", "Lens Strength", "(Lens Strength) Strength of the thin lens potential" },
    { "Depth:", "Grating Depth", "(Grating Depth) Depth of the diffraction grating potential" },
    { "Depth:", "Phase Depth", "(Phase Depth) Depth of the plate phase potential" },
    { "Slope:", "Slope Strength", "(Slope Strength) Strength of the linear slope potential" },
    { "Strength:", "Prism Strength", "(Prism Strength) Strength of the prism potential" },
    { "Strength:", "Axicon Strength", "(Axicon Strength) Strength of the axicon potential" },
    { "Strength:", "Cubic Strength", "(Cubic Strength) Strength of the cubic phase plate potential" },
    { "Strength:", "Chirp Strength", "(Chirp Strength) Strength of the chirped grating potential" },
} };
} // namespace

CursorPotentialsComponent::CursorPotentialsComponent (Params& p, juce::uint8 sourceIndex)
    : params (p),
      source (sourceIndex)
{
    auto& apvts = params.apvts;
    const auto& ui = params.synthParams.sources[source == 0 ? 0 : 1].uiParams;
    const auto accent = SourceStyle::accent (source).withAlpha (1.0f);

    addAndMakeVisible (potentialTypeSelector);
    potentialTypeSelector.setup (Constants::PotentialModeValues,
                                 "(Potential Type) The type of potential/environmental factor to add. Affects wave "
                                 "energies. See user manual/walkthrough for details on the modes",
                                 accent, false);
    potentialTypeSelector.linkAndAttach (apvts, parameterIdOf (ui.potentialMode_));

    for (size_t type = 0; type < strengthControls.size(); ++type)
    {
        const auto& control = strengthControls[type];
        // Only the pair matching the initial active potential starts visible; the others are
        // created hidden but still attached.
        const bool shown = (int) type == activePotential;
        PageControls::addLcdCaption (*this, strengthLabels[type], control.caption, shown);
        PageControls::addLcdBox (*this, strengthBoxes[type], shown, apvts, ui.potentialStrength ((int) type),
                                 control.name, control.help, accent);
    }

    // The returned remover is kept for the destructor. The lambda only sets the pending value, so
    // it does no component work on the caller's thread.
    potentialModeRemover = params.synthParams.sources[source == 0 ? 0 : 1].uiParams.potentialMode_->addCallback (
        [this] (int type) { potentialTypeUpdate.set (type); });
}

CursorPotentialsComponent::~CursorPotentialsComponent()
{
    // Waits for a call under way on another thread, so none can trigger the update later.
    potentialModeRemover();
}

void CursorPotentialsComponent::setActivePotential (int type)
{
    QUORVANE_ASSERT_THREAD (juce::MessageManager::existsAndIsCurrentThread(), "message thread only");
    // A repeated type returns early, so a callback carrying an unchanged type costs nothing.
    if (type == activePotential)
        return;
    activePotential = type;
    // Every pair is hidden except the one whose index equals type, so a type of -1 or one past the
    // end leaves all of them hidden.
    for (size_t j = 0; j < strengthBoxes.size(); ++j)
    {
        strengthBoxes[j].setVisible ((int) j == type);
        strengthLabels[j].setVisible ((int) j == type);
    }
    // The range check guards the array index used for the explicit repaints.
    if (type >= 0 && type < Constants::numPotentialTypes)
    {
        strengthBoxes[(size_t) type].repaint();
        strengthLabels[(size_t) type].repaint();
    }
    repaint();
}

void CursorPotentialsComponent::resized()
{
    using namespace Constants;
    const int w = getWidth();
    const auto rows = ToolPageLayout::rowsOf (getHeight());

    // The selector is 160 scaled pixels wide and is centred both horizontally and vertically in
    // the upper row.
    const int selectorWidth = juce::roundToInt (160.0f * UI_SCALE);
    potentialTypeSelector.setBounds ((w - selectorWidth) / 2, rows.y1 + (rows.h1 - LCD_BOX_HEIGHT) / 2, selectorWidth,
                                     LCD_BOX_HEIGHT);

    // Every type's pair has the same place, centred in the lower row; only one shows.
    const int y = rows.y2 + (rows.h2 - LCD_BOX_HEIGHT) / 2;
    for (size_t j = 0; j < strengthBoxes.size(); ++j)
    {
        auto& label = strengthLabels[j];
        // Each pair is centred by its own caption width, since captions such as Rate: and
        // Strength: differ in length.
        const int pairWidth = label.getTrueWidth() + LCD_BOX_WIDTH;
        const int x = (w - pairWidth) / 2;
        const int labelWidth = juce::jmin (label.getTrueWidth(), pairWidth);
        label.setBounds (x, y, labelWidth, LCD_BOX_HEIGHT);
        strengthBoxes[j].setBounds (x + labelWidth, y, juce::jmin (LCD_BOX_WIDTH, pairWidth - labelWidth),
                                    LCD_BOX_HEIGHT);
    }
}
