/*
 * Builds the shared palette, fonts, icon lists and layout sizes. While the library loads, a static
 * StartUpSizes fills the fonts with plain fonts at scale 1 and computes the derived sizes.
 * initialiseFonts later swaps in the embedded typefaces at the current scale, and only once.
 * setUiScale recomputes every base size from its scale-1 value, then the fonts, then the derived
 * sizes. That order matters: applyDerivedSizes reads the scaled sizes and LABEL_HEIGHT, which
 * buildFonts sets.
 */
#include "shared/Constants.h"

#include "BinaryData.h"
#include "shared/Fonts.h"
#include "shared/ThreadChecks.h"

#include <cfenv>
#include <cmath>

namespace Constants
{
juce::Colour hueShift (juce::Colour colour, float shift)
{
    float h = 0.0f, s = 0.0f, b = 0.0f;
    colour.getHSB (h, s, b);
    // fmod keeps the sign of its first argument, so a negative sum stays negative and is wrapped
    // below. For example, h 0.2 with shift -0.5 gives -0.3, which becomes 0.7; h 0.9 with shift
    // 1.3 gives 0.2.
    h = std::fmod (h + shift, 1.0f);
    if (h < 0.0f)
        h += 1.0f;
    return juce::Colour::fromHSV (h, s, b, colour.getFloatAlpha());
}

// fromString reads the six digits as a whole ARGB number, so these colours carry alpha 0;
// looks that paint with them give them an alpha of their own.
const juce::Colour WAVE_A_COLOR = hueShift (juce::Colour::fromString ("62CDC5"), 0.0f);
const juce::Colour WAVE_B_COLOR = hueShift (juce::Colour::fromString ("ECDF93"), 0.0f);
const juce::Colour SOURCE_I_COLOR = hueShift (juce::Colour::fromString ("ED9DE4"), 0.0f);
const juce::Colour SOURCE_II_COLOR = hueShift (juce::Colour::fromString ("A7CF93"), 0.0f);
const juce::Colour NEUTRAL_COLOR = hueShift (juce::Colour::fromString ("EBD6D6"), 0.0f);
const juce::Colour POTENTIAL_COLOR = hueShift (juce::Colour::fromString ("FF8D8D"), 0.0f);
const juce::Colour LCD_TINT = WAVE_A_COLOR;
const juce::Colour LABEL_COLOR = juce::Colour::fromFloatRGBA (0.9f, 0.9f, 0.9f, 1.0f);
const juce::Colour RADIO_UNSEL_COLOR = juce::Colour (0xffc9d1d7).withAlpha (0.9f);
const juce::Colour LCD_LABEL_COLOR = juce::Colours::white;
const juce::Colour BG_COLOR = juce::Colours::black;
const juce::Colour HEADFOOT_BORDER_COLOR = juce::Colours::white;

namespace
{
// The sizes at scale 1. setUiScale always scales from these, never from the current values, so
// rounding never builds up over repeated rescaling.
constexpr int BASE_MAIN_WIDTH = 1035, BASE_MAIN_HEIGHT = 690, BASE_HEADER_HEIGHT = 40, BASE_UI_HEIGHT = 26,
              BASE_LABEL_GAP = 4, BASE_LABEL_FONT_HEIGHT = 16, BASE_KNOB_HEIGHT = 50, BASE_SLIDER_LENGTH = 93,
              BASE_SLIDER_THICKNESS = 21, BASE_LCD_BOX_WIDTH = 40, BASE_LCD_BOX_HEIGHT = 17, BASE_RADIO_SLIM_GAP = 3,
              BASE_CURSOR_SIZE = 24, BASE_MOD_BUTTON_SIZE = 15, BASE_MOD_BUTTON_BUTTON_OFF_X = 5;
constexpr float BASE_THICKNESS = 1.5f;

int roundHalfEven (float v)
{
    // With ties to even, 7.5 rounds to 8 and 2.5 rounds to 2, so scaledSize (15, 0.5) is 8 and
    // scaledSize (5, 0.5) is 2.
    return (int) std::nearbyint (v); // the default rounding mode is to nearest, ties to even
}

// Must run after the base sizes and LABEL_HEIGHT are current. At scale 1, m is 15: the knob X
// offset is 25 + round (4.29) = 29, the knob Y offset is 4 + 16 + 50 - 15 - 1 = 54, and the box Y
// offset is 2 + 16 + 13 - 7 + 1 = 25, because m / 2 truncates to 7.
void applyDerivedSizes()
{
    FOOTER_HEIGHT = HEADER_HEIGHT;
    // These copy UI_HEIGHT rather than scaling on their own, so all control heights stay equal at
    // every scale.
    SLIDER_BOX_HEIGHT = SELECTOR_HEIGHT = SWITCH_HEIGHT = TOGGLE_HEIGHT = BUTTON_HEIGHT = TRIGGER_HEIGHT =
        RADIO_HEIGHT = UI_HEIGHT;
    SLIDER_BOX_WIDTH = KNOB_HEIGHT;

    const int m = MOD_BUTTON_SIZE;
    MOD_BUTTON_KNOB_OFF_X = KNOB_HEIGHT / 2 + roundHalfEven ((float) m / 3.5f);
    MOD_BUTTON_KNOB_OFF_Y = LABEL_GAP + LABEL_HEIGHT + KNOB_HEIGHT - m - 1;
    MOD_BUTTON_BOX_OFF_X = SLIDER_BOX_WIDTH + MOD_BUTTON_BUTTON_OFF_X;
    MOD_BUTTON_BOX_OFF_Y = LABEL_GAP / 2 + LABEL_HEIGHT + SLIDER_BOX_HEIGHT / 2 - m / 2 + 1;
    MOD_BUTTON_BOX_OFF_Y_NOLAB = SLIDER_BOX_HEIGHT / 2 - m / 2;
    MOD_BUTTON_SLIDER_OFF_X = SLIDER_LENGTH + m / 2;
    MOD_BUTTON_SLIDER_OFF_Y = LABEL_GAP + LABEL_HEIGHT + SLIDER_THICKNESS / 2 - m / 2;
    MOD_BUTTON_SLIDER_OFF_Y_NOLAB = SLIDER_THICKNESS / 2 - m / 2;
    MOD_BUTTON_BUTTON_OFF_Y = BUTTON_HEIGHT / 2 - m / 2;
}

constexpr int BASE_VALUE_FONT_HEIGHT = 11, BASE_SELECTION_FONT_HEIGHT = 14, BASE_LCD_LABEL_FONT_HEIGHT = 13,
              BASE_LCD_VALUE_FONT_HEIGHT = 12;

// Stays false until initialiseFonts. While it is false, buildFonts makes only plain fonts, so a
// rescale before then still loads no typeface.
bool fontsHaveTypefaces = false;

// A plain font that names the default typeface and finds it only when it is first measured
// or drawn. The shared fonts are made when the library loads: a plain juce::Font (height)
// would fetch the default typeface there, which starts the framework's typeface cache, and a
// host that loads the library only to scan it never starts the framework, so nothing would
// ever shut that cache down.
juce::Font plainFont (float height)
{
    static const juce::String regular { "Regular" }; // the style name of juce::Font::plain
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), regular, height);
}

void buildFonts (float scale)
{
    // Font heights go through scaledSize, so they round and floor at 1 exactly as the layout sizes
    // do. The selection and LCD value heights are computed once because two fonts share each of
    // them.
    const auto h = [scale] (int base) { return (float) scaledSize (base, scale); };
    const float selection = h (BASE_SELECTION_FONT_HEIGHT), lcdValue = h (BASE_LCD_VALUE_FONT_HEIGHT);
    if (fontsHaveTypefaces)
    {
        LABEL_FONT = Fonts::make (Fonts::michroma(), h (BASE_LABEL_FONT_HEIGHT));
        VALUE_FONT = Fonts::make (Fonts::interLight(), h (BASE_VALUE_FONT_HEIGHT));
        SELECTION_FONT = Fonts::make (Fonts::interLight(), selection);
        LCD_LABEL_FONT = Fonts::make (Fonts::shareTech(), h (BASE_LCD_LABEL_FONT_HEIGHT));
        LCD_VALUE_FONT = Fonts::make (Fonts::shareTech(), lcdValue);
        LCD_CURSOR_FONT = Fonts::make (Fonts::shareTech(), selection);
        POTENTIAL_FONT = Fonts::make (Fonts::shareTech(), lcdValue);
    }
    else
    {
        LABEL_FONT = plainFont (h (BASE_LABEL_FONT_HEIGHT));
        VALUE_FONT = plainFont (h (BASE_VALUE_FONT_HEIGHT));
        SELECTION_FONT = plainFont (selection);
        LCD_LABEL_FONT = plainFont (h (BASE_LCD_LABEL_FONT_HEIGHT));
        LCD_VALUE_FONT = plainFont (lcdValue);
        LCD_CURSOR_FONT = plainFont (selection);
        POTENTIAL_FONT = plainFont (lcdValue);
    }
    // applyDerivedSizes reads this, so buildFonts has to run before it. At scale 1 the label font
    // is 16 high, which gives 16.
    LABEL_HEIGHT = juce::roundToInt (LABEL_FONT.getHeight());
}

struct StartUpSizes
{
    // Fonts come first because the derived sizes depend on LABEL_HEIGHT.
    StartUpSizes()
    {
        buildFonts (1.0f);
        applyDerivedSizes();
    }
};
} // namespace

int scaledSize (int base, float scale)
{
    // The floor of 1 keeps tiny scales from collapsing a size to nothing: scaledSize (3, 0.1)
    // rounds 0.3 to 0 and returns 1.
    return juce::jmax (1, roundHalfEven ((float) base * scale));
}

int scaledSize (int base)
{
    return scaledSize (base, UI_SCALE);
}

// These are the heights at scale 1, made with plainFont, so building them fetches no typeface.
juce::Font LABEL_FONT = plainFont (16.0f), VALUE_FONT = plainFont (11.0f), SELECTION_FONT = plainFont (14.0f),
           LCD_LABEL_FONT = plainFont (13.0f), LCD_VALUE_FONT = plainFont (12.0f),
           LCD_CURSOR_FONT = plainFont (14.0f), POTENTIAL_FONT = plainFont (12.0f);

float UI_SCALE = 1.0f;
const float UI_SCALE_STEP = 0.001f;
const float WINDOW_SCALE_MAX = 0.9f;
// The footer starts at the header's base height and afterwards follows HEADER_HEIGHT through
// applyDerivedSizes.
int MAIN_WIDTH = BASE_MAIN_WIDTH, MAIN_HEIGHT = BASE_MAIN_HEIGHT, HEADER_HEIGHT = BASE_HEADER_HEIGHT,
    FOOTER_HEIGHT = BASE_HEADER_HEIGHT;
int UI_HEIGHT = BASE_UI_HEIGHT;
int SLIDER_BOX_HEIGHT = BASE_UI_HEIGHT, SELECTOR_HEIGHT = BASE_UI_HEIGHT, SWITCH_HEIGHT = BASE_UI_HEIGHT,
    TOGGLE_HEIGHT = BASE_UI_HEIGHT, BUTTON_HEIGHT = BASE_UI_HEIGHT, TRIGGER_HEIGHT = BASE_UI_HEIGHT,
    RADIO_HEIGHT = BASE_UI_HEIGHT;
// This starting value matches the label font's height at scale 1; buildFonts recomputes it from
// the font.
int LABEL_GAP = BASE_LABEL_GAP, LABEL_HEIGHT = BASE_LABEL_FONT_HEIGHT;
int KNOB_HEIGHT = BASE_KNOB_HEIGHT, SLIDER_BOX_WIDTH = BASE_KNOB_HEIGHT;
const int KNOB_LABEL_GAP = 0;
int SLIDER_LENGTH = BASE_SLIDER_LENGTH, SLIDER_THICKNESS = BASE_SLIDER_THICKNESS;
int LCD_BOX_WIDTH = BASE_LCD_BOX_WIDTH, LCD_BOX_HEIGHT = BASE_LCD_BOX_HEIGHT;
int RADIO_SLIM_GAP = BASE_RADIO_SLIM_GAP;
float WAVE_THICKNESS = BASE_THICKNESS, POTENTIAL_THICKNESS = BASE_THICKNESS;
int CURSOR_SIZE = BASE_CURSOR_SIZE;
int MOD_BUTTON_SIZE = BASE_MOD_BUTTON_SIZE, MOD_BUTTON_BUTTON_OFF_X = BASE_MOD_BUTTON_BUTTON_OFF_X;
// These offsets stay 0 until startUpSizes runs applyDerivedSizes during static initialisation.
int MOD_BUTTON_KNOB_OFF_X = 0, MOD_BUTTON_KNOB_OFF_Y = 0;
int MOD_BUTTON_BOX_OFF_X = 0, MOD_BUTTON_BOX_OFF_Y = 0, MOD_BUTTON_BOX_OFF_Y_NOLAB = 0;
int MOD_BUTTON_SLIDER_OFF_X = 0, MOD_BUTTON_SLIDER_OFF_Y = 0, MOD_BUTTON_SLIDER_OFF_Y_NOLAB = 0;
int MOD_BUTTON_BUTTON_OFF_Y = 0;

// Defined after every global it writes: within one file, dynamic initialisation follows the order
// of definition, so the variables' own initialisers cannot overwrite what this sets.
static const StartUpSizes startUpSizes;

// Builds at the current UI_SCALE, so fonts match a scale that setUiScale set earlier. Every call
// after the first returns at once.
void initialiseFonts()
{
    if (fontsHaveTypefaces)
        return;
    fontsHaveTypefaces = true;
    buildFonts (UI_SCALE);
}

namespace
{
// A resource's bytes and their count. fromUTF8 with a size reads exactly that many bytes, so the
// data needs no terminator.
struct EmbeddedSvg
{
    const char* data;
    int size;
};

juce::StringArray svgTexts (std::initializer_list<EmbeddedSvg> icons)
{
    juce::StringArray texts;
    for (const auto& icon : icons)
        texts.add (juce::String::fromUTF8 (icon.data, icon.size));
    return texts;
}
} // namespace

const juce::StringArray& particleModeSvgs()
{
    using namespace BinaryData;
    // A function-local static: it is built on the first call, once, and the same array is returned
    // every time after that. Its order is the index order selectors rely on.
    static const juce::StringArray svgs = svgTexts ({ { sine_svg, sine_svgSize },
                                                      { ramp_svg, ramp_svgSize },
                                                      { tri_svg, tri_svgSize },
                                                      { square_svg, square_svgSize },
                                                      { noise_svg, noise_svgSize },
                                                      { chirp_svg, chirp_svgSize },
                                                      { phase_jump_svg, phase_jump_svgSize },
                                                      { alt_lobes_svg, alt_lobes_svgSize },
                                                      { phase_flip_svg, phase_flip_svgSize },
                                                      { logistic_svg, logistic_svgSize },
                                                      { skew_saw_svg, skew_saw_svgSize } });
    return svgs;
}

const juce::StringArray& lfoModeSvgs()
{
    using namespace BinaryData;
    // The first five entries are the same icons, in the same order, as the particle list.
    static const juce::StringArray svgs = svgTexts ({ { sine_svg, sine_svgSize },
                                                      { ramp_svg, ramp_svgSize },
                                                      { tri_svg, tri_svgSize },
                                                      { square_svg, square_svgSize },
                                                      { noise_svg, noise_svgSize },
                                                      { vyr1_svg, vyr1_svgSize },
                                                      { vyr2_svg, vyr2_svgSize },
                                                      { vyr3_svg, vyr3_svgSize },
                                                      { perlin_svg, perlin_svgSize } });
    return svgs;
}

void setUiScale (float newScale)
{
    QUORVANE_ASSERT_THREAD (juce::MessageManager::existsAndIsCurrentThread(), "message thread only");
    // A request of 0 or below becomes 0.1; one above 1 becomes 1.
    const float s = juce::jlimit (0.1f, 1.0f, newScale);
    // UI_SCALE starts at 1.0, so an early setUiScale (1.0f) rebuilds nothing; a move from 0.5 to
    // 0.5005 is ignored as well.
    if (std::abs (s - UI_SCALE) < UI_SCALE_STEP)
        return;

    UI_SCALE = s;
    MAIN_WIDTH = scaledSize (BASE_MAIN_WIDTH, s);
    MAIN_HEIGHT = scaledSize (BASE_MAIN_HEIGHT, s);
    HEADER_HEIGHT = scaledSize (BASE_HEADER_HEIGHT, s);

    buildFonts (s);
    UI_HEIGHT = scaledSize (BASE_UI_HEIGHT, s);
    LABEL_GAP = scaledSize (BASE_LABEL_GAP, s);
    KNOB_HEIGHT = scaledSize (BASE_KNOB_HEIGHT, s);
    SLIDER_LENGTH = scaledSize (BASE_SLIDER_LENGTH, s);
    SLIDER_THICKNESS = scaledSize (BASE_SLIDER_THICKNESS, s);
    LCD_BOX_WIDTH = scaledSize (BASE_LCD_BOX_WIDTH, s);
    LCD_BOX_HEIGHT = scaledSize (BASE_LCD_BOX_HEIGHT, s);
    RADIO_SLIM_GAP = scaledSize (BASE_RADIO_SLIM_GAP, s);
    // Thicknesses scale as floats without rounding or a minimum: at scale 0.1 they are 0.15.
    WAVE_THICKNESS = BASE_THICKNESS * s;
    POTENTIAL_THICKNESS = BASE_THICKNESS * s;
    CURSOR_SIZE = scaledSize (BASE_CURSOR_SIZE, s);
    MOD_BUTTON_SIZE = scaledSize (BASE_MOD_BUTTON_SIZE, s);
    MOD_BUTTON_BUTTON_OFF_X = scaledSize (BASE_MOD_BUTTON_BUTTON_OFF_X, s);
    // Runs last, after buildFonts and every base size above have their new values.
    applyDerivedSizes();
}
} // namespace Constants
