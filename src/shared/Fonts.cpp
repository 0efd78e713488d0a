/*
 * Makes the embedded typefaces with fallback and wraps installed ones the same way. Each embedded
 * typeface is a function-local static, built from its bundled bytes on the first call.
 * withFallback keeps one wrapper per name and style, under a lock, so repeated fonts share it.
 */
#include "shared/Fonts.h"

#include "BinaryData.h"
#include "shared/FallbackTypeface.h"

#include <map>
#include <mutex>

namespace Fonts
{
juce::Typeface::Ptr michroma()
{
    static const juce::Typeface::Ptr typeface = FallbackTypeface::fromData (
        BinaryData::MichromaRegular_ttf, (size_t) BinaryData::MichromaRegular_ttfSize);
    return typeface;
}

juce::Typeface::Ptr interLight()
{
    static const juce::Typeface::Ptr typeface = FallbackTypeface::fromData (
        BinaryData::InterLight_ttf, (size_t) BinaryData::InterLight_ttfSize);
    return typeface;
}

juce::Typeface::Ptr shareTech()
{
    static const juce::Typeface::Ptr typeface = FallbackTypeface::fromData (
        BinaryData::ShareTechMonoRegular_ttf, (size_t) BinaryData::ShareTechMonoRegular_ttfSize);
    return typeface;
}

juce::Font make (juce::Typeface::Ptr typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}

juce::Typeface::Ptr withFallback (juce::Typeface::Ptr installed)
{
    // An already-wrapped typeface comes back as it is, so wrappers never nest.
    if (installed == nullptr || dynamic_cast<FallbackTypeface*> (installed.get()) != nullptr)
        return installed;

    // Made after the first typeface, so that they go before the framework's count of
    // typefaces does at exit.
    static std::mutex lock;
    static std::map<juce::String, juce::Typeface::Ptr> wrapped;

    const std::lock_guard<std::mutex> guard (lock);
    // Keyed by name and style joined by a line break. operator[] inserts a null entry that the
    // next lines fill.
    auto& withFallback = wrapped[installed->getName() + "\n" + installed->getStyle()];
    if (withFallback == nullptr)
        withFallback = FallbackTypeface::fromInstalled (installed);
    // A null wrapper stays in the map, so the next call tries again, and the installed typeface is
    // used meanwhile.
    return withFallback != nullptr ? withFallback : installed;
}

juce::Font withFallback (const juce::Font& font)
{
    const auto installed = font.getTypefacePtr();
    return installed != nullptr ? make (withFallback (installed), font.getHeight()) : font;
}
} // namespace Fonts
