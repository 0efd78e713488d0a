/*
 * Lays out the modulation panel and switches which of the two LFO pages and which of the two
 * envelope pages is shown. The constructor builds both pages of each kind, adds page 1 visible and
 * page 2 hidden, and wires each slim radio's callback to setActiveLFO or setActiveEnv. Those
 * methods pass through showPage, which shows one page of the pair, hides the other and repaints.
 * resized gives the two pages of a pair the same bounds, so visibility alone decides which one the
 * user sees.
 */
#include "editor/modulation/ModulationComponent.h"

#include "shared/Constants.h"

namespace
{
// Shows page index of a pair and repaints the page that is shown.
void showPage (juce::Component& first, juce::Component& second, int index)
{
    // Any index other than 0 and 1 hides both pages of the pair.
    first.setVisible (index == 0);
    second.setVisible (index == 1);
    (index != 0 ? second : first).repaint();
}
} // namespace

ModulationComponent::ModulationComponent (Params& params)
    : lfoPage1 (params, 0),
      lfoPage2 (params, 1),
      envPage1 (params, 0),
      envPage2 (params, 1)
{
    const auto accent = Constants::NEUTRAL_COLOR;
    const juce::StringArray instances { "1", "2" };

    addAndMakeVisible (lfoLabel);
    lfoLabel.setup ("LFO", Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);
    addAndMakeVisible (lfoSelect);
    // The radio passes the chosen index straight on, so index 0 shows page 1 and index 1 shows
    // page 2.
    lfoSelect.setup (instances, false, 1, "Selects the LFO settings to display", accent,
                     [this] (int index) { setActiveLFO (index); });

    addAndMakeVisible (envLabel);
    envLabel.setup ("Env", Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);
    addAndMakeVisible (envSelect);
    envSelect.setup (instances, false, 1, "Selects the Envelope settings to display", accent,
                     [this] (int index) { setActiveEnv (index); });

    addAndMakeVisible (lfoPage1);
    // Page 2 of each kind starts hidden, so a new editor opens on page 1 until a radio picks the
    // other.
    addChildComponent (lfoPage2);
    addAndMakeVisible (envPage1);
    addChildComponent (envPage2);
}

ModulationComponent::~ModulationComponent() = default;

void ModulationComponent::setActiveLFO (int index)
{
    showPage (lfoPage1, lfoPage2, index);
    repaint();
}

void ModulationComponent::setActiveEnv (int index)
{
    showPage (envPage1, envPage2, index);
    repaint();
}

void ModulationComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int ly = juce::roundToInt (0.01f * (float) h);
    const int lh = envLabel.getTrueHeight();
    // The radio holds two cells, each 0.75 of RADIO_HEIGHT, plus one slim gap; with a RADIO_HEIGHT
    // of 20 each cell is 15, so rw is 30 plus the gap.
    const int rw = 2 * juce::roundToInt (0.75f * (float) Constants::RADIO_HEIGHT) + Constants::RADIO_SLIM_GAP;
    const int rh = juce::roundToInt (0.8f * (float) Constants::RADIO_HEIGHT);
    const int ry = ly + lh + Constants::LABEL_GAP;

    // The LFO area on the right.
    const int lx = juce::roundToInt (0.58f * (float) w);
    // lcx is the centre of the right area; for w = 400, lx = 232 and lcx = 232 + 84 = 316, and
    // both the label and the radio are centred on it.
    const int lcx = lx + (w - lx) / 2;
    const int lfoLabelWidth = lfoLabel.getTrueWidth();
    lfoLabel.setBounds (lcx - lfoLabelWidth / 2, ly, lfoLabelWidth, lh);
    lfoSelect.setBounds (lcx - rw / 2, ry, rw, rh);
    const int lfoTop = juce::roundToInt (0.26f * (float) h);
    // Both LFO pages get the same bounds, since only one is visible at a time.
    lfoPage1.setBounds (lx, lfoTop, w - lx, h - lfoTop);
    lfoPage2.setBounds (lx, lfoTop, w - lx, h - lfoTop);

    // The envelope area on the left.
    const int ew = juce::roundToInt (0.54f * (float) w);
    // The envelope label and radio are centred 19% of the envelope area's width in from its right
    // edge; for w = 400, ew = 216 and ex = 216 - 41 = 175.
    const int ex = ew - juce::roundToInt (0.19f * (float) ew);
    const int envLabelWidth = envLabel.getTrueWidth();
    envLabel.setBounds (ex - envLabelWidth / 2, ly, envLabelWidth, lh);
    envSelect.setBounds (ex - rw / 2, ry, rw, rh);
    const int envTop = juce::roundToInt (0.3f * (float) h);
    envPage1.setBounds (0, envTop, ew, h - envTop);
    envPage2.setBounds (0, envTop, ew, h - envTop);
}
