/*
 * Installs itself as the desktop's default look while it lives and passes each typeface the base
 * look resolves through Fonts::withFallback.
 */
#include "editor/FallbackFontsLook.h"

#include "shared/Fonts.h"

FallbackFontsLook::FallbackFontsLook()
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::Desktop::getInstance().setDefaultLookAndFeel (this);
    // Fonts resolved before keep their typefaces otherwise.
    juce::Typeface::clearTypefaceCache();
}

FallbackFontsLook::~FallbackFontsLook()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& desktop = juce::Desktop::getInstance();
    // Another look may have been made default since; that one is left in place.
    if (&desktop.getDefaultLookAndFeel() == this)
        desktop.setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

juce::Typeface::Ptr FallbackFontsLook::getTypefaceForFont (const juce::Font& font)
{
    return Fonts::withFallback (juce::LookAndFeel_V4::getTypefaceForFont (font));
}
