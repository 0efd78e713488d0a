#include "params/SourceParams.h"
#include "processor/SourceModule.h"
#include "shared/ThreadChecks.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Collects the broken rules instead of failing the test, for as long as it lives.
struct RuleRecorder
{
    RuleRecorder() : previous (ThreadChecks::setHandler (&record)) {}
    ~RuleRecorder()
    {
        ThreadChecks::setHandler (previous);
        broken().clear();
    }

    ThreadChecks::Handler previous;

    static std::vector<std::string>& broken()
    {
        static std::vector<std::string> functions;
        return functions;
    }

    static void record (const char*, const char* function) { broken().push_back (function); }
};

template <typename Fn>
void onOtherThread (Fn&& fn)
{
    std::thread other (std::forward<Fn> (fn));
    other.join();
}
} // namespace

TEST (ThreadChecks, AreCompiledIntoTheTestBuild)
{
    EXPECT_EQ (QUORVANE_CHECK_THREADS, 1);
}

TEST (ThreadChecks, AnEditorCallOffTheMessageThreadIsReported)
{
    SourceParams source; // built on the message thread, which it notes
    const RuleRecorder recorder;

    source.postLiveEdit (Utilities::editAdd, std::make_shared<Utilities::WFTables> (2));
    EXPECT_TRUE (RuleRecorder::broken().empty());

    onOtherThread ([&] { source.postLiveEdit (Utilities::editAdd, std::make_shared<Utilities::WFTables> (2)); });
    ASSERT_EQ (RuleRecorder::broken().size(), 1u);
    EXPECT_EQ (RuleRecorder::broken()[0], "postLiveEdit");
}

TEST (ThreadChecks, AnAudioCallOffTheAudioThreadIsReported)
{
    SourceParams source;
    const RuleRecorder recorder;
    const float zeros[512] {};

    // Before any block every thread may publish: a source driven alone has no audio thread.
    source.publishVoiceState (zeros, zeros, nullptr);
    EXPECT_TRUE (RuleRecorder::broken().empty());

    // Once a block on another thread took the live edit, that thread is the audio thread.
    onOtherThread ([&] {
        source.takeLiveEdit();
        source.publishVoiceState (zeros, zeros, nullptr);
    });
    EXPECT_TRUE (RuleRecorder::broken().empty());

    source.publishVoiceState (zeros, zeros, nullptr);
    ASSERT_EQ (RuleRecorder::broken().size(), 1u);
    EXPECT_EQ (RuleRecorder::broken()[0], "publishVoiceState");
}

TEST (ThreadChecks, ASourceRendersOnTheAudioThreadAndIsPreparedAnywhere)
{
    SourceParams shared;
    SourceModule source (shared, 0);
    const RuleRecorder recorder;
    juce::AudioBuffer<float> buffer (4, 64);
    juce::dsp::AudioBlock<float> block (buffer);

    onOtherThread ([&] {
        shared.takeLiveEdit(); // a block starts on this thread
        source.prepareToPlay (48000.0);
        source.renderDSPBlock (block, 64);
    });
    source.prepareToPlay (44100.0); // audio stopped: any thread
    EXPECT_TRUE (RuleRecorder::broken().empty());

    source.renderDSPBlock (block, 64);
    source.noteOn (60);
    EXPECT_EQ (RuleRecorder::broken(), (std::vector<std::string> { "renderDSPBlock", "noteOn" }));
}
