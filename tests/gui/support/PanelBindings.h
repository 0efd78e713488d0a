#pragma once

#include "params/ModulationTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>
#include <set>

// What the controls of a panel are bound to, and how that differs from the table a test
// keeps for the panel: the tables are whole, so a control added to a panel without its row
// fails as surely as a row whose control is gone.
namespace PanelBindings
{
// The host parameter a control is bound to (a slider, knob or box, a switch, a radio, a
// selector); null for any other component.
juce::RangedAudioParameter* boundParameterOf (juce::Component& control);

struct Bindings
{
    std::set<juce::String> parameters; // identifiers
    std::set<int> destinations;        // of the modulation buttons
};

// Everything bound at any depth below panel.
Bindings under (juce::Component& panel);

// What a table of a source's pages lists for source 0 or 1: each row's stem with the
// source's suffix, and its destination (source I's number, where the row has one) as that
// source's.
template <typename Rows>
Bindings listedFor (const Rows& rows, int source)
{
    Bindings listed;
    for (const auto& row : rows)
    {
        listed.parameters.insert (row.stem + juce::String (source == 0 ? "I" : "II"));
        if (row.destination)
            listed.destinations.insert (sourceDestination (source, *row.destination));
    }
    return listed;
}

// A destination's number and name, e.g. 3 "Speed I".
juce::String destinationName (int destination);

// Where a table is, for the messages: its name and the test file (the path from tests/ on),
// e.g. where (__FILE__, "bindings()").
juce::String where (const char* file, const juce::String& table);

// What the panel binds that the table lacks and what the table lists that no control of the
// panel binds, by identifier and destination name, each with what to change; empty when
// the two agree.
juce::String differences (const Bindings& bound, const Bindings& listed, const juce::String& table);
} // namespace PanelBindings

// A destination is an 8-bit number, which the test framework would print as a character: its
// number and name instead.
void PrintTo (DestinationType destination, std::ostream* os);
