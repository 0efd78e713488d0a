#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// What useSVG needs of a selector's look: the icons that replace the item texts, the
// accent copies for the closed box and the white ones for the list. The look keeps only
// pointers to the selector's icon lists, which live as long as the selector.
class IconComboLNF
{
public:
    virtual ~IconComboLNF() = default;
    virtual void enableSelectorSvgIcons (const juce::StringArray& itemNames,
                                         const std::vector<std::unique_ptr<juce::Drawable>>& selected,
                                         const std::vector<std::unique_ptr<juce::Drawable>>& unselected) = 0;
    virtual void disableSelectorSvgIcons() = 0;
};
