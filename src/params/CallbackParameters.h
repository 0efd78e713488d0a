#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/CallbackList.h"

// Host parameters that turn every value change into calls of plain callables.
// Multi = false: the owner assigns the single member `callback`.
// Multi = true: subscribers use addCallback and keep the returned remover.
// Transform = true: callbacks receive transform(value), computed once per change.

// The callables a parameter carries, and the one way a change reaches them.
// SkipEmptyCallback: an unassigned single callback makes a change a no-op (choices).
template <typename T, bool Multi, bool Transform, bool SkipEmptyCallback = false>
class CallbackHooks
{
public:
    // True: subscribers add callbacks to a list; false: the owner assigns `callback`.
    static constexpr bool isMultiSubscriber = Multi;

    CallbackHooks (std::function<T (T)> transformFn, std::function<void (T)> callbackFn)
        : transform (std::move (transformFn)),
          callback (std::move (callbackFn))
    {}

    std::function<void()> addCallback (std::function<void (T)>&& fn)
    {
        static_assert (Multi, "only multi-subscriber parameters take a list of callbacks");
        return callbacks.add (std::move (fn));
    }

    std::function<T (T)> transform;
    std::function<void (T)> callback;
    CallbackList<T> callbacks;

protected:
    void dispatch (T newValue)
    {
        T passed = newValue;
        if constexpr (Transform)
            passed = transform (newValue);

        if constexpr (Multi)
            callbacks.callAll (passed);
        else if (! SkipEmptyCallback || callback)
            callback (passed);
    }
};

template <typename T>
T identityTransform (T v)
{
    return v;
}

template <typename T>
void ignoreValue (T)
{}

template <bool Multi, bool Transform>
class CallbackParameterFloat : public juce::AudioParameterFloat, public CallbackHooks<float, Multi, Transform>
{
public:
    CallbackParameterFloat (const juce::ParameterID& parameterID, const juce::String& parameterName,
                            juce::NormalisableRange<float> valueRange, float defaultFloat,
                            const juce::AudioParameterFloatAttributes& attributes = {},
                            std::function<float (float)> transformFn = identityTransform<float>,
                            std::function<void (float)> callbackFn = ignoreValue<float>)
        : juce::AudioParameterFloat (parameterID, parameterName, valueRange, defaultFloat, attributes),
          CallbackHooks<float, Multi, Transform> (std::move (transformFn), std::move (callbackFn))
    {}

    // Runs the callbacks with the current value, exactly as a change to it would.
    void pushCurrentValue() { valueChanged (get()); }

protected:
    void valueChanged (float newValue) override { this->dispatch (newValue); }
};

template <bool Multi, bool Transform>
class CallbackParameterInt : public juce::AudioParameterInt, public CallbackHooks<int, Multi, Transform>
{
public:
    CallbackParameterInt (const juce::ParameterID& parameterID, const juce::String& parameterName, int minValue,
                          int maxValue, int defaultInt, const juce::AudioParameterIntAttributes& attributes = {},
                          std::function<int (int)> transformFn = identityTransform<int>,
                          std::function<void (int)> callbackFn = ignoreValue<int>)
        : juce::AudioParameterInt (parameterID, parameterName, minValue, maxValue, defaultInt, attributes),
          CallbackHooks<int, Multi, Transform> (std::move (transformFn), std::move (callbackFn))
    {}

    // Runs the callbacks with the current value, exactly as a change to it would.
    void pushCurrentValue() { valueChanged (get()); }

protected:
    void valueChanged (int newValue) override { this->dispatch (newValue); }
};

template <bool Multi>
class CallbackParameterBool : public juce::AudioParameterBool, public CallbackHooks<bool, Multi, false>
{
public:
    CallbackParameterBool (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultBool,
                           const juce::AudioParameterBoolAttributes& attributes = {},
                           std::function<void (bool)> callbackFn = ignoreValue<bool>)
        : juce::AudioParameterBool (parameterID, parameterName, defaultBool, attributes),
          CallbackHooks<bool, Multi, false> (identityTransform<bool>, std::move (callbackFn))
    {}

    // Runs the callbacks with the current value, exactly as a change to it would.
    void pushCurrentValue() { valueChanged (get()); }

protected:
    void valueChanged (bool newValue) override { this->dispatch (newValue); }
};

// The single callback starts empty: a choice whose owner never assigned it ignores changes.
template <bool Multi>
class CallbackParameterChoice : public juce::AudioParameterChoice, public CallbackHooks<int, Multi, false, true>
{
public:
    CallbackParameterChoice (const juce::ParameterID& parameterID, const juce::String& parameterName,
                             const juce::StringArray& choiceNames, int defaultItemIndex,
                             const juce::AudioParameterChoiceAttributes& attributes = {})
        : juce::AudioParameterChoice (parameterID, parameterName, choiceNames, defaultItemIndex, attributes),
          CallbackHooks<int, Multi, false, true> (identityTransform<int>, {})
    {}

    // Runs the callbacks with the current value, exactly as a change to it would.
    void pushCurrentValue() { valueChanged (getIndex()); }

protected:
    void valueChanged (int newIndex) override { this->dispatch (newIndex); }
};

// Pushes the current value of each parameter (a pointer or a block's ParameterSlot) through
// its callbacks, in argument order.
template <typename... Parameters>
void pushCurrentValues (const Parameters&... parameters)
{
    (parameters->pushCurrentValue(), ...);
}
