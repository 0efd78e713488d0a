#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shows a short message in the editor's help line for a while: why a file was refused, which
// recorded sample is missing. The editor implements it; a panel reaches it through its parents.
class HelpLineNotices
{
public:
    virtual ~HelpLineNotices() = default;

    virtual void showNotice (const juce::String& text) = 0;

    // Shows text through the nearest implementation among component's parents. Returns false,
    // showing nothing, when the component is not inside one (no editor open). Message thread.
    static bool post (juce::Component& component, const juce::String& text)
    {
        if (auto* notices = component.findParentComponentOfClass<HelpLineNotices>())
        {
            notices->showNotice (text);
            return true;
        }
        return false;
    }
};
