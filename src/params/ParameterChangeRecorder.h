#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// Records which of a processor's parameters other code changes while it exists, and the
// last value each was given. A change may arrive on the audio thread: recording it
// allocates nothing and takes no lock. Construct and destroy it off the audio thread; the
// parameters must outlive it.
class ParameterChangeRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterChangeRecorder (juce::AudioProcessor& processor);
    ~ParameterChangeRecorder() override;

    // From now on, changes made on the calling thread are not recorded: that thread is
    // about to replace the values itself.
    void ignoreChangesFromThisThread() noexcept;

    bool wasChanged (const juce::AudioProcessorParameter& parameter) const noexcept;

    // Gives every recorded parameter its recorded value again where it no longer has it.
    void reapplyChanges();

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::unique_ptr<std::atomic<bool>[]> changed;
    std::unique_ptr<std::atomic<float>[]> values; // as given, 0..1
    std::atomic<juce::Thread::ThreadID> ignoredThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE (ParameterChangeRecorder)
};
