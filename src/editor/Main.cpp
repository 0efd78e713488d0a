#include "editor/Main.h"

#include "BinaryData.h"
#include "params/ParameterId.h"
#include "params/Params.h"
#include "shared/Constants.h"
#include "widgets/ModButton.h"

#include <cmath>

namespace
{
constexpr int slideTickMs = 40;
constexpr float slideStep = 0.1f; // ten ticks per slide
// The logo's height per width.
constexpr float logoAspect = 42.0f / 1085.0f;
// How the map's frame image lies in the frame, and the first row of the image below its
// window (in the image's pixels): the band under the window, with "MODULATION" on it.
const juce::RectanglePlacement mapFramePlacement { juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize };
constexpr float mapFrameWindowEnd = 472.0f;

// The nearest integer to fraction x length, halves to even.
int part (float fraction, int length)
{
    return juce::roundToInt (fraction * (float) length);
}

int part (float fraction, float length)
{
    return juce::roundToInt (fraction * length);
}

// The image halved (each pixel the mean of four) until a further halving would make it
// smaller than width: drawn from there, a large reduction no longer skips rows and columns
// of the source, which showed the logo's thin side lines broken up at small scales.
juce::Image halvedTowards (const juce::Image& image, int width)
{
    auto result = image;
    while (result.getWidth() >= 2 * width && result.getHeight() >= 2)
    {
        juce::Image half (juce::Image::ARGB, result.getWidth() / 2, result.getHeight() / 2, true);
        const juce::Image::BitmapData from (result, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (half, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < half.getHeight(); ++y)
            for (int x = 0; x < half.getWidth(); ++x)
            {
                // Premultiplied channels average without darkening the edges.
                const juce::PixelARGB corners[] = { from.getPixelColour (2 * x, 2 * y).getPixelARGB(),
                                                    from.getPixelColour (2 * x + 1, 2 * y).getPixelARGB(),
                                                    from.getPixelColour (2 * x, 2 * y + 1).getPixelARGB(),
                                                    from.getPixelColour (2 * x + 1, 2 * y + 1).getPixelARGB() };
                int a = 0, r = 0, g = 0, b = 0;
                for (const auto& c : corners)
                {
                    a += c.getAlpha();
                    r += c.getRed();
                    g += c.getGreen();
                    b += c.getBlue();
                }
                juce::PixelARGB mean ((juce::uint8) ((a + 2) / 4), (juce::uint8) ((r + 2) / 4),
                                      (juce::uint8) ((g + 2) / 4), (juce::uint8) ((b + 2) / 4));
                mean.unpremultiply();
                to.setPixelColour (x, y, juce::Colour (mean));
            }
        result = half;
    }
    return result;
}

// The background image fills the panel, centred and cropped.
const juce::RectanglePlacement backgroundPlacement { juce::RectanglePlacement::centred
                                                     | juce::RectanglePlacement::fillDestination };
// The engraved rules either side of the logo, in the background image's pixels (their
// shadow row included), as tools/make_images.py draws them.
const juce::Rectangle<float> logoRulesInImage[] = { { 444.0f, 962.0f, 153.0f, 3.0f }, { 939.0f, 962.0f, 153.0f, 3.0f } };

juce::String embeddedText (const char* data, int size)
{
    return juce::String::fromUTF8 (data, size);
}
} // namespace

const juce::StringArray Main::SourceSelectValues { "I", "II" };
const juce::StringArray Main::FilterSelectValues { "A", "B" };

// The images are decoded for each editor, not kept in the framework's image cache: the cache's
// timer outlives the editor, and an LV2 host that closes the editor and then the plug-in
// deletes the cache on its own thread while that timer may still tick on the plug-in's.
Main::Main (Params& p)
    : params (p),
      logoImage (juce::ImageFileFormat::loadFrom (BinaryData::logo_png, BinaryData::logo_pngSize)),
      bgImage (juce::ImageFileFormat::loadFrom (BinaryData::bg_png, BinaryData::bg_pngSize)),
      lcdFrameImage (juce::ImageFileFormat::loadFrom (BinaryData::lcdFrame_png, BinaryData::lcdFrame_pngSize)),
      waveGL (p.synthParams.sources[0]),
      sources { { SourcePanel (p, 0, waveGL), SourcePanel (p, 1, waveGL) } },
      filters { { FilterPanel (p, 0), FilterPanel (p, 1) } },
      globalPanel (p),
      zavrinPanel (p),
      modulationPanel (p),
      modMap (p)
{
    setOpaque (true);

    addAndMakeVisible (sources[0]);
    addChildComponent (sources[1]);
    // The source panel's editing layer below the view takes the mouse.
    addAndMakeVisible (waveGL);
    waveGL.toFront (false);
    waveGL.setInterceptsMouseClicks (false, false);

    // The source shown the last time an editor was open.
    const int shownSource = juce::jlimit (0, 1, params.activeDisplay.load());
    addAndMakeVisible (sourceLabel);
    sourceLabel.setup ("Source", Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);
    addAndMakeVisible (sourceSelect);
    sourceSelect.setup (SourceSelectValues, false, shownSource + 1, "Selects which source parameters to display",
                        shownSource == 0 ? Constants::SOURCE_I_COLOR : Constants::SOURCE_II_COLOR,
                        [this] (int index) { setActiveDisplay (index); });
    setActiveDisplay (shownSource);

    addAndMakeVisible (enableSourceI);
    enableSourceI.linkAndAttach (params.apvts, parameterIdOf (params.synthParams.sources[0].enabledSource_));
    enableSourceI.setup ({}, "(Enable Source I) Enables Source I for sound and runs the simulation",
                         Constants::SOURCE_I_COLOR);
    addAndMakeVisible (enableSourceII);
    enableSourceII.linkAndAttach (params.apvts, parameterIdOf (params.synthParams.sources[1].enabledSource_));
    enableSourceII.setup ({}, "(Enable Source II) Enables Source II for sound and runs the simulation",
                          Constants::SOURCE_II_COLOR);

    addAndMakeVisible (filters[0]);
    addChildComponent (filters[1]);

    addAndMakeVisible (filterLabel);
    filterLabel.setup ("Filter", Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);
    addAndMakeVisible (filterSelect);
    filterSelect.setup (FilterSelectValues, false, 1, "Selects which filter parameters to display",
                        Constants::NEUTRAL_COLOR, [this] (int index) { setActiveFilter (index); });

    addAndMakeVisible (enableFilterA);
    enableFilterA.linkAndAttach (params.apvts, parameterIdOf (params.synthParams.filters[0].filterEnabled_));
    enableFilterA.setup ({}, "(Enable Filter A) Enables Filter A for use", Constants::NEUTRAL_COLOR);
    addAndMakeVisible (enableFilterB);
    enableFilterB.linkAndAttach (params.apvts, parameterIdOf (params.synthParams.filters[1].filterEnabled_));
    enableFilterB.setup ({}, "(Enable Filter B) Enables Filter B for use", Constants::NEUTRAL_COLOR);

    addAndMakeVisible (filterRoute);
    filterRoute.setLayoutFlags (false, true);
    filterRoute.setupCommon (SynthParams::FilterRouteModeValues, 1,
                             "(Filter Routing) Sets the filter routing in parallel or serial", {});
    filterRoute.setLNF (Constants::NEUTRAL_COLOR);
    filterRoute.linkAndAttach (params.apvts, parameterIdOf (params.synthParams.filterRoute_));
    filterRoute.useSVG ({ embeddedText (BinaryData::parallel_svg, BinaryData::parallel_svgSize),
                          embeddedText (BinaryData::serial_svg, BinaryData::serial_svgSize) },
                        Constants::NEUTRAL_COLOR.withAlpha (1.0f));

    addAndMakeVisible (globalPanel);
    addAndMakeVisible (zavrinPanel);
    addAndMakeVisible (modulationPanel);
    addChildComponent (modMap);

    addChildComponent (mapFrame);
    mapFrame.setInterceptsMouseClicks (false, false);
    mapFrame.setOpaque (false);
    mapFrame.setImage (lcdFrameImage, mapFramePlacement);
    mapFrame.toFront (false);

    params.modulatorParams.modSelectListeners.add (this);
    modMap.onClose = [this] { closeModMap(); };
}

Main::~Main()
{
    // No render-thread call may reach a panel that is half gone.
    waveGL.shutdownOpenGL();
    params.modulatorParams.modSelectListeners.remove (this);
    stopTimer();
}

void Main::setActiveDisplay (int index)
{
    if (index == activeSource || index < 0 || index > 1)
        return;

    activeSource = index;
    waveGL.setSourceParams (params.synthParams.sources[(size_t) index]);
    params.activeDisplay = index;
    params.setActiveRenderings();

    sources[0].setVisible (index == 0);
    sources[1].setVisible (index == 1);
    // A caller other than the selector finds the selector showing the same page.
    if (auto* button = sourceSelect.getButton (index))
        button->setToggleState (true, juce::dontSendNotification);
    sourceSelect.setAccent (index == 0 ? Constants::SOURCE_I_COLOR : Constants::SOURCE_II_COLOR);

    repaint();
    syncWaveGL (true);
}

void Main::setActiveFilter (int index)
{
    if (index == activeFilter || index < 0 || index > 1)
        return;

    activeFilter = index;
    filters[0].setVisible (index == 0);
    filters[1].setVisible (index == 1);
    if (auto* button = filterSelect.getButton (index))
        button->setToggleState (true, juce::dontSendNotification);

    filters[(size_t) index].repaint();
    repaint();
}

void Main::syncWaveGL (bool renderNow)
{
    if (activeSource < 0)
        return;

    const auto& area = sources[(size_t) activeSource].waveDisplayArea;
    waveGL.setBounds (getLocalArea (&area, area.getLocalBounds()));
    waveGL.toFront (false);

    if (waveGL.getWidth() < 1 || waveGL.getHeight() < 1 || waveGL.getPeer() == nullptr)
        return;

    if (! glSyncPosted)
    {
        glSyncPosted = true;
        juce::MessageManager::callAsync ([self = juce::Component::SafePointer<Main> (this)] {
            if (self != nullptr)
                self->waveGL.renderImage();
        });
    }

    if (renderNow)
        waveGL.renderImage();
}

void Main::parentHierarchyChanged()
{
    // Placed into a (new) window: lay the view over the display again and render it once
    // now and once more when the window has settled.
    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<Main> (this)] {
        if (self != nullptr && self->isShowing())
        {
            self->glSyncPosted = false;
            self->syncWaveGL (true);
        }
    });
}

void Main::modDisplayRequested (DestinationType destination, bool show)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        handleModMapDisplay (destination, show);
        return;
    }

    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<Main> (this), destination, show] {
        if (self != nullptr)
            self->handleModMapDisplay (destination, show);
    });
}

void Main::handleModMapDisplay (DestinationType destination, bool show)
{
    if (show && destination != destNone)
    {
        if (mapShowing && destination == modMap.getSelectedDestination())
        {
            mapShowing = false;
            startMapSlide();
        }
        else if (! mapShowing)
        {
            mapShowing = true;
            modMap.setVisible (true);
            mapFrame.setVisible (true);
            modMap.repaint();
            startMapSlide();
        }
        // An open map only switches to the new destination.
    }

    modMap.setSelectedDestination (destination);
}

void Main::closeModMap()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync ([self = juce::Component::SafePointer<Main> (this)] {
            if (self != nullptr)
                self->closeModMap();
        });
        return;
    }

    if (! mapShowing)
        return;

    // Only this editor's buttons: another plug-in instance in the process keeps its own.
    ModButton::deselectAll (params.modulatorParams);
    mapShowing = false;
    startMapSlide();
}

void Main::startMapSlide()
{
    // A slide that turns back half-way goes on from where the map is instead of jumping to
    // the far end first.
    fadeProgress = isTimerRunning() ? juce::jlimit (0.0f, 1.0f, 1.0f - fadeProgress) : 0.0f;
    startTimer (slideTickMs);
    repaint();
}

void Main::timerCallback()
{
    fadeProgress += slideStep;
    if (fadeProgress >= 1.0f)
    {
        fadeProgress = 1.0f;
        if (! mapShowing)
        {
            modMap.setVisible (false);
            mapFrame.setVisible (false);
        }
        stopTimer();
    }

    fadeAlpha = mapShowing ? 1.0f - fadeProgress : fadeProgress;
    resized();
}

void Main::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
}

void Main::paintBackground (juce::Graphics& g, juce::Rectangle<int> area)
{
    const int w = area.getWidth(), h = area.getHeight();
    g.fillAll (juce::Colours::black);
    drawLCDBackground (g, area.toFloat(), Constants::LCD_TINT, LcdGlow::panel, true);

    // Guide lines above and below the wave display.
    const int lineWidth = part (0.287f, w);
    const int x1 = w / 2 - lineWidth / 2 - part (0.001f, w);
    const int x2 = x1 + lineWidth;
    const int displayHeight = part (0.242f, h);
    const int displayTop = h / 2 - displayHeight / 2 + part (0.01f, h);
    g.setColour (Constants::WAVE_A_COLOR.withAlpha (0.5f));
    g.drawHorizontalLine (displayTop - 1, (float) x1, (float) x2);
    g.drawHorizontalLine (displayTop + displayHeight + 1, (float) x1, (float) x2);

    if (bgImage.isValid() && logoImage.isValid())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (bgImage, area.toFloat(), backgroundPlacement);

        const int logoWidth = part (0.2f, w);
        const juce::Rectangle<int> logoArea (part (0.4f, w), part (0.9354f, h), logoWidth,
                                             part (logoAspect, (float) logoWidth));
        g.drawImage (halvedTowards (logoImage, logoArea.getWidth()), logoArea.toFloat(), backgroundPlacement);
    }
}

std::vector<juce::Rectangle<int>> Main::getLogoRules() const
{
    std::vector<juce::Rectangle<int>> rules;
    if (! bgImage.isValid())
        return rules;

    const auto toPanel = backgroundPlacement.getTransformToFit (bgImage.getBounds().toFloat(), getLocalBounds().toFloat());
    for (const auto& rule : logoRulesInImage)
        rules.push_back (rule.transformedBy (toPanel).getSmallestIntegerContainer());
    return rules;
}

int Main::mapWindowBottom (juce::Rectangle<int> frame) const
{
    if (! lcdFrameImage.isValid())
        return frame.getBottom();

    const auto image = lcdFrameImage.getBounds().toFloat();
    const auto drawn = mapFramePlacement.appliedTo (image, frame.toFloat());
    return (int) std::floor (drawn.getY() + drawn.getHeight() * mapFrameWindowEnd / image.getHeight());
}

void Main::placeSwitchesUnder (const ControlRadioSlim& selector, int selectorX, int top, int width, int size,
                               ControlToggle& first, ControlToggle& second)
{
    const auto b0 = selector.getButtonBounds (0);
    const auto b1 = selector.getButtonBounds (1);
    int d0, d1;
    if (b0.getWidth() > 0 && b1.getWidth() > 0)
    {
        d0 = juce::roundToInt ((float) b0.getX() + 0.5f * (float) b0.getWidth()) - size / 2;
        d1 = juce::roundToInt ((float) b1.getX() + 0.5f * (float) b1.getWidth()) - size / 2;
    }
    else
    {
        // Not laid out yet: the middles of the two halves.
        const int half = (width / 2 - Constants::RADIO_SLIM_GAP) / 2;
        d0 = half - size / 2;
        d1 = width / 2 + half - size / 2;
    }
    first.setBounds (selectorX + d0, top, size, size);
    second.setBounds (selectorX + d1, top, size, size);
}

void Main::resized()
{
    const int w = getWidth(), h = getHeight();
    const int a = part (0.038f, h);
    const int gW = part (0.145f, w);
    const int r = part (0.975f, w);
    const int gX = r - gW;
    const int gH = part (0.181f, h);
    const int fW = gW + part (0.043f, w);
    const int fX = gX - fW - part (0.013f, w);
    const int zW = part (0.215f, w);
    const int zH = part (0.214f, h);
    const int top = part (0.043f, h);
    const int rh = part (0.85f, Constants::RADIO_HEIGHT);
    const int sw = Constants::RADIO_SLIM_GAP + 2 * part (0.75f, Constants::RADIO_HEIGHT) + 1;
    const int ty = top + rh + Constants::LABEL_GAP;
    const int ts = part (0.4f, sw);
    const int c = w / 2 + part (0.001f, w);
    const int sX = c - part (0.114f, w);
    const int fsX = c + part (0.114f, w) - sw;

    sourceSelect.setBounds (sX, top, sw, rh);
    sourceLabel.setBounds (sX + sw + Constants::LABEL_GAP, top, sourceLabel.getTrueWidth(), rh);
    placeSwitchesUnder (sourceSelect, sX, ty, sw, ts, enableSourceI, enableSourceII);

    const int filterLabelWidth = filterLabel.getTrueWidth();
    filterSelect.setBounds (fsX, top, sw, rh);
    filterLabel.setBounds (fsX - filterLabelWidth - part (1.75f, Constants::LABEL_GAP), top, filterLabelWidth, rh);
    placeSwitchesUnder (filterSelect, fsX, ty, sw, ts, enableFilterA, enableFilterB);

    for (auto& source : sources)
        source.setBounds (getLocalBounds());
    for (auto& filter : filters)
        filter.setBounds (fX, a, fW, gH);
    filterRoute.setBounds (fX + part (0.005f, w), a + part (0.004f, h), Constants::RADIO_HEIGHT,
                           part (65.0f, Constants::UI_SCALE));

    globalPanel.setBounds (gX, a, gW, gH);
    zavrinPanel.setBounds (r - zW, a + gH + zH + part (0.076f, h), zW, zH);
    modulationPanel.setBounds (fX + part (0.004f, w), part (0.711f, h), fW + gW + part (0.008f, w), part (0.243f, h));

    const int mW = part (0.245f, w);
    const int mH = part (0.66f, mW);
    const int e = part (0.005f, w);
    const int mX = w / 2 - mW / 2;
    const int mY = h - mH - part (0.005f, h) + part (fadeAlpha, mH);
    const juce::Rectangle<int> frame (mX - part (1.2f, e), mY - part (2.1f, e), mW + 2 * e, mH + part (1.1f, e));
    mapFrame.setBounds (frame);
    // The frame lies over the map: the map ends where the frame's window does, so that the
    // band under the window hides none of it at any scale.
    modMap.setBounds (mX, mY, mW, juce::jmax (0, juce::jmin (mH - part (2.5f, e), mapWindowBottom (frame) - mY)));

    syncWaveGL (false);
}
