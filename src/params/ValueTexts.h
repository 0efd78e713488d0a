#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// What a parameter shows for a plain value, paired with the inverse that turns such a
// text back into a value showing the same text. Hosts send displayed texts back when a
// user types into a generic parameter view; the framework's default parser would read
// "625.0 ms" as 625 or "50.0 L" as 50.
struct FloatText
{
    std::function<juce::String (float)> toText;
    std::function<float (const juce::String&)> fromText;
};

struct IntText
{
    std::function<juce::String (int)> toText;
    std::function<int (const juce::String&)> fromText;
};

struct BoolText
{
    std::function<juce::String (bool)> toText;
    std::function<bool (const juce::String&)> fromText;
};

namespace ValueTexts
{
// offset + scale * v with `decimals` digits after the point (0: rounded to an integer),
// then the unit exactly as given.
FloatText linear (float scale, float offset, int decimals, const char* unit);

// offset + scale * v^exponent, formatted as in linear.
FloatText power (double scale, double exponent, double offset, int decimals, const char* unit);

// Glide time 5000 v³ in ms, written in seconds from one second on.
FloatText glideTime();

// Distance from the centre in percent, then " C", " L" or " R".
FloatText pan();

// Coupling angle 360 v³ / (v³ + (1 - v)³) in degrees.
FloatText couplingAngle();

// Coupling strength 100 (2 v - 1)³ in percent.
FloatText couplingStrength();

// Filter cutoff in Hz along a note scale from 20 Hz to 20 kHz.
FloatText cutoffFrequency();

// Re-initialisation time 20 + 19980 (1 - v)³, running backwards.
FloatText reinitTime();

// Signed semitones: "+12 st", "-48 st".
IntText semitones();

// Wave steps 25 - v, "No step(s)" at 0.
IntText waveSteps();

// Envelope repeats, "inf" at the top.
IntText envelopeRepeats (int endlessValue);

BoolText onOff();
BoolText labelled (const char* onText, const char* offText);
} // namespace ValueTexts
