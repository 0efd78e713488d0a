// Gallery rows of the buttons, toggles, trigger, radios and modulation buttons.

#include "support/WidgetGallery.h"

#include "BinaryData.h"
#include "shared/Constants.h"
#include "widgets/ControlButton.h"
#include "widgets/ControlRadio.h"
#include "widgets/ControlRadioSlim.h"
#include "widgets/ControlToggle.h"
#include "widgets/ControlTrigger.h"
#include "widgets/CursorModeRadio.h"
#include "widgets/LCDButton.h"
#include "widgets/LCDToggle.h"
#include "widgets/ModButton.h"

namespace
{
// Multiplies the base by the UI scale and rounds to the nearest pixel; a scale of 1.5 would turn
// 80 into 120.
int scaled (int base)
{
    return juce::roundToInt ((float) base * Constants::UI_SCALE);
}

// The palette as panels pass it (alpha 0: each look sets its own alpha), read when the
// rows are built, since the palette is made during static initialisation as well.
juce::Colour sourceI()
{
    return Constants::SOURCE_I_COLOR;
}

// Read at call time for the same reason as sourceI, rather than copied into a namespace-scope
// constant.
juce::Colour sourceII()
{
    return Constants::SOURCE_II_COLOR;
}

// Works for any widget that has a three-argument setup and a toggle state. The row takes ownership
// of the new widget and hands back a reference to it. The state is set without notification, so
// showing the "on" look fires no listener or callback.
template <typename Toggle>
void addToggle (GalleryRow& row, const juce::String& text, bool on, int width, int height, juce::Colour colour)
{
    auto& toggle = row.add (std::make_unique<Toggle>(), width, height);
    toggle.setup (text, {}, colour);
    toggle.setToggleState (on, juce::dontSendNotification);
}

// Heights stay at the unscaled constants while widths are scaled, so each widget gets its own
// height at any UI scale.
void addButtonRows (GalleryPage& page)
{
    const int h = Constants::BUTTON_HEIGHT;

    auto& push = page.addRow ("ControlButton off / on");
    addToggle<ControlButton> (push, "Sync", false, scaled (80), h, sourceI());
    addToggle<ControlButton> (push, "Sync", true, scaled (80), h, sourceI());
    addToggle<ControlButton> (push, "Legato", true, scaled (110), h, sourceII());

    auto& lcd = page.addRow ("LCDButton, LCDToggle", true);
    addToggle<LCDButton> (lcd, "SAVE", false, scaled (64), scaled (22), Constants::LCD_TINT);
    addToggle<LCDButton> (lcd, "DELETE", false, scaled (72), scaled (22), Constants::LCD_TINT);
    addToggle<LCDToggle> (lcd, "SNAP", false, scaled (90), h, Constants::LCD_TINT);
    addToggle<LCDToggle> (lcd, "SNAP", true, scaled (90), h, Constants::LCD_TINT);

    auto& switches = page.addRow ("ControlToggle off / on");
    // With no caption the cell is only BUTTON_HEIGHT wide, which leaves room for the bare disc
    // alone.
    addToggle<ControlToggle> (switches, {}, false, h, Constants::TOGGLE_HEIGHT, sourceI());
    addToggle<ControlToggle> (switches, {}, true, h, Constants::TOGGLE_HEIGHT, sourceI());
    addToggle<ControlToggle> (switches, "Source", true, scaled (130), Constants::TOGGLE_HEIGHT, sourceII());
    addToggle<ControlToggle> (switches, "Filter", false, scaled (130), Constants::TOGGLE_HEIGHT, sourceII());

    auto& triggers = page.addRow ("ControlTrigger");
    // The triggers are left in their idle state, so the two cells differ only in caption.
    for (const auto* text : { "Save", "Load" })
    {
        auto& trigger = triggers.add (std::make_unique<ControlTrigger>(), scaled (100), Constants::TRIGGER_HEIGHT);
        trigger.setup (text, {}, sourceI());
    }
}

void addRadioRows (GalleryPage& page)
{
    auto& slim = page.addRow ("ControlRadioSlim");
    auto& sources = slim.add (std::make_unique<ControlRadioSlim>(), scaled (100), Constants::RADIO_HEIGHT);
    sources.setup ({ "I", "II" }, false, 1, {}, sourceI(), {});
    auto& pages = slim.add (std::make_unique<ControlRadioSlim>(), scaled (240), Constants::RADIO_HEIGHT);
    pages.setup ({ "General", "Mix", "Wave" }, false, 2, {}, sourceII(), {});
    // This cell gets twice RADIO_HEIGHT and passes true where the two above pass false.
    auto& column = slim.add (std::make_unique<ControlRadioSlim>(), scaled (40), 2 * Constants::RADIO_HEIGHT);
    column.setup ({ "A", "B" }, true, 2, {}, Constants::WAVE_A_COLOR, {});

    auto& segmented = page.addRow ("ControlRadio");
    // The cell height adds the label height and gap on top of the radio's own height, so the
    // caption fits above the choices.
    const int captioned = Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::RADIO_HEIGHT;
    auto& modes = segmented.add (std::make_unique<ControlRadio>(), scaled (260), captioned);
    modes.setup ("Collapse", true, false, { "Off", "Position", "Momentum" }, 2, {}, sourceI());
    auto& shapes = segmented.add (std::make_unique<ControlRadio>(), scaled (220), captioned);
    shapes.setup ("Shape", true, false, { "Sine", "Ramp", "Tri", "Square" }, 4, {}, sourceII());
    // The palette colours carry alpha 0, so the icons get an opaque copy of the colour.
    shapes.useSVG (Constants::particleModeSvgs(), sourceII().withAlpha (1.0f));
    // Built as the main panel builds its filter routing switch.
    auto& routing = segmented.add (std::make_unique<ControlRadio>(), scaled (60), 2 * scaled (40));
    routing.setLayoutFlags (false, true);
    routing.setupCommon ({ "Parallel", "Serial" }, 1, {}, {});
    routing.setLNF (Constants::NEUTRAL_COLOR);
    // The SVG text is decoded from the embedded data with its explicit size, so no terminator is
    // needed.
    routing.useSVG ({ juce::String::fromUTF8 (BinaryData::parallel_svg, BinaryData::parallel_svgSize),
                      juce::String::fromUTF8 (BinaryData::serial_svg, BinaryData::serial_svgSize) },
                    Constants::NEUTRAL_COLOR.withAlpha (1.0f));

    auto& cursor = page.addRow ("CursorModeRadio", true);
    auto& tools = cursor.add (std::make_unique<CursorModeRadio>(), scaled (240), scaled (70));
    tools.setupCommon ({ "PARTICLE", "POTENTIAL", "DRAW", "WAVE" }, 2, {}, {});
    // The accent is set separately because setupCommon is given no colour here.
    tools.setAccent (sourceI());
}

void addModButtonRow (GalleryPage& page)
{
    // Pan (1) has a route in the gallery's matrix: its rim is lit.
    auto& row = page.addRow ("ModButton: plain, routed, selected, both");
    // jmax keeps the cell at least one pixel wide, even if the constant is zero or negative.
    const int size = juce::jmax (Constants::MOD_BUTTON_SIZE, 1);
    int index = 0;
    // The destinations run gain, pan, gain, pan with index 0 to 3. The test `index++ >= 2` is
    // false for the first two and true for the last two, so only the third and fourth are pressed.
    // The title's "selected" is the gain button and "both" is the routed pan.
    for (const auto destination : { destGain, destPan, destGain, destPan })
    {
        // Every ModButton is built on the page's single modulatorParams, so they all read the same
        // matrix.
        auto& button = row.add (std::make_unique<ModButton> (page.modulatorParams), size, size);
        button.setup (destination, 0, sourceI());
        if (index++ >= 2)
            button.onGlobalPress (true);
    }
    for (const auto colour : { sourceII(), Constants::WAVE_A_COLOR })
    {
        // These are twice the size, with pan routed, in two further accents.
        auto& large = row.add (std::make_unique<ModButton> (page.modulatorParams), 2 * size, 2 * size);
        large.setup (destPan, 0, colour);
    }
}

// These are namespace-scope objects, so each pairs its number with its builder during static
// construction. This is why the palette is read through functions when the rows are built.
const GalleryFamily buttons { 10, addButtonRows };
const GalleryFamily radios { 20, addRadioRows };
const GalleryFamily modButtons { 30, addModButtonRow };
} // namespace
