#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Holds the place of a source page that is not built yet: a faint named outline in the
// source's accent, so that the panel's layout can be seen. Clicks pass through it. A real
// page replaces its stand-in member in SourceComponent.
class PageStandIn : public juce::Component
{
public:
    PageStandIn (const juce::String& name, juce::Colour accent);

    void paint (juce::Graphics& g) override;

private:
    juce::Colour accent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageStandIn)
};
