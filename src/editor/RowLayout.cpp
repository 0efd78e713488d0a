/*
 * Places each piece in turn from the row's left edge, after skipping its gap.
 */
#include "editor/RowLayout.h"

void layOutRowFromLeft (juce::Rectangle<int> row, std::initializer_list<RowPiece> pieces)
{
    for (const auto& piece : pieces)
    {
        row.removeFromLeft (piece.gapBefore);
        piece.component.setBounds (row.removeFromLeft (piece.width));
    }
}
