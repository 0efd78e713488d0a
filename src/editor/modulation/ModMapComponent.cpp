/*
 * Shows how strongly each modulation source drives one selected destination, as a grid of bipolar
 * boxes, four per row, with rows a third of the height. setSelectedDestination loads box k from
 * the first entry for that destination in source k's table, with callbacks held off. A user edit
 * goes through boxToAmount to editModulationTable, which sets, adds or removes that entry and
 * rebuilds the routes. The end of a drag snapshots the mods to the tree. Box values are signed
 * square roots of the stored amounts.
 */
#include "editor/modulation/ModMapComponent.h"

#include "widgets/ControlSizes.h"
#include "widgets/LcdPainting.h"
#include "params/Params.h"
#include "shared/ValueLists.h"

#include <cmath>

namespace
{
// Amounts this close to zero are no modulation: their entry goes.
constexpr float silentAmount = 1.0e-6f;
// Twelve captions in rows of four make three rows, matching the thirds of the height in resized.
constexpr int columns = 4;

// The first entry of a table for destination, or -1.
int firstEntryFor (const ModulationTable::Entries& entries, DestinationType destination)
{
    // Linear scan; only the first match counts, and later entries for the same destination are
    // neither shown nor edited.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].destination == destination)
            return (int) i;
    return -1;
}
} // namespace

// Caption k labels box k, which edits table k, so this order must follow the tables'.
const juce::StringArray ModMapComponent::ModSourceValues { "LFO1", "LFO2", "Env1",  "Env2", "Spray1",  "Spray2",
                                                           "Key",  "Vel",  "After", "ModW", "M_Slide", "M_Press" };

ModMapComponent::ModMapComponent (Params& p) : params (p)
{
    addAndMakeVisible (title);
    title.setup ("None Selected", Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR, juce::Justification::centred);

    addAndMakeVisible (closeButton);
    closeButton.setup ("X", "Hides the modulation map window", Constants::NEUTRAL_COLOR.withAlpha (1.0f));
    // A plain push button; with no onClose set, a click does nothing.
    closeButton.setClickingTogglesState (false);
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };

    for (int k = 0; k < numModSources; ++k)
    {
        auto& box = amountBoxes[(size_t) k];
        auto& slider = box.getSlider();
        addAndMakeVisible (box);
        box.setup (ModSourceValues[k], true, "(Mod Amount) Bipolar amount of modulation to apply to selected parameter",
                   Constants::NEUTRAL_COLOR);
        // A continuous range from -1 to 1 for each box.
        slider.setRange (-1.0, 1.0, 0.0);
        slider.setNumDecimalPlacesToDisplay (2);
        // k is captured by value, so each box edits only its own source's table.
        box.onValueChange = [this, k] (float value) { editModulationTable (k, boxToAmount (value)); };
        // The snapshot happens once per drag, not on every value change.
        slider.onDragEnd = [this] { params.snapshotModsToTree(); };
        // Alt plus double-click resets the box to 0, which removes the entry.
        slider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
        // Suppression keeps the starting value of 0 from reaching editModulationTable.
        box.setCallbackSuppressed (true);
        slider.setValue (0.0, juce::dontSendNotification);
        box.setCallbackSuppressed (false);
        box.resized();
    }
}

ModMapComponent::~ModMapComponent()
{
    // Clears the callbacks that capture this, so they cannot run on a destroyed component.
    for (auto& box : amountBoxes)
    {
        box.onValueChange = nullptr;
        box.getSlider().onDragEnd = nullptr;
    }
}

float ModMapComponent::boxToAmount (float boxValue) noexcept
{
    // The amount is the box value squared with its sign kept: 0.5 gives 0.25, -0.5 gives -0.25.
    return boxValue < 0.0f ? -boxValue * boxValue : boxValue * boxValue;
}

float ModMapComponent::amountToBox (float amount) noexcept
{
    // The inverse of boxToAmount: 0.25 gives 0.5, -0.25 gives -0.5.
    const float magnitude = std::sqrt (std::abs (amount));
    return amount < 0.0f ? -magnitude : magnitude;
}

void ModMapComponent::setSelectedDestination (DestinationType destination)
{
    selectedDestination = destination;
    title.setText (Constants::DestinationTypeValues[(int) destination], juce::dontSendNotification);

    auto& tables = params.modulatorParams.tables;
    for (size_t k = 0; k < amountBoxes.size(); ++k)
    {
        const auto entries = tables[k].snapshot();
        // A null snapshot counts as no entry, and the box shows 0.
        const int j = entries != nullptr ? firstEntryFor (*entries, destination) : -1;
        const float value = j >= 0 ? amountToBox ((*entries)[(size_t) j].amount) : 0.0f;

        auto& box = amountBoxes[k];
        // The earlier suppression state is restored rather than cleared, so a call made while a
        // box is already suppressed leaves it suppressed.
        const bool wasSuppressed = box.isCallbackSuppressed();
        box.setCallbackSuppressed (true);
        box.getSlider().setValue (value, juce::dontSendNotification);
        box.setCallbackSuppressed (wasSuppressed);
    }
}

void ModMapComponent::editModulationTable (int source, float amount)
{
    const auto d = selectedDestination;
    // With nothing selected, or a source outside the tables, an edit changes nothing.
    if (d == destNone || source < 0 || source >= numModSources)
        return;

    auto& modulators = params.modulatorParams;
    auto& table = modulators.tables[(size_t) source];
    const auto entries = table.snapshot();
    const int j = entries != nullptr ? firstEntryFor (*entries, d) : -1;
    // E.g. an amount of 1e-7 is silent: an existing entry is removed, and none is added.
    const bool audible = std::abs (amount) > silentAmount;

    // An existing entry is set or removed; a missing one is added only when audible.
    if (j >= 0)
    {
        if (audible)
            table.setValue ((size_t) j, amount);
        else
            table.removeIndex ((size_t) j);
    }
    else if (audible)
    {
        table.add (d, amount);
    }
    else
    {
        // No entry and a silent amount: nothing changed, so the routes are not rebuilt.
        return;
    }
    // Rebuilt after every set, add or remove.
    modulators.rebuildRoutes();
}

void ModMapComponent::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
}

void ModMapComponent::resized()
{
    auto area = getLocalBounds();
    // Each wanted size is capped at what remains, so a tiny window never asks removeFromTop or
    // removeFromLeft for more than is left.
    const auto cut = [] (int wanted, int available) { return juce::jmin (wanted, available); };

    area.removeFromTop (cut (ControlSizes::scaled (10.0f), area.getHeight()));

    const auto titleRow = area.removeFromTop (cut (Constants::LCD_BOX_HEIGHT, area.getHeight()));
    title.setBounds (titleRow);
    // The close button starts a scaled 13 pixels into the title row, 20 wide, both capped by the
    // row's width.
    const int closeX = cut (ControlSizes::scaled (13.0f), titleRow.getWidth());
    closeButton.setBounds (titleRow.getX() + closeX, titleRow.getY(),
                           cut (ControlSizes::scaled (20.0f), titleRow.getWidth() - closeX), titleRow.getHeight());

    area.removeFromTop (cut (ControlSizes::scaled (10.0f), area.getHeight()));
    area.removeFromLeft (cut (ControlSizes::scaled (10.0f), area.getWidth()));
    area.removeFromRight (cut (ControlSizes::scaled (10.0f), area.getWidth()));

    const int rowHeight = area.getHeight() / 3;
    const auto boxWidth = [] (LCDBox<float>& box) {
        box.updateTextBoxStyle();
        return juce::jmax (box.getSlider().getTextBoxWidth(), box.getLabel().getTrueWidth());
    };
    // The widest captions set every column.
    const int columnWidth = juce::jmax (boxWidth (amountBoxes[10]), boxWidth (amountBoxes[11]));
    const int columnGap = ControlSizes::scaled (15.0f);
    const int rowWidth = columns * columnWidth + (columns - 1) * columnGap;
    // The row of columns is centred; a row wider than the area starts left of it. E.g. area x =
    // 10, width 300, column 50, gap 15: rowWidth = 245, rowX = 37.
    const int rowX = area.getX() + (area.getWidth() - rowWidth) / 2;
    const int boxHeight = amountBoxes[0].getTrueHeight();

    for (int k = 0; k < numModSources; ++k)
    {
        const int r = k / columns, c = k % columns;
        const int rowTop = area.getY() + r * rowHeight;
        // Box k sits at row k / 4, column k % 4 (box 6: row 1, column 2), centred vertically in
        // its row.
        amountBoxes[(size_t) k].setBounds (rowX + c * (columnWidth + columnGap), rowTop + (rowHeight - boxHeight) / 2,
                                           columnWidth, boxHeight);
    }
}
