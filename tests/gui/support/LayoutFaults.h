#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What a person sees of a panel's controls, checked for pieces that hide each other or are
// cut off. A piece is a visible control (slider, button, list box, text field: the parts
// that take the mouse) or a visible caption with text, found at any depth below the panel;
// a caption counts only where its text is drawn, not its whole box. A caption whose whole
// box lies on a control is the control's face and may overlap it.
namespace LayoutFaults
{
struct Piece
{
    juce::String name;
    juce::Rectangle<int> area; // in the panel's coordinates
    const juce::Component* component = nullptr;
};

// Every visible piece below panel, in the panel's coordinates.
std::vector<Piece> piecesOf (const juce::Component& panel);

// One line for every fault: a visible control with no size, two pieces that overlap, a piece
// that reaches past the panel's edge or past the edge of a component between it and the panel
// (which cuts it off), and a caption whose text is wider than its box. Empty when the layout
// is clean.
juce::StringArray find (const juce::Component& panel);

// Where an area of target (in its own coordinates) lies under pixels of cover that hide
// it, when cover paints over target: the count of cover's pixels in that area whose alpha
// is above the given level.
int coveredPixels (juce::Component& cover, const juce::Component& target, juce::Rectangle<int> area,
                   int alphaLevel = 16);
} // namespace LayoutFaults
