/*
 * Builds paired formatter and parser closures for parameter texts. Each factory captures its
 * scale, unit or labels by value and returns a struct whose fromText undoes its toText. The
 * anonymous helpers hold the shared pieces (number formatting, reading a leading number with its
 * negative-zero rule, inverting a power and the glide curve), so both directions of a mapping use
 * the same arithmetic. Parsers accept a trailing unit because getDoubleValue stops at the first
 * character that cannot belong to a number.
 */
#include "params/ValueTexts.h"

#include <cmath>

namespace
{
juce::String number (double x, int decimals)
{
    // With 0 decimals the value is rounded, so 2.6 shows as 3.
    return decimals > 0 ? juce::String (x, decimals) : juce::String (juce::roundToInt (x));
}

// Reads the leading number of a shown text. A shown "-0.0" stands for a small negative
// value; reading it as a slightly negative number keeps the minus sign when it is shown
// again.
double readNumber (const juce::String& text, int decimals)
{
    const auto trimmed = text.trimStart();
    auto x = trimmed.getDoubleValue();
    // The replacement stays below half a unit of the last shown digit: with 1 decimal it is -0.04,
    // which formats back as "-0.0".
    if (x == 0.0 && trimmed.startsWithChar ('-') && decimals > 0)
        x = -0.4 * std::pow (10.0, -decimals);
    return x;
}

double rootOf (double u, double exponent)
{
    // Only the cube root takes negative arguments, so a cubic power curve also inverts below its
    // offset; other exponents clamp negatives to 0 first.
    if (exponent == 3.0)
        return std::cbrt (u);
    if (exponent == 2.0)
        return std::sqrt (juce::jmax (0.0, u));
    return std::pow (juce::jmax (0.0, u), 1.0 / exponent);
}

float glideMs (float v)
{
    // v = 0.5 gives 5000 × 0.125 = 625 ms; v = 1 gives 5000 ms.
    return 5000.0f * v * v * v;
}

// Note 15.49 is about 20 Hz and note 15.49 + 119.58623 = 135.08 is about 20 kHz, taking note 69 as
// 440 Hz.
constexpr double cutoffLowNote = 15.49;
constexpr double cutoffNoteSpan = 119.58623;
constexpr double reinitShortestMs = 20.0;
constexpr double reinitSpanMs = 19980.0;
} // namespace

namespace ValueTexts
{
FloatText linear (float scale, float offset, int decimals, const char* unit)
{
    const auto unitText = juce::String (juce::CharPointer_UTF8 (unit));
    return { [=] (float v) { return number (scale * v + offset, decimals) + unitText; },
             [=] (const juce::String& text) { return (float) ((readNumber (text, decimals) - offset) / scale); } };
}

FloatText power (double scale, double exponent, double offset, int decimals, const char* unit)
{
    const auto unitText = juce::String (juce::CharPointer_UTF8 (unit));
    return { [=] (float v) { return number (offset + scale * std::pow ((double) v, exponent), decimals) + unitText; },
             [=] (const juce::String& text) {
                 // Example: scale 5000, exponent 3, offset 0 reads "625 ms" as rootOf (0.125, 3) =
                 // 0.5.
                 return (float) rootOf ((readNumber (text, decimals) - offset) / scale, exponent);
             } };
}

FloatText glideTime()
{
    return { [] (float v) {
                const float ms = glideMs (v);
                // So 0.5 shows "625.0 ms" and 1.0 shows "5.0 s".
                return ms < 1000.0f ? juce::String (ms, 1) + " ms" : juce::String (ms * 0.001f, 1) + " s";
            },
             [] (const juce::String& text) {
                 const auto t = text.trim().toLowerCase();
                 const bool seconds = t.endsWith ("s") && ! t.endsWith ("ms");
                 const double ms = readNumber (t, 1) * (seconds ? 1000.0 : 1.0);
                 // Float rounding in the cube root can put v just across the one-second boundary,
                 // which would show the other unit. The loops below step v one float at a time
                 // back to the side the typed unit names.
                 auto v = (float) std::cbrt (juce::jmax (0.0, ms) / 5000.0);
                 // Stay on the side of one second that the text's unit names.
                 if (ms < 1000.0)
                     while (v > 0.0f && glideMs (v) >= 1000.0f)
                         v = std::nextafter (v, 0.0f);
                 else
                     while (v < 1.0f && glideMs (v) < 1000.0f)
                         v = std::nextafter (v, 1.0f);
                 return v;
             } };
}

FloatText pan()
{
    return { [] (float v) {
                // Only exactly 0.5 is marked C; a value next to it gets L or R even though its
                // percentage shows 0.0.
                const auto side = v == 0.5f ? " C" : (v > 0.5f ? " R" : " L");
                return juce::String (std::abs (200.0f * v - 100.0f), 1) + side;
            },
             [] (const juce::String& text) {
                 const auto t = text.trim().toUpperCase();
                 const double x = t.getDoubleValue();
                 if (t.endsWithChar ('C'))
                     return 0.5f;
                 const bool left = t.endsWithChar ('L');
                 const bool right = t.endsWithChar ('R');
                 // A letter sets the sign whatever was typed; a bare number keeps its own sign, so
                 // "-50" reads as 0.25.
                 const double signedPercent = left ? -std::abs (x) : (right ? std::abs (x) : x);
                 auto v = (float) (0.5 + signedPercent / 200.0);
                 // "0.0 L" and "0.0 R" lie beside the centre, not on it.
                 if (left && v >= 0.5f)
                     v = std::nextafter (0.5f, 0.0f);
                 if (right && v <= 0.5f)
                     v = std::nextafter (0.5f, 1.0f);
                 return v;
             } };
}

FloatText couplingAngle()
{
    return { [] (float v) {
                const float a = v * v * v;
                const float b = (1.0f - v) * (1.0f - v) * (1.0f - v);
                return juce::String (360.0f * a / (a + b), 1) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
            },
             [] (const juce::String& text) {
                 // Inverts 360 a / (a + b) as v = r / (1 + r) with r = cbrt (d / (1 - d)); d = 1
                 // returns the top directly instead of dividing by zero. Example: 180 gives d =
                 // 0.5, r = 1, v = 0.5.
                 const double d = juce::jlimit (0.0, 1.0, readNumber (text, 1) / 360.0);
                 if (d >= 1.0)
                     return 1.0f;
                 const double r = std::cbrt (d / (1.0 - d));
                 return (float) (r / (1.0 + r));
             } };
}

FloatText couplingStrength()
{
    return { [] (float v) {
                // Maps 0..1 onto -1..1 and cubes it: 0.5 shows 0.0%, 0.75 shows 12.5% and 0 shows
                // -100.0%.
                const float u = 2.0f * v - 1.0f;
                return juce::String (100.0f * u * u * u, 1) + "%";
            },
             [] (const juce::String& text) {
                 return (float) ((std::cbrt (readNumber (text, 1) / 100.0) + 1.0) * 0.5);
             } };
}

FloatText cutoffFrequency()
{
    return { [] (float v) {
                const double note = cutoffLowNote + cutoffNoteSpan * v;
                return juce::String (440.0 * std::pow (2.0, (note - 69.0) / 12.0), 1) + " Hz";
            },
             [] (const juce::String& text) {
                 const double hz = readNumber (text, 1);
                 // The negated comparison sends NaN, along with zero and negatives, to the bottom,
                 // since log2 needs a positive frequency.
                 if (! (hz > 0.0))
                     return 0.0f;
                 const double note = 69.0 + 12.0 * std::log2 (hz / 440.0);
                 return (float) ((note - cutoffLowNote) / cutoffNoteSpan);
             } };
}

FloatText reinitTime()
{
    return { [] (float v) {
                // The curve runs backwards: v = 0 shows 20000.0 and v = 1 shows 20.0.
                const double u = 1.0 - (double) v;
                return juce::String (reinitShortestMs + reinitSpanMs * u * u * u, 1) + " Ms";
            },
             [] (const juce::String& text) {
                 const double u = (readNumber (text, 1) - reinitShortestMs) / reinitSpanMs;
                 return (float) (1.0 - std::cbrt (juce::jmax (0.0, u)));
             } };
}

IntText semitones()
{
    return { [] (int v) { return (v >= 0 ? "+" : "") + juce::String (v) + " st"; },
             [] (const juce::String& text) { return juce::roundToInt (text.trim().getDoubleValue()); } };
}

IntText waveSteps()
{
    // The stored value counts down from the shown one: 1 shows "24 step(s)" and reads back through
    // 25 - 24 = 1.
    return { [] (int v) { return (v == 0 ? juce::String ("No") : juce::String (25 - v)) + " step(s)"; },
             [] (const juce::String& text) {
                 const auto t = text.trim();
                 return t.startsWithIgnoreCase ("no") ? 0 : 25 - juce::roundToInt (t.getDoubleValue());
             } };
}

IntText envelopeRepeats (int endlessValue)
{
    return { [=] (int v) { return v == endlessValue ? juce::String ("inf") : juce::String (v); },
             [=] (const juce::String& text) {
                 const auto t = text.trim();
                 return t.startsWithIgnoreCase ("inf") ? endlessValue : juce::roundToInt (t.getDoubleValue());
             } };
}

BoolText onOff()
{
    return labelled ("On", "Off");
}

BoolText labelled (const char* onText, const char* offText)
{
    const juce::String on (onText), off (offText);
    // The generic words match whatever the labels are, and all words, labels included, are
    // compared ignoring case.
    const juce::StringArray onWords { on, "on", "yes", "true" };
    const juce::StringArray offWords { off, "off", "no", "false" };
    return { [=] (bool v) { return v ? on : off; },
             [=] (const juce::String& text) {
                 const auto t = text.trim();
                 if (onWords.contains (t, true))
                     return true;
                 if (offWords.contains (t, true))
                     return false;
                 // Anything else falls back to its number, so "1" reads as on, and an unknown
                 // word, which reads as 0, reads as off.
                 return t.getDoubleValue() >= 0.5;
             } };
}
} // namespace ValueTexts
