#pragma once

#include <juce_graphics/juce_graphics.h>

#include "shared/ValueLists.h"

// The shared look: palette, fonts, icon lists and layout sizes. Sizes and fonts follow
// one global scale that the editor sets when its window changes size.
namespace Constants
{
juce::Colour hueShift (juce::Colour colour, float shift);

extern const juce::Colour WAVE_A_COLOR;
extern const juce::Colour WAVE_B_COLOR;
extern const juce::Colour SOURCE_I_COLOR;
extern const juce::Colour SOURCE_II_COLOR;
extern const juce::Colour NEUTRAL_COLOR;
extern const juce::Colour POTENTIAL_COLOR;
extern const juce::Colour LCD_TINT;
extern const juce::Colour LABEL_COLOR;
extern const juce::Colour RADIO_UNSEL_COLOR;
extern const juce::Colour LCD_LABEL_COLOR;
extern const juce::Colour BG_COLOR;
extern const juce::Colour HEADFOOT_BORDER_COLOR;

// Seven shared fonts. They hold plain fonts of the right heights until initialiseFonts
// gives them their typefaces: the editor calls it before it builds anything, so that
// loading the plug-in (and writing its LV2 description) never scans the system's fonts.
extern juce::Font LABEL_FONT, VALUE_FONT, SELECTION_FONT, LCD_LABEL_FONT, LCD_VALUE_FONT, LCD_CURSOR_FONT,
    POTENTIAL_FONT;
void initialiseFonts();

// SVG icon documents, index for index with ParticleModeValues and the LFO shape list.
// Every icon draws in "#00E5FF", which selectors replace by their own colours.
const juce::StringArray& particleModeSvgs();
const juce::StringArray& lfoModeSvgs();

extern float UI_SCALE;
// The smallest move of the scale that rebuilds the sizes and fonts; smaller ones are ignored.
extern const float UI_SCALE_STEP;
extern const float WINDOW_SCALE_MAX;
extern int MAIN_WIDTH, MAIN_HEIGHT, HEADER_HEIGHT, FOOTER_HEIGHT;
extern int UI_HEIGHT;
extern int SLIDER_BOX_HEIGHT, SELECTOR_HEIGHT, SWITCH_HEIGHT, TOGGLE_HEIGHT, BUTTON_HEIGHT, TRIGGER_HEIGHT,
    RADIO_HEIGHT;
extern int LABEL_GAP, LABEL_HEIGHT;
extern int KNOB_HEIGHT, SLIDER_BOX_WIDTH;
extern const int KNOB_LABEL_GAP;
extern int SLIDER_LENGTH, SLIDER_THICKNESS;
extern int LCD_BOX_WIDTH, LCD_BOX_HEIGHT;
extern int RADIO_SLIM_GAP;
extern float WAVE_THICKNESS, POTENTIAL_THICKNESS;
extern int CURSOR_SIZE;
extern int MOD_BUTTON_SIZE, MOD_BUTTON_BUTTON_OFF_X;
extern int MOD_BUTTON_KNOB_OFF_X, MOD_BUTTON_KNOB_OFF_Y;
extern int MOD_BUTTON_BOX_OFF_X, MOD_BUTTON_BOX_OFF_Y, MOD_BUTTON_BOX_OFF_Y_NOLAB;
extern int MOD_BUTTON_SLIDER_OFF_X, MOD_BUTTON_SLIDER_OFF_Y, MOD_BUTTON_SLIDER_OFF_Y_NOLAB;
extern int MOD_BUTTON_BUTTON_OFF_Y;

// Clamps to 0.1..1 and recomputes every size and font from its value at scale 1.
// Message thread only.
void setUiScale (float newScale);

// b x s in single precision, rounded half to even, at least 1.
int scaledSize (int base, float scale);
// The same at the current UI_SCALE.
int scaledSize (int base);
} // namespace Constants
