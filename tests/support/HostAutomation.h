/*
 * Simulates a host automating parameters at random from its own thread. The constructor collects
 * every ranged parameter except editRevision, then starts a thread that picks one at random, sets
 * it to a uniform normalised value within a begin and end gesture, bumps changes and sleeps for
 * the interval. The destructor raises stopping and joins the thread. The seed fixes the sequence
 * of choices and values on a given build.
 */
#pragma once

#include "processor/PluginProcessor.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

// A host's automation: every parameter but the edit revision (whose changes are undo steps)
// set to random values from a thread of the host's own, one change per interval.
class HostAutomation
{
public:
    HostAutomation (QuorvaneAudioProcessor& processor, unsigned seed, std::chrono::microseconds interval)
    {
        // The list is complete before the thread starts, and the thread only reads it.
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && ranged->paramID != "editRevision")
                parameters.push_back (ranged);

        thread = std::thread ([this, seed, interval] {
            std::mt19937 random (seed);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            while (! stopping)
            {
                // Needs at least one collected parameter, since the pick takes the random number
                // modulo the list's size.
                auto* parameter = parameters[random() % parameters.size()];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (value (random));
                parameter->endChangeGesture();
                // Atomic so the test thread can read how many changes have been made while the
                // automation is still running.
                ++changes;
                std::this_thread::sleep_for (interval);
            }
        });
    }

    ~HostAutomation()
    {
        // stopping is checked once per loop, so the join can wait up to one interval plus one
        // change.
        stopping = true;
        thread.join();
    }

    HostAutomation (const HostAutomation&) = delete;
    HostAutomation& operator= (const HostAutomation&) = delete;

    std::atomic<int> changes { 0 };

private:
    std::vector<juce::RangedAudioParameter*> parameters;
    std::atomic<bool> stopping { false };
    std::thread thread;
};
