/*
 * Builds one block's host parameters and records each one in its slot as it appends it to a shared
 * list. A block's layout calls one add overload per field; each overload wraps the block's text
 * callbacks as the framework's string conversions, creates the callback parameter with an
 * identifier and name formed from the suffix, and passes it to store. The list takes ownership of
 * the parameter, while the slot keeps only its raw pointer.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/CallbackParameters.h"
#include "params/ParameterSlot.h"
#include "params/ValueTexts.h"

#include <memory>
#include <vector>

// The host parameters in host order, before the value-tree state takes them over.
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// Creates the parameters of one block: identifier = stem + suffix (version hint 1),
// name = prefix + suffix, linear continuous float ranges, the block's text formats with
// their inverses. Each new parameter is stored into its field (a ParameterSlot) before the
// parameter is appended to the list.
class ParameterBuilder
{
public:
    // The builder keeps a reference to the list, so the list must outlive it; with the default
    // empty suffix, identifiers and names equal their stems and prefixes.
    ParameterBuilder (ParameterList& listToFill, juce::String instanceSuffix = {})
        : list (listToFill),
          suffix (std::move (instanceSuffix))
    {}

    // transform defaults to identity; Multi and Transform pass through unchanged to the parameter
    // type.
    template <bool Multi, bool Transform>
    void add (
        ParameterSlot<CallbackParameterFloat<Multi, Transform>>& field, const char* stem, const char* prefix,
        float minimum, float maximum, float defaultValue, const FloatText& text,
        std::function<float (float)> transform = [] (float v) { return v; })
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withStringFromValueFunction (
                                  [toText = text.toText] (float v, int) { return toText (v); })
                              .withValueFromStringFunction (
                                  [fromText = text.fromText, minimum, maximum] (const juce::String& s) {
                                      // Text typed by a user is parsed and then kept inside the
                                      // range: for a range of 0..20, a parse giving 35 becomes 20
                                      // and one giving NaN becomes 0.
                                      return clampFinite (fromText (s), minimum, maximum);
                                  });
        // A NormalisableRange built from just its bounds is linear with no step, so the parameter
        // is continuous.
        store (field, std::make_unique<CallbackParameterFloat<Multi, Transform>> (
                          id (stem), name (prefix), juce::NormalisableRange<float> (minimum, maximum), defaultValue,
                          attributes, std::move (transform)));
    }

    template <bool Multi, bool Transform>
    void add (
        ParameterSlot<CallbackParameterInt<Multi, Transform>>& field, const char* stem, const char* prefix, int minimum,
        int maximum, int defaultValue, const IntText& text,
        std::function<int (int)> transform = [] (int v) { return v; })
    {
        auto attributes = juce::AudioParameterIntAttributes()
                              .withStringFromValueFunction ([toText = text.toText] (int v, int) { return toText (v); })
                              .withValueFromStringFunction (
                                  [fromText = text.fromText, minimum, maximum] (const juce::String& s) {
                                      // An int parse cannot give NaN, so a plain clamp is enough:
                                      // for a range of 1..8, a parse giving 12 becomes 8.
                                      return juce::jlimit (minimum, maximum, fromText (s));
                                  });
        store (field, std::make_unique<CallbackParameterInt<Multi, Transform>> (
                          id (stem), name (prefix), minimum, maximum, defaultValue, attributes, std::move (transform)));
    }

    template <bool Multi>
    void add (ParameterSlot<CallbackParameterBool<Multi>>& field, const char* stem, const char* prefix,
              bool defaultValue, const BoolText& text)
    {
        // A bool has no range, so the block's parser is used directly.
        auto attributes = juce::AudioParameterBoolAttributes()
                              .withStringFromValueFunction ([toText = text.toText] (bool v, int) { return toText (v); })
                              .withValueFromStringFunction (text.fromText);
        store (field,
               std::make_unique<CallbackParameterBool<Multi>> (id (stem), name (prefix), defaultValue, attributes));
    }

    // Choices show their choice text, which the framework already reads back.
    template <bool Multi>
    void add (ParameterSlot<CallbackParameterChoice<Multi>>& field, const char* stem, const char* prefix,
              const juce::StringArray& choices, int defaultIndex)
    {
        store (field,
               std::make_unique<CallbackParameterChoice<Multi>> (id (stem), name (prefix), choices, defaultIndex));
    }

private:
    // jlimit alone would return NaN, since both of its comparisons are false for NaN; NaN
    // therefore maps to the minimum.
    static float clampFinite (float v, float minimum, float maximum)
    {
        return std::isnan (v) ? minimum : juce::jlimit (minimum, maximum, v);
    }

    // A stem of "gain" with suffix "2" gives identifier "gain2" at version hint 1.
    juce::ParameterID id (const char* stem) const { return { juce::String (stem) + suffix, 1 }; }
    juce::String name (const char* prefix) const { return juce::String (prefix) + suffix; }

    template <typename Parameter>
    void store (ParameterSlot<Parameter>& field, std::unique_ptr<Parameter> parameter)
    {
        // The pointer must be taken before the move, because the unique_ptr is empty afterwards.
        field.fill (parameter.get());
        list.push_back (std::move (parameter));
    }

    ParameterList& list;
    juce::String suffix;
};
