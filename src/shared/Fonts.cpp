#include "shared/Fonts.h"

#include "BinaryData.h"

namespace Fonts
{
juce::Typeface::Ptr michroma()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        BinaryData::MichromaRegular_ttf, (size_t) BinaryData::MichromaRegular_ttfSize);
    return typeface;
}

juce::Typeface::Ptr interLight()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        BinaryData::InterLight_ttf, (size_t) BinaryData::InterLight_ttfSize);
    return typeface;
}

juce::Typeface::Ptr shareTech()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        BinaryData::ShareTechMonoRegular_ttf, (size_t) BinaryData::ShareTechMonoRegular_ttfSize);
    return typeface;
}

juce::Font make (juce::Typeface::Ptr typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}
} // namespace Fonts
