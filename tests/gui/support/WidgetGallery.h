#pragma once

#include "params/ModulatorParams.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The widget gallery: one picture with one of each widget, built at UI scale 1 and again
// at 0.5, for people to look at. The test WidgetGallery.WritesOneOfEachWidgetAtBothScales
// writes it as widget-gallery.png (see saveForInspection), for example with
//   scripts/in-xvfb.sh 1920x1080 build/tests/gui/quorvane_gui_tests --gtest_filter='WidgetGallery*'
//
// Each widget family adds its rows in a function of its own file (tests/gui/*Gallery.cpp,
// see ButtonsGallery.cpp) and registers it with a GalleryFamily at namespace scope; nothing
// else needs to change. The function runs once per scale, after Constants::setUiScale, so
// sizes read from Constants come out scaled.

// One row: a caption and widgets left to right.
class GalleryRow
{
public:
    // The row owns the widget and places it at the given size; returns it for setting up.
    template <typename Widget>
    Widget& add (std::unique_ptr<Widget> widget, int width, int height)
    {
        auto& w = *widget;
        widgets.push_back ({ std::move (widget), width, height });
        return w;
    }

    struct Item
    {
        std::unique_ptr<juce::Component> component;
        int width, height;
    };

    juce::String title;
    bool onLcd = false; // drawn over the LCD background, like the controls of the cursor panel
    std::vector<Item> widgets;
};

class GalleryPage : public juce::Component
{
public:
    GalleryPage (juce::AudioProcessorValueTreeState& apvts, ModulatorParams& modulatorParams);

    GalleryRow& addRow (const juce::String& title, bool onLcd = false);

    // Parameters to bind to: "flag" (bool), "mode" (three choices), "steps" (0..3 by 0.5),
    // "smooth" (0..1); and a modulation matrix with a route on destination 1 (Pan).
    juce::AudioProcessorValueTreeState& apvts;
    ModulatorParams& modulatorParams;

    // Places the rows and sizes the page to fit them.
    void layOut();

    void paint (juce::Graphics& g) override;

private:
    std::vector<std::unique_ptr<GalleryRow>> rows;
    std::vector<std::unique_ptr<juce::Label>> captions;
    std::vector<juce::Rectangle<int>> lcdAreas;
};

// Registers a family's row builder; order sorts the families top to bottom.
struct GalleryFamily
{
    GalleryFamily (int order, std::function<void (GalleryPage&)> addRows);
};

// The whole gallery at both scales, one above the other.
juce::Image renderGallery (juce::AudioProcessorValueTreeState& apvts, ModulatorParams& modulatorParams);
