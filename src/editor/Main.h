#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// The editor's middle panel. For now only its LCD background; the wave view, the source
// panels and the global panels come here.
class Main : public juce::Component
{
public:
    explicit Main (Params& params);
    ~Main() override;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Main)
};
