/*
 * Keeps a static registry of widget families' row builders and renders them into one gallery
 * image. renderGallery copies the registry, sorts it by order, and for UI scale 1 and then 0.5
 * builds a fresh page, lets each family add rows, lays the page out and snapshots it. layOut puts
 * a caption column at the left and each row's widgets left to right, centred on the row's tallest
 * widget, and records an LCD background area for rows marked onLcd. The snapshots are stacked top
 * to bottom in one image.
 */
#include "support/WidgetGallery.h"

#include "shared/Constants.h"
#include "widgets/LcdPainting.h"

#include <algorithm>

namespace
{
struct RegisteredFamily
{
    int order;
    std::function<void (GalleryPage&)> addRows;
};

// A function-local static is built on first use, so GalleryFamily objects in other files can
// register during static initialisation whatever order their files initialise in.
std::vector<RegisteredFamily>& families()
{
    static std::vector<RegisteredFamily> all;
    return all;
}

// Sizes at UI scale 1; layOut multiplies them by the current scale.
constexpr int galleryMargin = 12, captionWidth = 170, widgetGap = 14, rowGap = 12;
const juce::Colour pageColour { 0xff1e2226 };
} // namespace

GalleryFamily::GalleryFamily (int order, std::function<void (GalleryPage&)> addRows)
{
    families().push_back ({ order, std::move (addRows) });
}

GalleryPage::GalleryPage (juce::AudioProcessorValueTreeState& state, ModulatorParams& mods)
    : apvts (state),
      modulatorParams (mods)
{}

GalleryRow& GalleryPage::addRow (const juce::String& title, bool onLcd)
{
    auto& row = *rows.emplace_back (std::make_unique<GalleryRow>());
    row.title = title;
    row.onLcd = onLcd;
    return row;
}

void GalleryPage::layOut()
{
    const float s = Constants::UI_SCALE;
    const int margin = juce::roundToInt (galleryMargin * s), gap = juce::roundToInt (widgetGap * s);
    const int captionW = juce::roundToInt (captionWidth * s);
    int y = margin, width = 0;
    lcdAreas.clear();
    for (auto& row : rows)
    {
        int rowHeight = 0;
        for (auto& item : row->widgets)
            rowHeight = juce::jmax (rowHeight, item.height);

        auto& caption = *captions.emplace_back (std::make_unique<juce::Label> (juce::String(), row->title));
        caption.setFont (Constants::VALUE_FONT);
        caption.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.6f));
        // A caption is at least 12 pixels tall even when its row is empty.
        caption.setBounds (margin, y, captionW, juce::jmax (rowHeight, 12));
        addAndMakeVisible (caption);

        int x = margin + captionW;
        const int rowLeft = x;
        for (auto& item : row->widgets)
        {
            // Each widget is centred on the row: a 20-pixel widget in a 40-pixel row sits 10
            // pixels below the row's top.
            item.component->setBounds (x, y + (rowHeight - item.height) / 2, item.width, item.height);
            addAndMakeVisible (*item.component);
            x += item.width + gap;
        }
        if (row->onLcd)
            lcdAreas.push_back ({ rowLeft - gap / 2, y - gap / 2, x - rowLeft, rowHeight + gap });
        width = juce::jmax (width, x);
        y += rowHeight + juce::roundToInt (rowGap * s);
    }
    // x already holds one trailing gap after the widest row, and the margin is added on the right.
    setSize (width + margin, y + margin);
}

void GalleryPage::paint (juce::Graphics& g)
{
    g.fillAll (pageColour);
    // The LCD areas are painted after the page fill; child widgets paint over both.
    for (const auto& area : lcdAreas)
        drawLCDBackground (g, area.toFloat(), Constants::LCD_TINT, LcdGlow::panel, true);
}

juce::Image renderGallery (juce::AudioProcessorValueTreeState& apvts, ModulatorParams& modulatorParams)
{
    // The copy leaves the registry in registration order, and stable_sort keeps that order among
    // equal order values.
    auto ordered = families();
    std::stable_sort (ordered.begin(), ordered.end(), [] (const auto& a, const auto& b) { return a.order < b.order; });

    std::vector<juce::Image> pictures;
    for (const float scale : { 1.0f, 0.5f })
    {
        // The scale is set before the page is built, so families read scaled sizes from Constants.
        // It is put back to 1 afterwards so later code sees the default.
        Constants::setUiScale (scale);
        GalleryPage page (apvts, modulatorParams);
        for (const auto& family : ordered)
            family.addRows (page);
        page.layOut();
        pictures.push_back (page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f));
    }
    Constants::setUiScale (1.0f);

    int width = 0, height = 0;
    for (const auto& picture : pictures)
    {
        width = juce::jmax (width, picture.getWidth());
        height += picture.getHeight();
    }
    // The image is never smaller than 1×1, even when there are no pictures.
    juce::Image gallery (juce::Image::ARGB, juce::jmax (width, 1), juce::jmax (height, 1), true);
    juce::Graphics g (gallery);
    g.fillAll (pageColour);
    int y = 0;
    for (const auto& picture : pictures)
    {
        // Each picture is drawn at the left edge, so a narrower page leaves the page colour to its
        // right.
        g.drawImageAt (picture, 0, y);
        y += picture.getHeight();
    }
    return gallery;
}
