// The modulation button: selection across the buttons of one editor, the display request,
// the rim following the compiled routes, and a destroyed button's clean exit.

#include "support/WidgetWindow.h"

#include "params/ModulatorParams.h"
#include "widgets/ModButton.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The accent every button in these tests is set up with; the pixel checks ask only whether a
// colour leans towards it, not whether it matches it exactly.
const juce::Colour accent { 0xffff8000 };

// Keeps each display request in arrival order, so a test can compare the whole sequence; it is
// added to modSelectListeners and removed again before the test ends.
struct DisplayRequests : ModulatorParams::ModSelectListener
{
    void modDisplayRequested (DestinationType destination, bool show) override
    {
        requests.push_back ({ destination, show });
    }
    std::vector<std::pair<DestinationType, bool>> requests;
};

// Buttons in a row, 20 pixels apart, each 15 pixels wide.
class ButtonRow : public juce::Component
{
public:
    ButtonRow (ModulatorParams& params, std::initializer_list<DestinationType> destinations)
    {
        int x = 0;
        for (const auto d : destinations)
        {
            // The vector owns each button, so the buttons live exactly as long as the row; all of
            // them share the one params, and with it its selection.
            auto& button = *buttons.emplace_back (std::make_unique<ModButton> (params));
            // An offset of 0 keeps the destination as given: the destroyed-button test shows 16
            // turning destGain into sourceDestination (1, destGain).
            button.setup (d, 0, accent);
            button.setBounds (x, 0, 15, 15);
            addAndMakeVisible (button);
            // Each step is 15 pixels of button plus a 5-pixel gap, so three destinations end at x
            // = 60, which becomes the row's width.
            x += 20;
        }
        setSize (x, 15);
    }

    // Unchecked: i must be below the number of destinations passed to the constructor.
    ModButton& operator[] (size_t i) { return *buttons[i]; }

    // The flags come in the order the destinations were given, so they can be compared with
    // literal vectors.
    std::vector<bool> selection() const
    {
        std::vector<bool> selected;
        for (const auto& b : buttons)
            selected.push_back (b->isSelected());
        return selected;
    }

private:
    std::vector<std::unique_ptr<ModButton>> buttons;
};

// The rim's colour at the left edge of the circle, mid height.
juce::Colour rimPixel (WidgetWindow& window, ModButton& button)
{
    return window.pixelAt (button, { 1, 7 });
}
} // namespace

TEST (ModButton, ClickSelectsOnlyItselfAndAgainSelectsNone)
{
    ModulatorParams params;
    DisplayRequests listener;
    params.modSelectListeners.add (&listener);
    ButtonRow row (params, { destGain, destPan, destPitch });
    WidgetWindow window (row, 80, 20);

    window.click (row[0]);
    EXPECT_EQ (row.selection(), std::vector<bool> ({ true, false, false }));
    window.click (row[1]);
    EXPECT_EQ (row.selection(), std::vector<bool> ({ false, true, false }));
    // A second click on the selected button deselects it instead of keeping it selected.
    window.click (row[1]);
    EXPECT_EQ (row.selection(), std::vector<bool> ({ false, false, false }));
    window.click (row[2]);
    EXPECT_EQ (row.selection(), std::vector<bool> ({ false, false, true }));

    // Every click asks to show its destination, also the one that deselects.
    using Request = std::pair<DestinationType, bool>;
    // Four clicks give four requests, each with show true, including the click that deselected
    // destPan.
    EXPECT_EQ (
        listener.requests,
        std::vector<Request> ({ { destGain, true }, { destPan, true }, { destPan, true }, { destPitch, true } }));
    // The click on destPitch was the last one, so its destination stays in params.
    EXPECT_EQ (params.selectedDestination.load(), destPitch);

    // Clears the selection of every button on these params at once, without a click.
    ModButton::deselectAll (params);
    EXPECT_EQ (row.selection(), std::vector<bool> ({ false, false, false }));
    params.modSelectListeners.remove (&listener);
}

TEST (ModButton, SelectedDiscIsAccentAndFiresOnMouseDown)
{
    ModulatorParams params;
    ButtonRow row (params, { destGain });
    WidgetWindow window (row, 40, 20);

    // Between the glyph and the rim, on the disc.
    const juce::Point<int> disc (7, 3);
    // Before the press the disc does not lean towards the accent.
    EXPECT_FALSE (leansTowards (window.pixelAt (row[0], disc), juce::Colours::black, accent));
    window.press (row[0], { 7, 7 });
    // The button is already selected here, before the release: selection happens on mouse down.
    EXPECT_TRUE (row[0].isSelected());
    window.release();
    EXPECT_TRUE (row[0].isSelected());
    EXPECT_TRUE (leansTowards (window.pixelAt (row[0], disc), juce::Colours::black, accent));
}

TEST (ModButton, ClickInOneEditorKeepsTheOtherEditorsSelection)
{
    // Two params stand for two editors; the later checks show that a selection in one leaves the
    // other alone.
    ModulatorParams first, second;
    ButtonRow firstRow (first, { destGain, destPan });
    ButtonRow secondRow (second, { destGain });
    juce::Component both;
    both.setSize (100, 20);
    both.addAndMakeVisible (firstRow);
    // The first row has two buttons and so is 40 pixels wide; placing the second row at x 60 keeps
    // the two rows apart.
    secondRow.setTopLeftPosition (60, 0);
    both.addAndMakeVisible (secondRow);
    WidgetWindow window (both, 100, 20);

    window.click (secondRow[0]);
    window.click (firstRow[1]);
    EXPECT_TRUE (secondRow[0].isSelected());
    EXPECT_EQ (firstRow.selection(), std::vector<bool> ({ false, true }));
    ModButton::deselectAll (first);
    EXPECT_TRUE (secondRow[0].isSelected());
}

TEST (ModButton, RimFollowsTheCompiledRoutes)
{
    ModulatorParams params;
    params.tables[0].add (destPan, 0.5f);
    params.tables[1].add (destPitch, 0.0000005f); // within 1e-6 of zero: not compiled
    params.rebuildRoutes();
    ButtonRow row (params, { destGain, destPan, destPitch });
    WidgetWindow window (row, 80, 20);

    EXPECT_TRUE (row[1].isModulated()) << "set up on a matrix that has a route: lit at once";
    EXPECT_TRUE (leansTowards (rimPixel (window, row[1]), juce::Colour (0xff33393d), accent));
    EXPECT_FALSE (row[0].isModulated());
    EXPECT_FALSE (row[2].isModulated());
    EXPECT_FALSE (leansTowards (rimPixel (window, row[0]), juce::Colour (0xff33393d), accent));

    params.tables[0].add (destGain, -0.25f);
    params.rebuildRoutes();
    EXPECT_TRUE (row[0].isModulated());
    EXPECT_TRUE (leansTowards (rimPixel (window, row[0]), juce::Colour (0xff33393d), accent));

    // Rebuilt on another thread: the buttons learn it on the message thread.
    params.tables[0].clear();
    // The rebuild runs on another thread and is joined there, so its notice to the buttons is
    // still waiting in the message queue.
    std::thread host ([&params] { params.rebuildRoutes(); });
    host.join();
    // Until the posted message is delivered, the button still shows the old routes.
    EXPECT_TRUE (row[0].isModulated());
    deliverPostedMessages();
    EXPECT_FALSE (row[0].isModulated());
    EXPECT_FALSE (row[1].isModulated());
    EXPECT_FALSE (leansTowards (rimPixel (window, row[1]), juce::Colour (0xff33393d), accent));
}

TEST (ModButton, DestroyedButtonLeavesTheRegistryAndTheRoutesListeners)
{
    ModulatorParams params;
    // Counts taken at the start, so the test holds whatever other buttons already exist.
    const int registered = ModButton::registry().size();
    const int listening = params.routesListeners.size();
    ModButton* gone = nullptr;
    {
        ModButton button (params);
        button.setup (destGain, 16, accent);
        EXPECT_EQ (button.getDestination(), sourceDestination (1, destGain));
        gone = &button;
        // Setup adds the button as a routes listener; the count must drop back once the button is
        // destroyed.
        EXPECT_EQ (params.routesListeners.size(), listening + 1);

        // A rebuild posted from another thread while the button still lives...
        params.tables[0].add (sourceDestination (1, destGain), 1.0f);
        std::thread host ([&params] { params.rebuildRoutes(); });
        host.join();
    }
    // ...is delivered after it is gone.
    deliverPostedMessages();
    EXPECT_EQ (ModButton::registry().size(), registered);
    EXPECT_FALSE (ModButton::registry().contains (gone));
    EXPECT_EQ (params.routesListeners.size(), listening);
}

TEST (ModButton, TooSmallACircleDrawsNothing)
{
    ModulatorParams params;
    ModButton button (params);
    button.setup (destGain, 0, accent);
    // A width of 2 pixels leaves too little room for the circle.
    button.setSize (2, 20);
    WidgetWindow window (button, 10, 20);
    const auto image = window.snapshot();
    // With a tolerance of 0, any pixel in the 2-by-20 strip that is not black counts as drawn.
    EXPECT_FALSE (
        anyPixel (image, { 0, 0, 2, 20 }, [] (juce::Colour c) { return ! coloursNear (c, juce::Colours::black, 0); }));
}
