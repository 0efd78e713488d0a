#include "source/LightsComponent.h"

#include "params/SourceParams.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace
{
struct EmbeddedImage
{
    const char* data;
    int size;
};

// Light j of source 0, then of source 1.
const std::array<std::array<EmbeddedImage, LightsComponent::numLights>, 2> lightResources { {
    { { { BinaryData::light0_0_png, BinaryData::light0_0_pngSize },
        { BinaryData::light1_0_png, BinaryData::light1_0_pngSize },
        { BinaryData::light2_0_png, BinaryData::light2_0_pngSize },
        { BinaryData::light3_0_png, BinaryData::light3_0_pngSize },
        { BinaryData::light4_0_png, BinaryData::light4_0_pngSize },
        { BinaryData::light5_0_png, BinaryData::light5_0_pngSize },
        { BinaryData::light6_0_png, BinaryData::light6_0_pngSize },
        { BinaryData::light7_0_png, BinaryData::light7_0_pngSize } } },
    { { { BinaryData::light0_1_png, BinaryData::light0_1_pngSize },
        { BinaryData::light1_1_png, BinaryData::light1_1_pngSize },
        { BinaryData::light2_1_png, BinaryData::light2_1_pngSize },
        { BinaryData::light3_1_png, BinaryData::light3_1_pngSize },
        { BinaryData::light4_1_png, BinaryData::light4_1_pngSize },
        { BinaryData::light5_1_png, BinaryData::light5_1_pngSize },
        { BinaryData::light6_1_png, BinaryData::light6_1_pngSize },
        { BinaryData::light7_1_png, BinaryData::light7_1_pngSize } } },
} };

// Pixels kept round the lit area, so that stretching the crop samples its edges as the
// whole image would.
constexpr int cropMargin = 2;
// How far, in the crop's pixels, stretching it can carry a pixel's alpha (the resampling
// mixes neighbours, never above the most opaque of them), and one screen pixel more for the
// rounding of the stretch.
constexpr float resamplingReach = 2.0f;
constexpr int stretchRounding = 1;

// The smallest rectangle that holds every pixel with any alpha.
juce::Rectangle<int> litBounds (const juce::Image& image)
{
    if (image.getFormat() != juce::Image::ARGB)
        return image.getBounds();

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = pixels.getLinePointer (y);
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (reinterpret_cast<const juce::PixelARGB*> (row + x * pixels.pixelStride)->getAlpha() == 0)
                continue;
            left = juce::jmin (left, x);
            right = juce::jmax (right, x);
            top = juce::jmin (top, y);
            bottom = juce::jmax (bottom, y);
        }
    }
    if (right < 0)
        return {};
    return juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}
} // namespace

LightsComponent::CroppedLight LightsComponent::loadCropped (const void* data, int size)
{
    // Decoding the sixteen large images takes most of the time an editor needs to open:
    // the crops are decoded once and shared by every editor of the process. (Not in the
    // framework's image cache, whose timer would outlive the message thread of a plug-in.)
    static std::mutex cacheLock;
    static std::map<const void*, CroppedLight> cache;
    const std::lock_guard<std::mutex> lock (cacheLock);
    if (const auto cached = cache.find (data); cached != cache.end())
        return cached->second;
    return cache[data] = decodeCropped (data, size);
}

std::shared_ptr<const LightsComponent::AlphaBounds> LightsComponent::boundsByAlpha (const juce::Image& image)
{
    auto bounds = std::make_shared<AlphaBounds>();
    if (image.getFormat() != juce::Image::ARGB)
    {
        bounds->fill (image.getBounds());
        return bounds;
    }
    // The bounds of each alpha value alone, then each joined with those of all higher values.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = pixels.getLinePointer (y);
        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto& area = (*bounds)[reinterpret_cast<const juce::PixelARGB*> (row + x * pixels.pixelStride)->getAlpha()];
            const juce::Rectangle<int> pixel (x, y, 1, 1);
            area = area.isEmpty() ? pixel : area.getUnion (pixel);
        }
    }
    (*bounds)[0] = image.getBounds();
    for (int alpha = alphaLevels - 2; alpha > 0; --alpha)
    {
        auto& area = (*bounds)[(size_t) alpha];
        const auto& higher = (*bounds)[(size_t) alpha + 1];
        area = area.isEmpty() ? higher : (higher.isEmpty() ? area : area.getUnion (higher));
    }
    return bounds;
}

LightsComponent::CroppedLight LightsComponent::decodeCropped (const void* data, int size)
{
    const auto full = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    if (! full.isValid())
        return {};
    const juce::Point<int> fullSize { full.getWidth(), full.getHeight() };
    const auto area = litBounds (full).expanded (cropMargin).getIntersection (full.getBounds());
    if (area.isEmpty())
        return { {}, {}, fullSize, {} };
    // A copy, so that the whole decoded image is let go.
    auto crop = full.getClippedImage (area).createCopy();
    auto alphaBounds = boundsByAlpha (crop);
    return { std::move (crop), area, fullSize, std::move (alphaBounds) };
}

LightsComponent::LightsComponent (const SourceParams& source, int sourceIndex)
    : sourceParams (&source),
      direction (sourceIndex == 1 ? -1 : 1)
{
    setInterceptsMouseClicks (false, false);
    const auto& resources = lightResources[sourceIndex == 0 ? 0 : 1];
    for (int j = 0; j < numLights; ++j)
    {
        const auto& resource = resources[(size_t) j];
        auto light = loadCropped (resource.data, resource.size);
        lightImages[(size_t) j] = light.image;
        lightAreas[(size_t) j] = light.area;
        alphaBounds[(size_t) j] = light.alphaBounds;
        if (j == 0)
            fullImageSize = light.fullSize;
        stretchedLights[(size_t) j] = std::make_unique<CachedDrawing> (
            [this, j] (juce::Graphics& g, juce::Rectangle<int>) {
                const auto bounds = getLightBounds (j);
                g.drawImage (lightImages[(size_t) j],
                             lightArea (j).translated ((float) -bounds.getX(), (float) -bounds.getY()),
                             juce::RectanglePlacement::stretchToFit);
            });
    }
    startTimerHz (idlePollHz);
}

LightsComponent::~LightsComponent()
{
    stopTimer();
}

bool LightsComponent::sourceRenders() const noexcept
{
    return sourceParams->isRenderingActive();
}

float LightsComponent::sourceLevel() const noexcept
{
    return sourceParams->getOutputLevel();
}

void LightsComponent::setActiveState (bool on)
{
    if (on == active)
        return;
    active = on;
    if (on)
    {
        currentLight = 0;
        startTimerHz (chaseHz);
    }
    else
    {
        startTimerHz (idlePollHz);
        currentLight = -1;
        // Every lit light goes dark at once, on screen too.
        for (int j = 0; j < numLights; ++j)
            setBrightness (j, 0.0f);
        repaintWhatShows (false);
    }
}

void LightsComponent::timerCallback()
{
    setActiveState (sourceRenders());
    if (! active)
        return;
    advance();
    // A chase over a silent source shows nothing: it only needs to notice the sound coming.
    const bool anyLit = std::any_of (brightness.begin(), brightness.end(), [] (float b) { return b > 0.0f; });
    const int rate = anyLit || level >= faintestVisible ? chaseHz : idlePollHz;
    if (getTimerInterval() != 1000 / rate)
        startTimerHz (rate);
}

void LightsComponent::advance()
{
    if (++tickCount > ticksPerStep)
    {
        tickCount = 0;
        const int next = currentLight + direction;
        currentLight = next > numLights - 1 ? 0 : (next < 0 ? numLights - 1 : next);
    }

    const float x = 4.0f * sourceLevel();
    const float target = x > 1.0f ? 0.5f : (x < 1.0e-4f ? 0.0f : 0.5f * x);
    level = 0.5f * level + target;

    for (int j = 0; j < numLights; ++j)
    {
        const float b = brightness[(size_t) j];
        if (j == currentLight && level >= faintestVisible)
            setBrightness (j, level);
        else if (b > 0.0f)
            setBrightness (j, b - fadePerTick >= faintestVisible ? b - fadePerTick : 0.0f);
    }
    repaintTick = (repaintTick + 1) % ticksPerRepaint;
    repaintWhatShows (repaintTick == 0);
}

void LightsComponent::setBrightness (int light, float newBrightness)
{
    brightness[(size_t) light] = newBrightness;
}

void LightsComponent::repaintWhatShows (bool sharedTick)
{
    // Between the shared ticks only a light that moved by more than a fade step repaints: the
    // running light following the sound shows at once, dimming lights wait for the next one.
    const float allowedLag = sharedTick ? largestLag : largestLag * (float) ticksPerRepaint;
    for (int j = 0; j < numLights; ++j)
    {
        const float b = brightness[(size_t) j];
        if ((b > 0.0f) != litOnScreen[(size_t) j])
        {
            litOnScreen[(size_t) j] = b > 0.0f;
            repaintLight (j, numBands - 1);
            continue;
        }
        if (b <= 0.0f)
            continue;
        int outermost = -1;
        for (int band = 0; band < numBands; ++band)
            if ((float) bandCeiling (band) * shown[(size_t) j][(size_t) band].distanceFrom (b) >= allowedLag)
                outermost = band;
        if (outermost >= 0)
            repaintLight (j, outermost);
    }
}

void LightsComponent::repaintLight (int light, int outermostBand)
{
    auto& bands = shown[(size_t) light];
    const float b = brightness[(size_t) light];
    // A pixel draws something at the brightest it shows or will show.
    float brightest = b;
    for (int band = 0; band <= outermostBand; ++band)
    {
        brightest = std::max (brightest, bands[(size_t) band].high);
        bands[(size_t) band] = { b, b };
    }
    const auto area = getVisibleBounds (light, brightest, bandFloors[(size_t) outermostBand]);
    if (! area.isEmpty())
        repaint (area);
}

void LightsComponent::ShownRange::include (float b) noexcept
{
    low = std::min (low, b);
    high = std::max (high, b);
}

float LightsComponent::ShownRange::distanceFrom (float b) const noexcept
{
    return std::max (std::abs (b - low), std::abs (b - high));
}

juce::Rectangle<int> LightsComponent::getVisibleBounds (int light, float lightBrightness, int leastAlpha) const
{
    const auto& bounds = alphaBounds[(size_t) light];
    if (bounds == nullptr || fullImageSize.x <= 0 || fullImageSize.y <= 0)
        return getLightBounds (light);

    // The opacity as the graphics context keeps it, in eight bits; the blend multiplies a
    // pixel's alpha by it plus one and drops the low eight bits, so a pixel changes nothing
    // below an alpha of 256 / (opacity + 1).
    const int opacity = juce::roundToInt (juce::jlimit (0.0f, 1.0f, lightBrightness) * (float) opaque);
    if (opacity == 0)
        return {};
    const int faintest = std::max (leastAlpha, (alphaLevels + opacity) / (opacity + 1));
    const auto drawn = (*bounds)[(size_t) juce::jlimit (1, opaque, faintest)];
    if (drawn.isEmpty())
        return {};

    const float sx = (float) getWidth() / (float) fullImageSize.x;
    const float sy = (float) getHeight() / (float) fullImageSize.y;
    const auto inFullImage = drawn.toFloat()
                                 .translated ((float) lightAreas[(size_t) light].getX(),
                                              (float) lightAreas[(size_t) light].getY())
                                 .expanded (resamplingReach);
    const juce::Rectangle<float> inComponent (inFullImage.getX() * sx, inFullImage.getY() * sy,
                                              inFullImage.getWidth() * sx, inFullImage.getHeight() * sy);
    return inComponent.getSmallestIntegerContainer().expanded (stretchRounding).getIntersection (getLightBounds (light));
}

juce::Rectangle<float> LightsComponent::lightArea (int light) const
{
    if (fullImageSize.x <= 0 || fullImageSize.y <= 0)
        return {};
    const float sx = (float) getWidth() / (float) fullImageSize.x;
    const float sy = (float) getHeight() / (float) fullImageSize.y;
    const auto area = lightAreas[(size_t) light].toFloat();
    return { area.getX() * sx, area.getY() * sy, area.getWidth() * sx, area.getHeight() * sy };
}

juce::Rectangle<int> LightsComponent::getLightBounds (int light) const
{
    return lightArea (light).getSmallestIntegerContainer();
}

void LightsComponent::resized()
{
    for (auto& light : stretchedLights)
        light->invalidate();
}

void LightsComponent::paint (juce::Graphics& g)
{
    if (! lightImages[0].isValid())
        return;

    for (int j = 0; j < numLights; ++j)
    {
        const float b = brightness[(size_t) j];
        const auto bounds = getLightBounds (j);
        // The framework clips each draw to the window's whole repaint list, which costs even
        // where nothing of the light is asked for.
        if (b <= 0.0f || ! g.clipRegionIntersects (bounds))
            continue;
        g.setOpacity (b);
        stretchedLights[(size_t) j]->draw (g, bounds);
        for (auto& band : shown[(size_t) j])
            band.include (b);
    }
}
