/*
 * Registers one filter's four parameters with the builder, with their ranges, defaults and value
 * texts, and later pushes their current values.
 */
#include "params/FilterParams.h"

const juce::StringArray FilterParams::ShapeModeValues { "LP",   "HP",   "BP",   "KN",  "Res", "LP24",
                                                        "HP12", "BP12", "LP12", "KN2", "Bell" };

void FilterParams::addParameters (ParameterBuilder& b, int filterIndex)
{
    // Only the first filter starts enabled: filterIndex 0 gives true, and 1 gives false.
    b.add (filterEnabled_, "filterEnabled_", "Enabled ", filterIndex == 0, ValueTexts::onOff());
    b.add (shapeMode_, "shapeMode_", "Filter Type ", ShapeModeValues, 0);
    b.add (cutoff_, "cutoff_", "Cutoff ", 0.0f, 1.0f, 1.0f, ValueTexts::cutoffFrequency());
    b.add (q_, "q_", "Q ", 0.0f, 1.0f, 0.3148f, ValueTexts::power (24.99, 3.0, 0.01, 1, ""));
}

void FilterParams::initializeParameters()
{
    pushCurrentValues (filterEnabled_, shapeMode_, cutoff_, q_);
}
