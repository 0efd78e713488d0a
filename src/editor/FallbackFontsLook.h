#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's default look, with its fonts drawing the characters they lack from other
// fonts on the system: its own windows (the save dialog and its file list, message boxes)
// then show names in any script a system font has. Installed as the default look by the
// first holder and taken back by the last: hold it in a juce::SharedResourcePointer.
// Message thread only.
class FallbackFontsLook : public juce::LookAndFeel_V4
{
public:
    FallbackFontsLook();
    ~FallbackFontsLook() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FallbackFontsLook)
};
