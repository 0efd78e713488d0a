#pragma once

#include "params/ModulationTypes.h"
#include "widgets/CachedDrawing.h"
#include "widgets/LCDBox.h"
#include "widgets/LCDButton.h"
#include "widgets/LcdPainting.h"

#include <array>
#include <functional>

class Params;

// The modulation matrix for one destination: twelve bipolar amount boxes, one per
// modulation source. A box change adds, changes or removes the destination's entry in
// that source's table and recompiles the routes at once; the end of a drag records the
// whole matrix as one undoable edit. The only editor of the tables.
class ModMapComponent : public juce::Component
{
public:
    static const juce::StringArray ModSourceValues;

    explicit ModMapComponent (Params& params);
    ~ModMapComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void setSelectedDestination (DestinationType destination);
    DestinationType getSelectedDestination() const noexcept { return selectedDestination; }

    // amount is the stored (squared, signed) amount of modulation source `source`.
    void editModulationTable (int source, float amount);

    // A box shows v in -1 .. 1; the table holds v squared with the sign of v, so that
    // small box values give fine control of small amounts.
    static float boxToAmount (float boxValue) noexcept;
    static float amountToBox (float amount) noexcept;

    LCDBox<float>& getAmountBox (int source) noexcept { return amountBoxes[(size_t) source]; }
    ControlLabel& getTitle() noexcept { return title; }
    LCDButton& getCloseButton() noexcept { return closeButton; }

    std::function<void()> onClose;

private:
    DestinationType selectedDestination = destNone;
    Params& params;
    CachedDrawing background { [] (juce::Graphics& g, juce::Rectangle<int> area) {
        drawLCDBackground (g, area.toFloat(), Constants::LCD_TINT, LcdGlow::map, true);
    } };
    ControlLabel title;
    LCDButton closeButton;
    std::array<LCDBox<float>, numModSources> amountBoxes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMapComponent)
};
