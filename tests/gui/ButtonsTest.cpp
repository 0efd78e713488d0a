// Looks of the buttons, switch and trigger, by a few pixels each, and the trigger's click.

#include "support/WidgetWindow.h"

#include "shared/Constants.h"
#include "widgets/ControlButton.h"
#include "widgets/ControlToggle.h"
#include "widgets/ControlTrigger.h"
#include "widgets/LCDButton.h"
#include "widgets/LCDToggle.h"

#include <gtest/gtest.h>

namespace
{
// The accent is fully opaque, so a lit pixel can be compared with it directly.
const juce::Colour accent { 0xffff8000 };

// Some pixel of area is close to colour.
bool showsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
{
    // Scans the area row by row and stops at the first near match. An empty area returns false.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
                return true;
    return false;
}
} // namespace

TEST (ControlButtonLook, OnDrawsTheAccentOutlineAndOffDrawsNone)
{
    ControlButton button;
    button.setup ("Sync", "(Sync) Follows the tempo", accent);
    button.setSize (80, 26);
    WidgetWindow window (button, 100, 40);

    // removeFromLeft below also shrinks this rectangle, leaving only the part after the strip;
    // that is harmless because it is the last use.
    auto face = juce::Rectangle<int> (0, 0, 80, 26);
    EXPECT_FALSE (showsColour (window.snapshot(), face, accent));
    window.click (button);
    ASSERT_TRUE (button.getToggleState());
    EXPECT_TRUE (showsColour (window.snapshot(), face.removeFromLeft (8), accent)) << "outline at the face's left edge";

    // Hover changes nothing.
    const auto before = window.snapshot();
    // Hovers the middle of the face, then compares a pixel near the left edge and one near the top
    // edge with the unhovered snapshot.
    window.moveTo (button, { 40, 13 });
    const auto hovered = window.snapshot();
    for (const auto p : { juce::Point<int> (5, 13), juce::Point<int> (40, 3) })
        EXPECT_EQ (before.getPixelAt (p.x, p.y), hovered.getPixelAt (p.x, p.y));
}

TEST (ControlToggleLook, DiscSitsCentredWithoutTextAndLightsWhenOn)
{
    ControlToggle toggle;
    toggle.setup ({}, "(On) Switches it", accent);
    toggle.setSize (100, 26);
    WidgetWindow window (toggle, 120, 40);

    // D = 24, centred: the disc spans x 38..62 and y 1..25.
    const auto background = window.pixelAt (toggle, { 20, 13 });
    // x 20 lies left of the disc, which starts at 38.
    EXPECT_TRUE (coloursNear (background, juce::Colours::black, 2));
    EXPECT_FALSE (coloursNear (window.pixelAt (toggle, { 40, 13 }), juce::Colours::black, 8));
    // While off, the disc's middle differs from the accent by more than 60.
    EXPECT_FALSE (coloursNear (window.pixelAt (toggle, { 50, 13 }), accent, 60));

    window.click (toggle);
    EXPECT_TRUE (coloursNear (window.pixelAt (toggle, { 50, 13 }), accent, 30));
    // Lighting the disc must not spill onto the background beside it.
    EXPECT_TRUE (coloursNear (window.pixelAt (toggle, { 20, 13 }), juce::Colours::black, 2));
}

TEST (ControlToggleLook, WithTextTheDiscSitsLeftAndTheTextAfterTwoGaps)
{
    ControlToggle toggle;
    toggle.setup ("Enable", "(Enable) Switches it", accent);
    toggle.setSize (140, 26);
    toggle.setToggleState (true, juce::dontSendNotification);
    WidgetWindow window (toggle, 160, 40);

    const auto image = window.snapshot();
    // With a caption the disc moves to the left edge, so its middle is at x 12.
    EXPECT_TRUE (coloursNear (image.getPixelAt (12, 13), accent, 30)) << "disc at x 0..24";
    // Checks the columns x 25 to 30 for any pixel in the label colour.
    EXPECT_FALSE (showsColour (image, { 25, 0, 6, 26 }, Constants::LABEL_COLOR, 40)) << "nothing before x 32";
    EXPECT_TRUE (showsColour (image, { 32, 0, 100, 26 }, Constants::LABEL_COLOR, 40)) << "the caption";
}

TEST (LCDButtonLook, BracketsInTheAccentBrightenOnHoverAndGreyWhilePressed)
{
    LCDButton button;
    button.setup ("Save", "Saves the preset", accent.withAlpha (0.3f));
    button.setSize (60, 20);
    WidgetWindow window (button, 80, 30);

    // The top-left bracket: a 1.4-pixel bar from (1, 1), 5.6 pixels long.
    const juce::Point<int> bracket (3, 1);
    // setup received the accent at alpha 0.3, but the bracket still shows it near full strength.
    const auto idle = window.pixelAt (button, bracket);
    EXPECT_TRUE (coloursNear (idle, accent, 30)) << "the accent goes in at full alpha";
    EXPECT_TRUE (coloursNear (window.pixelAt (button, { 30, 1 }), juce::Colours::black, 2))
        << "no frame between brackets";

    window.moveTo (button, { 30, 10 });
    const auto hovered = window.pixelAt (button, bracket);
    // Hovering makes the bracket perceptibly brighter than when idle.
    EXPECT_GT (hovered.getPerceivedBrightness(), idle.getPerceivedBrightness());

    // While the button is held, the bracket turns the unselected radio grey; the toggle happens
    // only on release.
    window.press (button, { 30, 10 });
    EXPECT_TRUE (coloursNear (window.pixelAt (button, bracket), Constants::RADIO_UNSEL_COLOR, 30));
    window.release();
    EXPECT_TRUE (button.getToggleState()) << "it still toggles its parameter";
}

TEST (LCDToggleLook, BoxIsFilledWhenOnAndOutlinedWhenOff)
{
    LCDToggle toggle;
    toggle.setup ("Snap", "(Snap) Snaps the stroke", accent);
    toggle.setSize (100, 26);
    WidgetWindow window (toggle, 120, 40);

    // b = 7.8 from x 4; the centre line at 12, so the box spans y 8.6..16.4.
    EXPECT_TRUE (coloursNear (window.pixelAt (toggle, { 8, 12 }), juce::Colours::black, 8)) << "an empty box";
    // x 4 is where the box starts, so that pixel is its outline, not its inside.
    EXPECT_TRUE (coloursNear (window.pixelAt (toggle, { 4, 12 }), accent, 60)) << "its outline";
    window.click (toggle);
    EXPECT_TRUE (coloursNear (window.pixelAt (toggle, { 8, 12 }), accent, 30));
}

TEST (ControlTrigger, FiresOnReleaseAndLightsOnlyWhileHeld)
{
    ControlTrigger trigger;
    trigger.setup ("Save", "Saves the wave", accent);
    trigger.setSize (100, 26);
    int clicks = 0;
    trigger.onClick = [&clicks] { ++clicks; };
    WidgetWindow window (trigger, 120, 40);

    // D = 24: the cap's centre at (12, 13).
    EXPECT_FALSE (coloursNear (window.pixelAt (trigger, { 12, 13 }), accent, 60));
    // A press alone neither fires nor toggles; it only lights the cap.
    window.press (trigger, { 12, 13 });
    EXPECT_EQ (clicks, 0);
    EXPECT_TRUE (coloursNear (window.pixelAt (trigger, { 12, 13 }), accent, 40));
    window.release();
    EXPECT_EQ (clicks, 1);
    // The trigger never stays on, so after the release the cap goes dark again.
    EXPECT_FALSE (trigger.getToggleState());
    EXPECT_FALSE (coloursNear (window.pixelAt (trigger, { 12, 13 }), accent, 60));
}
