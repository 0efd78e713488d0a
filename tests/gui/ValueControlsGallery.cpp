// Gallery rows of the number boxes, knobs, linear sliders and selectors.

#include "ValueControlsRows.h"

#if __has_include("support/WidgetGallery.h")

#include "support/WidgetGallery.h"

namespace
{
const GalleryFamily valueControls (40, [] (GalleryPage& page) { valueControlRows::addValueControlRows (page); });
} // namespace

#else

// Until the widget gallery is in the tree, the rows get a page and a picture of their own.

#include "support/GuiSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A page of gallery rows, as the widget gallery lays them out: a caption column, then the
// row's widgets left to right, LCD rows over the LCD background.
class RowsPage : public juce::Component
{
public:
    class Row
    {
    public:
        template <typename Widget>
        Widget& add (std::unique_ptr<Widget> widget, int width, int height)
        {
            auto& w = *widget;
            items.push_back ({ std::move (widget), width, height });
            return w;
        }

        struct Item
        {
            std::unique_ptr<juce::Component> component;
            int width, height;
        };

        juce::String title;
        bool onLcd = false;
        std::vector<Item> items;
    };

    static constexpr juce::uint32 background = 0xff1e2226;

    Row& addRow (const juce::String& title, bool onLcd = false)
    {
        auto& row = *rows.emplace_back (std::make_unique<Row>());
        row.title = title;
        row.onLcd = onLcd;
        return row;
    }

    void layOut()
    {
        const auto scaled = valueControlRows::scaled;
        const int margin = scaled (12), gap = scaled (14), captionWidth = scaled (200);
        int y = margin, width = 0;
        for (auto& row : rows)
        {
            int height = 0;
            for (auto& item : row->items)
                height = juce::jmax (height, item.height);
            auto& caption = *captions.emplace_back (std::make_unique<juce::Label> (juce::String(), row->title));
            caption.setFont (Constants::VALUE_FONT);
            caption.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.6f));
            caption.setBounds (margin, y, captionWidth, juce::jmax (height, 12));
            addAndMakeVisible (caption);

            int x = margin + captionWidth;
            for (auto& item : row->items)
            {
                item.component->setBounds (x, y + (height - item.height) / 2, item.width, item.height);
                addAndMakeVisible (*item.component);
                x += item.width + gap;
            }
            if (row->onLcd)
                lcdAreas.push_back ({ margin + captionWidth - gap / 2, y - gap / 2, x - margin - captionWidth, height + gap });
            width = juce::jmax (width, x);
            y += height + scaled (12);
        }
        setSize (width + margin, y + margin);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (background));
        for (const auto& area : lcdAreas)
            drawLCDBackground (g, area.toFloat(), Constants::LCD_TINT, LcdGlow::panel, true);
    }

private:
    std::vector<std::unique_ptr<Row>> rows;
    std::vector<std::unique_ptr<juce::Label>> captions;
    std::vector<juce::Rectangle<int>> lcdAreas;
};
} // namespace

// The value controls' gallery rows at UI scales 1 and 0.5, one above the other, written as
// value-controls-gallery.png for people to look at (see saveForInspection).
TEST (ValueControlsGallery, WritesTheRowsAtBothScales)
{
    Constants::initialiseFonts();
    std::vector<juce::Image> pictures;
    for (const float scale : { 1.0f, 0.5f })
    {
        Constants::setUiScale (scale);
        RowsPage page;
        valueControlRows::addValueControlRows (page);
        page.layOut();
        pictures.push_back (page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f));
    }
    Constants::setUiScale (1.0f);

    ASSERT_GT (pictures[0].getHeight(), 300);
    EXPECT_NEAR (pictures[1].getHeight(), pictures[0].getHeight() / 2, 12) << "the rows follow the scale";

    juce::Image both (juce::Image::ARGB, pictures[0].getWidth(), pictures[0].getHeight() + pictures[1].getHeight(), true);
    {
        juce::Graphics g (both);
        g.fillAll (juce::Colour (RowsPage::background));
        g.drawImageAt (pictures[0], 0, 0);
        g.drawImageAt (pictures[1], 0, pictures[0].getHeight());
    }

    saveForInspection (both, "value-controls-gallery");
}

#endif
