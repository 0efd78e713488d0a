#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "shared/ClockedTimer.h"
#include "widgets/CachedDrawing.h"

#include <array>
#include <memory>

class SourceParams;

// The activity lights over a whole source panel: while the source's display renders, a
// chase of eight lights runs round the panel (one way for source I, the other for source
// II), the running light as bright as the source is loud, the lights it left fading out.
// Takes no clicks.
//
// The lights follow the source's rendering switch by polling it on their own timer, so
// that the switch may flip on any thread and nothing here is ever called from there.
// Each light image is kept cropped to its lit area and stretched to the panel once per size
// (a stretched draw on every paint was most of what the lights cost). The brightness moves
// on the timer's ticks; repainting is what costs, so it is kept to what shows:
// - A light that goes dark or lights up is repainted at once, all of it.
// - Otherwise lights are repainted together on every second tick, in one window update;
//   between those only a light whose brightness jumped (the running light following the
//   sound) repaints.
// - A light is repainted from its core outwards only as far as its pixels lag visibly: a
//   pixel's step is its alpha times the change of brightness, so the faint glow round a
//   light may wait longer than its bright core before it shows the same step. No part of a
//   light ever lags by more than its core may.
// - A chase over a silent source repaints nothing.
class LightsComponent : public juce::Component, private ClockedTimer
{
public:
    static constexpr int numLights = 8;

    LightsComponent (const SourceParams& source, int sourceIndex);
    ~LightsComponent() override;

    // Starts or stops the chase; the same state again changes nothing. Message thread.
    void setActiveState (bool on);
    // One tick of the chase: steps it, follows the source's level with the running light
    // and fades the lights it left. The timer runs it while the chase runs.
    void advance();

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isActive() const noexcept { return active; }
    // The running light, -1 once stopped.
    int getCurrentLight() const noexcept { return currentLight; }
    float getBrightness (int light) const { return brightness[(size_t) light]; }
    // Where light j lies in this component, as the whole image stretched over it would put it.
    juce::Rectangle<int> getLightBounds (int light) const;
    // The kept pixels of light j, cropped to its lit area.
    const juce::Image& getLightImage (int light) const { return lightImages[(size_t) light]; }
    // Where light j drawn at the brightness changes any pixel (a part of its bounds), among
    // the pixels at least `leastAlpha` opaque.
    juce::Rectangle<int> getVisibleBounds (int light, float lightBrightness, int leastAlpha = 1) const;

private:
    // How the timer runs: quickly while the chase shows, slowly while it only waits for the
    // source to render or to sound.
    enum TimerRate
    {
        idlePollHz = 10,
        chaseHz = 30
    };

    // For each alpha value, the bounds of the pixels at least that opaque, in the crop's pixels.
    static constexpr int alphaLevels = 256;
    static constexpr int opaque = alphaLevels - 1;
    using AlphaBounds = std::array<juce::Rectangle<int>, alphaLevels>;

    // A light's pixels in bands by alpha, each band holding the pixels at least its floor
    // opaque and below the floor of the band inside it; band 0 is the core.
    static constexpr int numBands = 8;
    static constexpr std::array<int, numBands> bandFloors { 128, 64, 32, 16, 8, 4, 2, 1 };
    static constexpr int bandCeiling (int band) { return band == 0 ? opaque : bandFloors[(size_t) band - 1] - 1; }

    // The brightnesses the pixels of one band may show: each it was painted at since its
    // last repaint, as far as anything knows.
    struct ShownRange
    {
        float low = 0.0f, high = 0.0f;
        void include (float b) noexcept;
        float distanceFrom (float b) const noexcept;
    };
    using LightBands = std::array<ShownRange, numBands>;

    struct CroppedLight
    {
        juce::Image image;
        juce::Rectangle<int> area; // in the full image's pixels
        juce::Point<int> fullSize;
        std::shared_ptr<const AlphaBounds> alphaBounds;
    };

    void timerCallback() override;
    void setBrightness (int light, float newBrightness);
    void repaintWhatShows (bool sharedTick);
    void repaintLight (int light, int outermostBand);
    juce::Rectangle<float> lightArea (int light) const;
    bool sourceRenders() const noexcept;
    float sourceLevel() const noexcept;

    static CroppedLight loadCropped (const void* data, int size);
    static CroppedLight decodeCropped (const void* data, int size);
    static std::shared_ptr<const AlphaBounds> boundsByAlpha (const juce::Image& image);

    const SourceParams* sourceParams;
    std::array<juce::Image, numLights> lightImages;
    std::array<juce::Rectangle<int>, numLights> lightAreas;
    std::array<std::shared_ptr<const AlphaBounds>, numLights> alphaBounds;
    std::array<std::unique_ptr<CachedDrawing>, numLights> stretchedLights;
    juce::Point<int> fullImageSize { 1536, 1024 };
    std::array<float, numLights> brightness {};
    std::array<bool, numLights> litOnScreen {};
    // Per light and band: what its pixels may show. A repaint of some other part of the
    // window may paint a light between two of its own, so painting widens these too.
    std::array<LightBands, numLights> shown {};
    bool active = false;
    int currentLight = 0;
    int tickCount = 0;
    int repaintTick = 0;
    const int ticksPerStep = 3;
    const float fadePerTick = 0.015f;
    // Dimming lights repaint on every this many ticks, all in the same window update; in
    // between a light may lag by this many times the step that repaints it on those ticks.
    static constexpr int ticksPerRepaint = 2;
    // Below half a step of an eight-bit opacity a light draws nothing.
    static constexpr float faintestVisible = 0.5f / 255.0f;
    // The least change of a light's brightness worth a repaint of its core: more than one
    // fade step. As eight-bit levels of its most opaque pixels, the most any pixel may lag.
    static constexpr float visibleStep = 0.025f;
    static constexpr float largestLag = visibleStep * (float) opaque;
    float level = 0.0f;
    int direction = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LightsComponent)
};
