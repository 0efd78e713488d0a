/*
 * Helpers for end-to-end tests: render runs processBlock on a separate thread and joins it before
 * returning, pointer runs an xdotool command line that moveTo helps build, changedPixels counts
 * pixels beyond a tolerance of 30, and chooseFromList picks a selector item by its text through
 * the pop-up list.
 */
#include "support/EndToEndSupport.h"

#include "support/GuiSupport.h"
#include "support/PopupList.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace EndToEndSupport
{
juce::AudioBuffer<float> render (QuorvaneAudioProcessor& processor, int blocks, juce::MidiBuffer midi)
{
    // Each channel holds blocks × blockSize samples; for example, 4 blocks give 1024.
    juce::AudioBuffer<float> out (2, blocks * blockSize);
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            processor.processBlock (block, midi);
            // Cleared after the first block, so the MIDI events play only once.
            midi.clear();
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, b * blockSize, block, c, 0, blockSize);
        }
    });
    audio.join();
    return out;
}

juce::MidiBuffer noteOn (int note)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    return midi;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // The loop follows a's channels and samples, so b must have at least as many of each.
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (! std::equal (a.getReadPointer (c), a.getReadPointer (c) + a.getNumSamples(), b.getReadPointer (c)))
            return false;
    return true;
}

bool pointer (const juce::String& actions)
{
    return std::system (("xdotool " + actions).toRawUTF8()) == 0;
}

juce::String moveTo (juce::Point<int> onScreen)
{
    // The trailing space lets further actions follow in the same string.
    return "mousemove --sync " + juce::String (onScreen.x) + " " + juce::String (onScreen.y) + " ";
}

int changedPixels (const juce::Image& a, const juce::Image& b)
{
    int changed = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            changed += coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y), 30) ? 0 : 1;
    return changed;
}

juce::StringArray itemsOf (juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    return items;
}

bool chooseFromList (juce::ComboBox& box, const juce::String& text)
{
    // A text no item shows gives the index -1.
    return PopupList::choose (box, itemsOf (box).indexOf (text));
}
} // namespace EndToEndSupport
