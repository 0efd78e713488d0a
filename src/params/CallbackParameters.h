#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/CallbackList.h"

// Host parameters that turn every value change into calls of plain callables.
// Multi = false: the owner assigns the single member `callback`.
// Multi = true: subscribers use addCallback and keep the returned remover.
// Transform = true: callbacks receive transform(value), computed once per change.

template <bool Multi, bool Transform>
class CallbackParameterFloat : public juce::AudioParameterFloat
{
public:
    CallbackParameterFloat (const juce::ParameterID& parameterID, const juce::String& parameterName,
                            juce::NormalisableRange<float> valueRange, float defaultFloat,
                            const juce::AudioParameterFloatAttributes& attributes = {},
                            std::function<float (float)> transformFn = [] (float v) { return v; },
                            std::function<void (float)> callbackFn = [] (float) {})
        : juce::AudioParameterFloat (parameterID, parameterName, valueRange, defaultFloat, attributes),
          transform (std::move (transformFn)),
          callback (std::move (callbackFn))
    {
    }

    ~CallbackParameterFloat() override = default;

    std::function<void()> addCallback (std::function<void (float)>&& fn)
    {
        static_assert (Multi, "only multi-subscriber parameters take a list of callbacks");
        return callbacks.add (std::move (fn));
    }

    // Runs the callbacks with the current value, exactly as a change to it would.
    void pushCurrentValue() { valueChanged (get()); }

    std::function<float (float)> transform;
    std::function<void (float)> callback;
    CallbackList<float> callbacks;

protected:
    void valueChanged (float newValue) override
    {
        float passed = newValue;
        if constexpr (Transform)
            passed = transform (newValue);

        if constexpr (Multi)
            callbacks.callAll (passed);
        else
            callback (passed);
    }
};

template <bool Multi, bool Transform>
class CallbackParameterInt : public juce::AudioParameterInt
{
public:
    CallbackParameterInt (const juce::ParameterID& parameterID, const juce::String& parameterName,
                          int minValue, int maxValue, int defaultInt,
                          const juce::AudioParameterIntAttributes& attributes = {},
                          std::function<int (int)> transformFn = [] (int v) { return v; },
                          std::function<void (int)> callbackFn = [] (int) {})
        : juce::AudioParameterInt (parameterID, parameterName, minValue, maxValue, defaultInt, attributes),
          transform (std::move (transformFn)),
          callback (std::move (callbackFn))
    {
    }

    ~CallbackParameterInt() override = default;

    std::function<void()> addCallback (std::function<void (int)>&& fn)
    {
        static_assert (Multi, "only multi-subscriber parameters take a list of callbacks");
        return callbacks.add (std::move (fn));
    }

    // Runs the callbacks with the current value, exactly as a change to it would.
    void pushCurrentValue() { valueChanged (get()); }

    std::function<int (int)> transform;
    std::function<void (int)> callback;
    CallbackList<int> callbacks;

protected:
    void valueChanged (int newValue) override
    {
        int passed = newValue;
        if constexpr (Transform)
            passed = transform (newValue);

        if constexpr (Multi)
            callbacks.callAll (passed);
        else
            callback (passed);
    }
};

template <bool Multi>
class CallbackParameterBool : public juce::AudioParameterBool
{
public:
    CallbackParameterBool (const juce::ParameterID& parameterID, const juce::String& parameterName,
                           bool defaultValue, const juce::AudioParameterBoolAttributes& attributes = {},
                           std::function<void (bool)> callbackFn = [] (bool) {})
        : juce::AudioParameterBool (parameterID, parameterName, defaultValue, attributes),
          callback (std::move (callbackFn))
    {
    }

    ~CallbackParameterBool() override = default;

    std::function<void()> addCallback (std::function<void (bool)>&& fn)
    {
        static_assert (Multi, "only multi-subscriber parameters take a list of callbacks");
        return callbacks.add (std::move (fn));
    }

    // Runs the callbacks with the current value, exactly as a change to it would.
    void pushCurrentValue() { valueChanged (get()); }

    std::function<void (bool)> callback;
    CallbackList<bool> callbacks;

protected:
    void valueChanged (bool newValue) override
    {
        if constexpr (Multi)
            callbacks.callAll (newValue);
        else
            callback (newValue);
    }
};

template <bool Multi>
class CallbackParameterChoice : public juce::AudioParameterChoice
{
public:
    CallbackParameterChoice (const juce::ParameterID& parameterID, const juce::String& parameterName,
                             const juce::StringArray& choiceNames, int defaultItemIndex,
                             const juce::AudioParameterChoiceAttributes& attributes = {})
        : juce::AudioParameterChoice (parameterID, parameterName, choiceNames, defaultItemIndex, attributes)
    {
    }

    ~CallbackParameterChoice() override = default;

    std::function<void()> addCallback (std::function<void (int)>&& fn)
    {
        static_assert (Multi, "only multi-subscriber parameters take a list of callbacks");
        return callbacks.add (std::move (fn));
    }

    // Runs the callbacks with the current value, exactly as a change to it would.
    void pushCurrentValue() { valueChanged (getIndex()); }

    // Starts empty: a choice whose owner never assigned it ignores changes.
    std::function<void (int)> callback;
    CallbackList<int> callbacks;

protected:
    void valueChanged (int newIndex) override
    {
        if constexpr (Multi)
            callbacks.callAll (newIndex);
        else if (callback)
            callback (newIndex);
    }
};

// Pushes the current value of each parameter through its callbacks, in argument order.
template <typename... Parameters>
void pushCurrentValues (Parameters*... parameters)
{
    (parameters->pushCurrentValue(), ...);
}
