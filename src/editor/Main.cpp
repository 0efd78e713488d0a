#include "editor/Main.h"

#include "shared/Constants.h"
#include "widgets/WidgetBases.h"

Main::Main (Params&) {}

Main::~Main() = default;

void Main::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    drawLCDBackground (g, getLocalBounds().toFloat(), Constants::LCD_TINT, LcdGlow::panel, true);
}
