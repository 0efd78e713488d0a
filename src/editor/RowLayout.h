#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

// A piece of a row of controls: the gap before it and the width it wants.
struct RowPiece
{
    int gapBefore;
    juce::Component& component;
    int width;
};

// Lays the pieces out from the left of row, each at the row's full height; every gap and
// piece is as wide as it wants or as what is left of the row, so that a narrow row cuts
// off the last pieces instead of overlapping them.
void layOutRowFromLeft (juce::Rectangle<int> row, std::initializer_list<RowPiece> pieces);
