#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// The editor's top panel. For now only its LCD background and frame; the preset browser,
// voice count, gain and pan come here.
class Header : public juce::Component
{
public:
    explicit Header (Params& params);
    ~Header() override;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
};
