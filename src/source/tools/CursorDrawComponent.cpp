/*
 * Settings page of the draw tool: an erase switch with the imaginary phase box, and the
 * external-draw switch with its X and Y boxes. The constructor creates each control bound through
 * the apvts to the source's UI parameters, and resized lays them out in two rows.
 */
#include "source/tools/CursorDrawComponent.h"

#include "params/Params.h"
#include "source/SourceStyle.h"
#include "source/pages/PageControls.h"
#include "source/pages/ToolPageLayout.h"
#include "widgets/ControlSizes.h"

namespace
{
// Shared by the switches and the width measurement in resized, so each button is sized for its own
// label.
constexpr const char* eraseText = "Erase";
constexpr const char* extDrawText = "Ext Draw";
} // namespace

CursorDrawComponent::CursorDrawComponent (Params& p, juce::uint8 sourceIndex) : params (p), source (sourceIndex)
{
    auto& apvts = params.apvts;
    // Any index other than 0 selects source 1's UI parameters.
    const auto& ui = params.synthParams.sources[source == 0 ? 0 : 1].uiParams;
    const auto accent = SourceStyle::accent (source).withAlpha (1.0f);

    PageControls::addSwitch (*this, eraseToggle, true, apvts, ui.eraseMode_, eraseText,
                             "(Erase Mode) If enabled, drawing on the wave display erases values instead of draws",
                             accent);
    PageControls::addLcdCaption (*this, imagLabel, "Imag", true);
    PageControls::addLcdBox (*this, iPhaseBox, true, apvts, ui.iPhaseDraw_, "Imaginary Phase",
                             "(Imaginary Phase) Rotates the phase of the imaginary plane values when drawing occurs",
                             accent);
    PageControls::addSwitch (*this, extDrawToggle, true, apvts, ui.extDraw_, extDrawText,
                             "(External Draw) If enabled, moving the x and y sliders causes drawing to occur, which "
                             "can be mapped externally by a host/controller/automated",
                             accent);
    PageControls::addLcdCaption (*this, extDrawXLabel, "X:", true);
    PageControls::addLcdBox (*this, extDrawXBox, true, apvts, ui.extDrawX_, "Ext Draw X",
                             "(Ext Draw X) If external draw is active, moving this will trigger drawing on the x axis",
                             accent);
    PageControls::addLcdCaption (*this, extDrawYLabel, "Y:", true);
    PageControls::addLcdBox (*this, extDrawYBox, true, apvts, ui.extDrawY_, "Ext Draw Y",
                             "(Ext Draw Y) If external draw is active, moving this will trigger drawing on the y axis",
                             accent);
}

CursorDrawComponent::~CursorDrawComponent() = default;

void CursorDrawComponent::resized()
{
    using namespace Constants;
    const int w = getWidth();
    const auto rows = ToolPageLayout::rowsOf (getHeight());
    // Used before the X group and between Erase and its phase caption.
    const int wideGap = SourceStyle::fraction (0.04f, w);

    // Upper row: external drawing and its pen position, each the whole row high.
    ToolPageLayout::RowFiller row (w);
    // Upper-row controls are placed in order through the row filler, each at the full upper-row
    // height.
    const auto place = [&] (juce::Component& c, int width) { row.place (c, width, rows.y1, rows.h1); };
    place (extDrawToggle, ControlSizes::buttonWidth (extDrawText));
    row.take (wideGap);
    place (extDrawXLabel, extDrawXLabel.getTrueWidth());
    place (extDrawXBox, LCD_BOX_WIDTH);
    row.take (SourceStyle::fraction (0.02f, w));
    place (extDrawYLabel, extDrawYLabel.getTrueWidth());
    place (extDrawYBox, LCD_BOX_WIDTH);

    // Lower row: Erase with the drawn values' phase beside it, centred together.
    const int eraseWidth = ControlSizes::buttonWidth (eraseText);
    const int labelWidth = imagLabel.getTrueWidth();
    // Centres the lower group. Example: w 300 and widths 60 + 12 + 30 + 50 = 152 give x = 74; a
    // group wider than the page gets a negative x.
    const int x = (w - (eraseWidth + wideGap + labelWidth + LCD_BOX_WIDTH)) / 2;
    eraseToggle.setBounds (x, rows.y2, eraseWidth, rows.h2);
    imagLabel.setBounds (x + eraseWidth + wideGap, rows.y2, labelWidth, rows.h2);
    iPhaseBox.setBounds (imagLabel.getRight(), rows.y2, LCD_BOX_WIDTH, rows.h2);
}
