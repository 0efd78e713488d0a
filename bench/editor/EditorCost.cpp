// What the whole editor costs: a processor's real editor in a window of its own, as a host
// shows it, with the software OpenGL of the X server. Per thread, as a share of one core:
// the process idle (no note, default state, source I shown) and while 16 voices play, each
// without and with the editor, and an empty window of the framework's for comparison. And
// how long a new editor takes to appear while two others are open and the host changes 2000
// parameters a second. Measures, never fails: run it in an X server,
//   scripts/in-xvfb.sh 1920x1080 build/bench/quorvane_editor_bench
// QUORVANE_PHASE_SECONDS sets how long each cost phase is measured (10 s by default).
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"
#include "support/GuiSupport.h"
#include "support/XScreen.h"

#include "HostAutomation.h"
#include "RealTimeAudio.h"
#include "SixteenVoices.h"
#include "ThreadCpu.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

namespace juce
{
// The framework's own wait for the next message, which its dispatch loop runs (declared in
// juce_MessageManager.cpp, not in a header).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int settleMs = 1500;
constexpr int defaultPhaseSeconds = 10;
// The host's changes: 2000 a second, spread over three processors.
constexpr unsigned automatedProcessors = 3;
constexpr std::chrono::microseconds automationInterval { 1500 };
constexpr int newEditorRounds = 8;
constexpr int newEditorTimeoutMs = 60000;
constexpr int closedPauseMs = 300;
constexpr int bareWindowWidth = 800, bareWindowHeight = 600;

// The threads whose work counts as the editor's own: the message thread, the framework's
// timer thread that drives its timers, and the wave view's render thread. The software
// rasteriser's threads are reported apart.
const std::vector<std::string> editorThreads { ThreadCpu::messageThread, "JUCE Timer", "OpenGL Renderer" };

int phaseMs()
{
    const auto* seconds = std::getenv ("QUORVANE_PHASE_SECONDS");
    const int s = seconds != nullptr ? std::atoi (seconds) : 0;
    return 1000 * (s > 0 ? s : defaultPhaseSeconds);
}

std::unique_ptr<QuorvaneAudioProcessor> preparedProcessor()
{
    auto processor = std::make_unique<QuorvaneAudioProcessor>();
    SixteenVoices::prepare (*processor);
    return processor;
}

// An editor of the processor in a window of its own, shown and reported to the hub.
struct OpenEditor
{
    OpenEditor (QuorvaneAudioProcessor& processor, juce::Point<int> topLeft)
        : editor (static_cast<QuorvaneAudioProcessorEditor*> (processor.createEditor())),
          window (std::make_unique<TestWindow> (*editor, topLeft))
    {}

    ~OpenEditor()
    {
        window.reset();
        editor.reset();
    }

    bool waitUntilShowing (int timeoutMs = 10000)
    {
        return window->waitUntilShowing() && waitUntil ([this] { return editor->hasReportedShowing(); }, timeoutMs);
    }

    std::unique_ptr<QuorvaneAudioProcessorEditor> editor;
    std::unique_ptr<TestWindow> window;
};

std::string counterName (std::string threadName)
{
    std::replace (threadName.begin(), threadName.end(), ' ', '_');
    return threadName;
}

// Runs the message loop as a host's does, sleeping until the next message: the tests' loop
// wakes every millisecond to look for one, which would cost more than the editor.
void runMessageLoopFor (int milliseconds)
{
    struct Alarm : juce::Timer
    {
        void timerCallback() override { stopTimer(); }
    } alarm; // a message at the end, so that the wait ends on time
    alarm.startTimer (milliseconds);
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Runs the message loop for a phase and reports every thread's share of a core as a counter
// (in percent), with the editor's threads summed, and how many frames the wave view drew.
void measurePhase (benchmark::State& state, const WaveGLComponent* view)
{
    pumpMessages (settleMs);
    for (auto _ : state)
    {
        const int framesBefore = view != nullptr ? view->renderedFrameCount() : 0;
        const auto before = ThreadCpu::times();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor (phaseMs());
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        state.SetIterationTime (seconds);

        double editorShare = 0.0, total = 0.0;
        for (const auto& [name, share] : ThreadCpu::shares (before, ThreadCpu::times(), seconds))
        {
            total += share;
            if (std::find (editorThreads.begin(), editorThreads.end(), name) != editorThreads.end())
                editorShare += share;
            if (share >= 0.05)
                state.counters[counterName (name)] = share;
        }
        state.counters["editor_threads"] = editorShare;
        if (view != nullptr)
            state.counters["view_frames_per_s"] = (view->renderedFrameCount() - framesBefore) / seconds;
        state.counters["process"] = total;
    }
}

QuorvaneAudioProcessor* costProcessor = nullptr;

// Arguments: the editor open (1) or not (0), 16 voices playing (1) or not (0).
void EditorCost (benchmark::State& state)
{
    auto& processor = *costProcessor;
    std::unique_ptr<OpenEditor> open;
    if (state.range (0) != 0)
    {
        open = std::make_unique<OpenEditor> (processor, juce::Point<int> {});
        if (! open->waitUntilShowing())
        {
            state.SkipWithError ("the editor did not show");
            return;
        }
    }
    std::unique_ptr<RealTimeAudio> audio;
    if (state.range (1) != 0)
        audio = std::make_unique<RealTimeAudio> (processor, SixteenVoices::notes(), SixteenVoices::blockSize,
                                                 SixteenVoices::sampleRate);
    measurePhase (state, open != nullptr ? &open->editor->getMainPanel().getWaveView() : nullptr);
}
BENCHMARK (EditorCost)
    ->ArgNames ({ "editor", "playing" })
    ->Args ({ 0, 0 })
    ->Args ({ 1, 0 })
    ->Args ({ 0, 1 })
    ->Args ({ 1, 1 })
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);

// The floor under every editor: a window of the framework's with an empty component in it,
// beside the idle processor. The framework's X11 window runs a timer at the display's
// refresh rate (60 Hz where the display gives none, as under Xvfb) while it has anything to
// repaint.
void BareWindow (benchmark::State& state)
{
    juce::Component empty;
    empty.setSize (bareWindowWidth, bareWindowHeight);
    TestWindow window (empty, {});
    window.waitUntilShowing();
    measurePhase (state, nullptr);
}
BENCHMARK (BareWindow)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

// Three processors play and are automated, 2000 changes a second among them; the editors
// of two stay open while the third's editor opens and closes. The time is the longest wait
// from creating the new editor to its window shown, painted and reported to the hub.
void NewEditorBesideOthers (benchmark::State& state)
{
    std::vector<std::unique_ptr<QuorvaneAudioProcessor>> processors;
    std::vector<std::unique_ptr<RealTimeAudio>> players;
    std::vector<std::unique_ptr<HostAutomation>> hosts;
    for (unsigned p = 0; p < automatedProcessors; ++p)
    {
        processors.push_back (preparedProcessor());
        players.push_back (std::make_unique<RealTimeAudio> (*processors.back(), SixteenVoices::notes(),
                                                            SixteenVoices::blockSize, SixteenVoices::sampleRate));
        hosts.push_back (std::make_unique<HostAutomation> (*processors.back(), p + 1, automationInterval));
    }
    const auto hostChanges = [&] {
        int changes = 0;
        for (const auto& host : hosts)
            changes += host->changes;
        return changes;
    };
    OpenEditor first (*processors[0], { 700, 250 }), second (*processors[1], { 400, 150 });
    if (! first.waitUntilShowing (newEditorTimeoutMs) || ! second.waitUntilShowing (newEditorTimeoutMs))
    {
        state.SkipWithError ("the editors that stay did not show");
        return;
    }

    for (auto _ : state)
    {
        double longest = 0.0, sum = 0.0;
        const int changesBefore = hostChanges();
        const auto timesBefore = ThreadCpu::times();
        const auto phaseStart = juce::Time::getMillisecondCounterHiRes();
        for (int round = 0; round < newEditorRounds; ++round)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            {
                OpenEditor editor (*processors[2], {});
                if (! editor.waitUntilShowing (newEditorTimeoutMs))
                {
                    state.SkipWithError ("a new editor did not show within a minute");
                    return;
                }
                const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
                longest = std::max (longest, seconds);
                sum += seconds;
            }
            pumpMessages (closedPauseMs);
        }
        const auto phaseSeconds = (juce::Time::getMillisecondCounterHiRes() - phaseStart) / 1000.0;
        state.SetIterationTime (longest);
        state.counters["longest_s"] = longest;
        state.counters["mean_s"] = sum / newEditorRounds;
        state.counters["host_changes_per_s"] = (double) (hostChanges() - changesBefore) / phaseSeconds;
        state.counters["message"] = ThreadCpu::shares (timesBefore, ThreadCpu::times(),
                                                       phaseSeconds)[ThreadCpu::messageThread];
    }
}
BENCHMARK (NewEditorBesideOthers)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
} // namespace

int main (int argc, char** argv)
{
    if (! XScreen::internWindowManagerAtoms())
    {
        std::cerr << "no X display: run this program through scripts/in-xvfb.sh" << std::endl;
        return 2;
    }
    benchmark::Initialize (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    Constants::initialiseFonts();
    XScreen::parkPointer();
    {
        auto processor = preparedProcessor();
        costProcessor = processor.get();
        benchmark::RunSpecifiedBenchmarks();
        costProcessor = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
