/*
 * Gathers what a panel's controls are bound to by walking every depth below it: a control that
 * boundParameterOf recognises adds its parameter identifier, and a modulation button adds its
 * destination. differences compares such a set with the one a test lists, in both directions,
 * giving one line for each kind of mismatch, so a missing row and a stale row both show up.
 */
#include "support/PanelBindings.h"

#include "shared/ValueLists.h"
#include "widgets/ControlBool.h"
#include "widgets/ControlRadioBase.h"
#include "widgets/ControlRanged.h"
#include "widgets/ControlSelector.h"
#include "widgets/ModButton.h"

namespace PanelBindings
{
namespace
{
void collect (juce::Component& root, Bindings& found)
{
    for (auto* child : root.getChildren())
    {
        // A component bound to a parameter is not also checked as a modulation button; the walk
        // goes on into every child, bound or not.
        if (auto* parameter = boundParameterOf (*child))
            found.parameters.insert (parameter->getParameterID());
        else if (auto* modButton = dynamic_cast<ModButton*> (child))
            found.destinations.insert (modButton->getDestination());
        collect (*child, found);
    }
}

// Returns the items of some that others lacks, in the set's sorted order, each turned into text by
// nameOf.
template <typename T, typename Name>
juce::StringArray onlyIn (const std::set<T>& some, const std::set<T>& others, Name&& nameOf)
{
    juce::StringArray names;
    for (const auto& item : some)
        if (others.count (item) == 0)
            names.add (nameOf (item));
    return names;
}

} // namespace

juce::String destinationName (int d)
{
    // d indexes the destination name list directly, so it must be a valid index into it.
    return juce::String (d) + " \"" + Constants::DestinationTypeValues[d] + "\"";
}

juce::RangedAudioParameter* boundParameterOf (juce::Component& control)
{
    // The float control is tried before the int one, and the first type that matches gives the
    // parameter.
    if (auto* floats = dynamic_cast<ControlRanged<float>*> (&control))
        return floats->getParameter();
    if (auto* ints = dynamic_cast<ControlRanged<int>*> (&control))
        return ints->getParameter();
    if (auto* toggle = dynamic_cast<ControlBool*> (&control))
        return toggle->getParameter();
    if (auto* radio = dynamic_cast<ControlRadioBase*> (&control))
        return radio->getParameter();
    if (auto* selector = dynamic_cast<ControlSelector*> (&control))
        return selector->getParameter();
    return nullptr;
}

Bindings under (juce::Component& panel)
{
    Bindings found;
    collect (panel, found);
    return found;
}

juce::String where (const char* file, const juce::String& table)
{
    const juce::String path (file);
    // The path is cut at its last "tests/": "/src/proj/tests/gui/PanelTest.cpp" becomes
    // "tests/gui/PanelTest.cpp", and a path without one is kept whole.
    const int tests = path.lastIndexOf ("tests/");
    return table + " in " + (tests < 0 ? path : path.substring (tests));
}

juce::String differences (const Bindings& bound, const Bindings& listed, const juce::String& table)
{
    // Parameter identifiers are already names, so they pass through unchanged.
    const auto same = [] (const juce::String& id) { return id; };
    juce::StringArray lines;
    const auto add = [&lines] (const juce::StringArray& names, const juce::String& what) {
        // A kind with no mismatches adds no line, so when the sets agree the result is the empty
        // string.
        if (! names.isEmpty())
            lines.add (what + ": " + names.joinIntoString (", "));
    };
    add (onlyIn (bound.parameters, listed.parameters, same),
         "bound by a control of the panel but missing from " + table + " (add its row)");
    add (onlyIn (listed.parameters, bound.parameters, same),
         "listed in " + table + " but bound by no control of the panel");
    add (onlyIn (bound.destinations, listed.destinations, destinationName),
         "a modulation button of the panel whose destination is missing from " + table + " (add it to its row)");
    add (onlyIn (listed.destinations, bound.destinations, destinationName),
         "listed in " + table + " but no modulation button of the panel has it");
    return lines.joinIntoString ("\n");
}
} // namespace PanelBindings

void PrintTo (DestinationType destination, std::ostream* os)
{
    *os << PanelBindings::destinationName (destination);
}
