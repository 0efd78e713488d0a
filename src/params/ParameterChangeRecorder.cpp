/*
 * Records which of a processor's parameters change while the recorder exists, and each one's last
 * value, so that those changes can be applied again later. The constructor sizes one atomic flag
 * and one atomic value per parameter index and registers itself as a listener.
 * parameterValueChanged fills these slots, except on the ignored thread, and reapplyChanges pushes
 * the recorded values back through the host.
 */
#include "params/ParameterChangeRecorder.h"

ParameterChangeRecorder::ParameterChangeRecorder (juce::AudioProcessor& processor)
    : parameters (processor.getParameters())
{
    // jmax keeps a negative size from turning into a huge unsigned count.
    const auto count = (size_t) juce::jmax (0, parameters.size());
    changed = std::make_unique<std::atomic<bool>[]> (count);
    values = std::make_unique<std::atomic<float>[]> (count);
    for (size_t i = 0; i < count; ++i)
    {
        // Explicit stores give every slot a defined starting state before any listener can fire.
        changed[i] = false;
        values[i] = 0.0f;
    }

    for (auto* parameter : parameters)
        parameter->addListener (this);
}

ParameterChangeRecorder::~ParameterChangeRecorder()
{
    // Waits for a change being reported to this listener on another thread.
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

void ParameterChangeRecorder::ignoreChangesFromThisThread() noexcept
{
    ignoredThread = juce::Thread::getCurrentThreadId();
}

bool ParameterChangeRecorder::wasChanged (const juce::AudioProcessorParameter& parameter) const noexcept
{
    const int index = parameter.getParameterIndex();
    // The pointer comparison also rejects a parameter from another processor that happens to share
    // the index.
    return juce::isPositiveAndBelow (index, parameters.size()) && parameters.getUnchecked (index) == &parameter
           && changed[(size_t) index].load();
}

void ParameterChangeRecorder::reapplyChanges()
{
    for (int i = 0; i < parameters.size(); ++i)
        if (changed[(size_t) i].load())
        {
            auto* parameter = parameters.getUnchecked (i);
            const float value = values[(size_t) i].load();
            // Skipping values that already match avoids needless host notifications.
            if (parameter->getValue() != value)
                parameter->setValueNotifyingHost (value);
        }
}

void ParameterChangeRecorder::parameterValueChanged (int parameterIndex, float newValue)
{
    if (! juce::isPositiveAndBelow (parameterIndex, parameters.size())
        || juce::Thread::getCurrentThreadId() == ignoredThread.load())
        return;

    // Both stores are sequentially consistent, so a reader that sees the flag set also sees this
    // value.
    values[(size_t) parameterIndex] = newValue;
    changed[(size_t) parameterIndex] = true;
}
