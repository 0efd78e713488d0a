// What an open wave view costs: CPU time of each thread as a share of one core, idle and
// while 16 voices play on a real-time audio thread, without and with the view. Run it in an X
// server: scripts/in-xvfb.sh 1280x800 build/bench/quorvane_view_cost [seconds per phase]
#include "params/SourceParams.h"
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"
#include "source/view/WaveGLComponent.h"
#include "support/XScreen.h"
#include "RealTimeAudio.h"
#include "SixteenVoices.h"
#include "ThreadCpu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iomanip>
#include <iostream>
#include <map>
#include <vector>
#include <string>

namespace
{
void report (const char* phase, const std::map<std::string, double>& before, const std::map<std::string, double>& after,
             double seconds, int framesDrawn)
{
    const auto shares = ThreadCpu::shares (before, after, seconds);
    std::cout << phase << " (" << std::fixed << std::setprecision (1) << seconds << " s, " << framesDrawn
              << " OpenGL frames)\n";
    double view = 0.0;
    for (const auto& [name, share] : shares)
    {
        if (share < 0.05)
            continue;
        std::cout << "  " << std::setw (18) << std::left << name << std::right << std::setw (6) << share
                  << " % of one core\n";
        if (name == ThreadCpu::messageThread || name == "OpenGL Renderer" || name == ThreadCpu::rasteriser)
            view += share;
    }
    std::cout << "  message + render + rasteriser threads: " << view << " % of one core\n";
}

// view may be null: the same phase without the view, for comparison.
void measure (const char* phase, const WaveGLComponent* view, int milliseconds)
{
    auto* messageManager = juce::MessageManager::getInstance();
    messageManager->runDispatchLoopUntil (500); // settle
    const int framesBefore = view != nullptr ? view->renderedFrameCount() : 0;
    const auto before = ThreadCpu::times();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    messageManager->runDispatchLoopUntil (milliseconds);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    report (phase, before, ThreadCpu::times(), seconds,
            view != nullptr ? view->renderedFrameCount() - framesBefore : 0);
}
} // namespace

int main (int argc, char** argv)
{
    if (! XScreen::internWindowManagerAtoms())
    {
        std::cerr << "no X display: run this program through scripts/in-xvfb.sh" << std::endl;
        return 2;
    }
    const int phaseMs = argc > 1 ? juce::String (argv[1]).getIntValue() * 1000 : 8000;

    juce::ScopedJuceInitialiser_GUI juce;
    Constants::initialiseFonts();
    {
        QuorvaneAudioProcessor processor;
        SixteenVoices::prepare (processor);
        auto& source = processor.params.synthParams.sources[0];
        const auto notes = SixteenVoices::notes();
        processor.params.setEditorVisibility (&processor, true);

        measure ("without the view, idle", nullptr, phaseMs);
        {
            RealTimeAudio audio (processor, notes);
            measure ("without the view, 16 voices playing", nullptr, phaseMs);
        }

        // The view at the size it has in the editor at scale 1, in a window of its own.
        juce::Component window;
        window.setSize (481, 288);
        WaveGLComponent view (source);
        window.addAndMakeVisible (view);
        view.setBounds (20, 20, 441, 248);
        window.addToDesktop (0);
        window.setVisible (true);
        // Context creation and shader compilation happen once, before the phases measured.
        while (view.renderedFrameCount() == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        measure ("view open, idle", &view, phaseMs);
        {
            RealTimeAudio audio (processor, notes);
            measure ("view open, 16 voices playing", &view, phaseMs);
        }
        processor.params.setEditorVisibility (&processor, false);
        view.shutdownOpenGL();
        window.removeFromDesktop();
    }
    return 0;
}
