#include "editor/Header.h"

#include "widgets/WidgetBases.h"

Header::Header (Params&) {}

Header::~Header() = default;

void Header::paint (juce::Graphics& g)
{
    drawFramedLCDPanel (g, getLocalBounds());
}
