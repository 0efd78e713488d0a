#include "editor/PluginEditor.h"
#include "editor/ToolInfoComponent.h"
#include "editor/WindowFit.h"
#include "params/ModulationTypes.h"
#include "shared/Constants.h"
#include "shared/EditorClock.h"
#include "shared/ValueLists.h"
#include "support/EditorOnScreen.h"
#include "support/GuiSupport.h"
#include "support/PanelBindings.h"
#include "support/PeerInput.h"
#include "support/XlibQueue.h"
#include "widgets/ControlRanged.h"
#include "widgets/ControlSelector.h"
#include "widgets/ModButton.h"
#include "widgets/ShiftBroadcast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
struct ScaleRestorer
{
    ~ScaleRestorer() { Constants::setUiScale (1.0f); }
};

constexpr int baseWidth = QuorvaneAudioProcessorEditor::BASE_WIDTH;
constexpr int baseHeight = QuorvaneAudioProcessorEditor::BASE_HEIGHT;
} // namespace

TEST (EditorWindow, FitsTheBaseSizeIntoTheDisplaysUserArea)
{
    struct Row
    {
        int userWidth, userHeight;
        float scale;
        int width, height;
        int frameWidth = 0, frameHeight = 0; // what the window around the editor adds
    };
    const Row rows[] = {
        { 1920, 1080, 1.0f, 1035, 770 },
        { 1366, 768, 768.0f * 0.9f / 770.0f, 929, 691 },
        { 1280, 720, 720.0f * 0.9f / 770.0f, 871, 648 },
        { 800, 600, 800.0f * 0.9f / 1035.0f, 720, 536 },
        { 2000, 700, 700.0f * 0.9f / 770.0f, 847, 630 }, // wide but low: the height decides
        { 100, 80, 0.1f, 104, 77 },                      // never below a tenth
        { 1366, 768, 768.0f * 0.9f / 770.0f, 929, 691, 2, 28 }, // a title bar fits in the margin
        { 640, 240, 212.0f / 770.0f, 285, 212, 2, 28 },         // but not on a low screen
    };
    for (const auto& r : rows)
    {
        const auto fit =
            fitWindowToDisplay (r.userWidth, r.userHeight, baseWidth, baseHeight, r.frameWidth, r.frameHeight);
        ASSERT_TRUE (fit.has_value()) << r.userWidth << "x" << r.userHeight;
        EXPECT_NEAR (fit->scale, r.scale, 1.0e-6f) << r.userWidth << "x" << r.userHeight;
        EXPECT_EQ (fit->width, r.width) << r.userWidth << "x" << r.userHeight;
        EXPECT_EQ (fit->height, r.height) << r.userWidth << "x" << r.userHeight;
    }
    EXPECT_FALSE (fitWindowToDisplay (0, 768, baseWidth, baseHeight).has_value());
    EXPECT_FALSE (fitWindowToDisplay (1366, 0, baseWidth, baseHeight).has_value());
}

TEST (EditorWindow, PanelsAndFontsFollowTheScaleOfTheWindowSize)
{
    ScaleRestorer restore;
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& editor = *shown.editor;
    auto& footer = editor.getFooter();

    EXPECT_EQ (editor.getBounds().getWidth(), 1035) << "a 1920x1080 screen keeps the base size";
    EXPECT_EQ (editor.getHeader().getBounds(), juce::Rectangle<int> (0, 0, 1035, 40));
    EXPECT_EQ (editor.getMainPanel().getBounds(), juce::Rectangle<int> (0, 40, 1035, 690));
    EXPECT_EQ (footer.getBounds(), juce::Rectangle<int> (0, 730, 1035, 40));
    EXPECT_EQ (footer.getToolInfo().getBounds(), juce::Rectangle<int> (8, 0, 1027, 40));
    EXPECT_EQ (footer.getVersionLabel().getBounds(), juce::Rectangle<int> (927, 0, 100, 40));
    EXPECT_EQ (footer.getVersionLabel().getText(), juce::String ("v1.0.0"));
    EXPECT_EQ (footer.getVersionLabel().getJustificationType(), juce::Justification::centredRight);

    editor.setSize (929, 691);
    EXPECT_NEAR (Constants::UI_SCALE, 691.0f / 770.0f, 1.0e-6f);
    EXPECT_EQ (editor.getHeader().getHeight(), 36);
    EXPECT_EQ (footer.getHeight(), 36);
    EXPECT_EQ (editor.getMainPanel().getHeight(), 619);
    EXPECT_FLOAT_EQ (footer.getVersionLabel().getFont().getHeight(), 12.0f) << "captions take the rescaled fonts";

    // A width-bound size moved by one pixel changes the scale by less than 0.001: the panels
    // follow the size, the shared sizes and fonts stay.
    editor.setSize (1000, 770);
    const float scale = Constants::UI_SCALE;
    editor.setSize (1001, 770);
    EXPECT_EQ (Constants::UI_SCALE, scale);
    EXPECT_EQ (footer.getWidth(), 1001);

    editor.setSize (1035, 770);
    EXPECT_EQ (Constants::UI_SCALE, 1.0f);
    EXPECT_EQ (footer.getHeight(), 40);
    EXPECT_FLOAT_EQ (footer.getVersionLabel().getFont().getHeight(), 13.0f);
}

TEST (EditorWindow, ReportsHidingAndShowingAndFitsItselfAgainWhenShown)
{
    ScaleRestorer restore;
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& editor = *shown.editor;

    editor.setVisible (false);
    ASSERT_TRUE (waitUntil ([&] { return ! editor.hasReportedShowing(); }));
    editor.setSize (600, 450); // as if it had last been shown on a small display

    editor.setVisible (true);
    ASSERT_TRUE (waitUntil ([&] { return editor.hasReportedShowing(); }));
    EXPECT_EQ (editor.getWidth(), 1035) << "shown again on a 1920x1080 screen, it takes the base size back";
    EXPECT_EQ (editor.getHeight(), 770);
    EXPECT_EQ (Constants::UI_SCALE, 1.0f);
}

// A window that a host enlarged (maximised, say) keeps its size when the editor shows again,
// as long as the display holds it; one larger than the display is fitted again.
TEST (EditorWindow, AWindowAHostEnlargedKeepsItsSizeWhenShownAgain)
{
    ScaleRestorer restore;
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& editor = *shown.editor;

    struct Row
    {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const auto& r : { Row { 1400, 825, 1400, 825 }, Row { 2560, 1440, 1035, 770 } })
    {
        SCOPED_TRACE (juce::String (r.width) + "x" + juce::String (r.height));
        editor.setSize (r.width, r.height); // as the host's window gives it
        editor.setVisible (false);
        ASSERT_TRUE (waitUntil ([&] { return ! editor.hasReportedShowing(); }));
        editor.setVisible (true);
        ASSERT_TRUE (waitUntil ([&] { return editor.hasReportedShowing(); }));
        EXPECT_EQ (editor.getWidth(), r.expectedWidth);
        EXPECT_EQ (editor.getHeight(), r.expectedHeight);
    }
}

// A new editor has its fitted size before anything shows it: the standalone window centres
// itself on that size and hosts size their windows by it (some never shrink them later).
// Run on small screens too (tests/gui/CMakeLists.txt), where the fit shrinks the editor.
TEST (EditorWindow, IsFittedToTheDisplayBeforeItShows)
{
    ScaleRestorer restore;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto fit = fitWindowToDisplay (display->userArea.getWidth(), display->userArea.getHeight(), baseWidth,
                                         baseHeight);
    ASSERT_TRUE (fit.has_value());

    QuorvaneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_EQ (editor->getWidth(), fit->width) << "on a " << display->userArea.toString() << " user area";
    EXPECT_EQ (editor->getHeight(), fit->height);
    EXPECT_NEAR (Constants::UI_SCALE, layoutScaleFor (fit->width, fit->height, baseWidth, baseHeight), 1.0e-6f);
}

// The editors' timers tick on the window's vertical blanks while it shows (and paints), and
// on the framework timer again once it is gone.
TEST (EditorWindow, TheWindowsVerticalBlanksDriveTheEditorsClock)
{
    auto& clock = EditorClock::shared();
    {
        EditorOnScreen shown;
        ASSERT_TRUE (shown.waitUntilShowing());
        EXPECT_TRUE (waitUntil ([&] { return clock.isDrivenByDisplay(); }));
        EXPECT_GT (clock.getTimerInterval(), clock.getTickInterval());
    }
    EXPECT_TRUE (waitUntil ([&] { return ! clock.isDrivenByDisplay(); }));
    EXPECT_EQ (clock.getTimerInterval(), clock.getTickInterval());
}

// A request that waits for its reply reads X events into Xlib's queue, where the framework's
// loop, which looks only for new bytes on the socket, would leave them until the next X
// event: an idle editor hands them on itself.
TEST (EditorWindow, AnIdleEditorHandlesTheXEventsLeftInXlibsQueue)
{
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    pumpMessages (500);
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE (XlibQueue::putBackExpose (*shown.editor));
        ASSERT_GT (XlibQueue::waitingEvents(), 0);
        EXPECT_TRUE (waitUntil ([] { return XlibQueue::waitingEvents() == 0; })) << "round " << round;
    }
}

// The window's vertical blanks stop once it has nothing to repaint (and has given its image
// back, 3 s after its last paint): the editors' clock goes over to its own timer. A repaint
// is still painted, and brings the vertical blanks back.
TEST (EditorWindow, TheWindowsVerticalBlanksPauseWhileNothingRepaints)
{
    struct PaintCounter : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    } counter;

    auto& clock = EditorClock::shared();
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    shown.editor->addAndMakeVisible (counter);
    counter.setBounds (10, 10, 20, 20);
    EXPECT_TRUE (waitUntil ([&] { return counter.paints > 0; }));

    constexpr int pauseTimeoutMs = 10000;
    EXPECT_TRUE (waitUntil ([&] { return ! clock.isDrivenByDisplay(); }, pauseTimeoutMs))
        << "an idle editor's window keeps its vertical blanks running";
    const int paintsBefore = counter.paints;
    counter.repaint();
    EXPECT_TRUE (waitUntil ([&] { return counter.paints > paintsBefore; })) << "a repaint after the pause";
    EXPECT_TRUE (waitUntil ([&] { return clock.isDrivenByDisplay(); })) << "the vertical blanks come back";
    shown.editor->removeChildComponent (&counter);
}

// A window that repaints on every vertical blank gets them at the display's rate, or 60 a
// second where the display reports none (Xvfb, some VNC servers), not the framework's 100.
TEST (EditorWindow, VerticalBlanksComeNoFasterThanTheDisplaysRate)
{
    struct EveryBlank : juce::Component
    {
        void paint (juce::Graphics&) override {}
        juce::VBlankAttachment attachment { this, [this] {
                                               ++blanks;
                                               repaint();
                                           } };
        int blanks = 0;
    } repainting;

    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    shown.editor->addAndMakeVisible (repainting);
    repainting.setBounds (10, 10, 4, 4);
    ASSERT_TRUE (waitUntil ([&] { return repainting.blanks > 0; }));

    constexpr double fallbackHz = 60.0, countedSeconds = 2.0, slack = 1.15;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (shown.editor->getScreenBounds());
    ASSERT_NE (display, nullptr);
    const double reportedHz = display->verticalFrequencyHz.value_or (0.0);
    const double displayHz = reportedHz > 0.0 ? reportedHz : fallbackHz;
    const int blanksBefore = repainting.blanks;
    pumpMessages ((int) (countedSeconds * 1000.0));
    // Only an upper bound: a loaded machine delivers fewer, never more.
    EXPECT_LE (repainting.blanks - blanksBefore, displayHz * countedSeconds * slack) << "reported rate " << reportedHz;
    EXPECT_GT (repainting.blanks, blanksBefore) << "the blanks stopped while the window repaints";
    shown.editor->removeChildComponent (&repainting);
}

namespace
{
ControlSelector* firstSelectorIn (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* selector = dynamic_cast<ControlSelector*> (child); selector != nullptr && selector->isShowing())
            return selector;
        if (auto* found = firstSelectorIn (*child))
            return found;
    }
    return nullptr;
}
} // namespace

// A host may close the editor while one of its lists is open: the list goes with it, and no
// look the list still drew with is deleted under it (the logged assertion fails the test).
TEST (EditorWindow, ClosesWhileASelectorsListIsOpen)
{
    {
        EditorOnScreen shown;
        ASSERT_TRUE (shown.waitUntilShowing());
        auto* selector = firstSelectorIn (*shown.editor);
        ASSERT_NE (selector, nullptr);
        selector->getBox().showPopup();
        ASSERT_TRUE (waitUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    }
    EXPECT_TRUE (waitUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
}

namespace
{
struct TipPanel : juce::Component, juce::SettableTooltipClient
{};

juce::Slider& makeSlider (juce::Slider& slider, double value, const juce::String& suffix = {})
{
    slider.setRange (0.0, 10.0, 0.5);
    slider.setValue (value, juce::dontSendNotification);
    slider.setTextValueSuffix (suffix);
    return slider;
}
} // namespace

TEST (HelpLine, ShowsTheNearestHelpTextAndTheValueOfTheNearestSlider)
{
    juce::Slider tippedSlider, plainSlider, sliderAroundButton;
    juce::Component insideSlider, plain;
    juce::TextButton button, buttonInSlider;
    juce::ComboBox combo;
    TipPanel panel, emptyPanel;
    juce::Slider sliderInEmptyPanel;

    makeSlider (tippedSlider, 2.5, " Hz").setTooltip ("(Rate) How fast");
    tippedSlider.addChildComponent (insideSlider);
    makeSlider (plainSlider, 1.0);
    panel.setTooltip ("(Panel) Whole panel");
    panel.addChildComponent (plainSlider);
    button.setTooltip ("(Switch) On or off");
    combo.setTooltip ("(# Voices) Number of active voices");
    makeSlider (sliderAroundButton, 4.0);
    buttonInSlider.setTooltip ("(Inner) A button inside a slider");
    sliderAroundButton.addChildComponent (buttonInSlider);
    makeSlider (sliderInEmptyPanel, 3.0);
    emptyPanel.addChildComponent (sliderInEmptyPanel);

    struct Case
    {
        juce::Component* under;
        const char* expected;
    };
    const Case cases[] = {
        { &tippedSlider, "(Rate) How fast : 2.5 Hz" },
        { &insideSlider, "(Rate) How fast : 2.5 Hz" },                 // a part of a slider
        { &plainSlider, "(Panel) Whole panel : 1.0" },                 // the slider lies below the help text
        { &buttonInSlider, "(Inner) A button inside a slider : 4.0" }, // ... or above it
        { &button, "(Switch) On or off" },
        { &combo, "(# Voices) Number of active voices" },
        { &sliderInEmptyPanel, "" }, // a slider without any help text
        { &plain, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ToolInfoComponent::getTooltipAndValueFor (*c.under), juce::String (c.expected)) << c.expected;
}

TEST (HelpLine, FollowsTheMouseOverTheEditor)
{
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& editor = *shown.editor;
    const auto& helpLine = editor.getFooter().getToolInfo();

    auto& gainParameter = *shown.processor.params.apvts.getParameter ("mainGain_");
    gainParameter.setValueNotifyingHost (gainParameter.convertTo0to1 (-12.0f));
    ControlRanged<float> gain;
    gain.setTooltip ("(Main Gain) Main gain of the device");
    gain.linkAndAttach (shown.processor.params.apvts, "mainGain_");
    editor.getMainPanel().addAndMakeVisible (gain);
    gain.setBounds (100, 100, 200, 30);

    PeerInput input (editor);
    input.moveTo (gain);
    EXPECT_TRUE (waitUntil ([&] { return helpLine.getText() == "(Main Gain) Main gain of the device : -12.0 dB"; }))
        << helpLine.getText();
    auto& footer = editor.getFooter();
    const auto picture = footer.createComponentSnapshot (footer.getLocalBounds());
    int brightPixels = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 10; x < 300; ++x) // the help text, inside the frame
            brightPixels += picture.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT (brightPixels, 50) << "the help text is not drawn";
    if (brightPixels <= 50 || std::getenv ("QUORVANE_GUI_ARTIFACTS") != nullptr)
        saveForInspection (picture, "HelpLineFooter");

    input.moveTo (editor.getMainPanel(), { 600.0f, 400.0f });
    EXPECT_TRUE (waitUntil ([&] { return helpLine.getText().isEmpty(); })) << helpLine.getText();

    input.moveTo (gain);
    EXPECT_TRUE (waitUntil ([&] { return helpLine.getText().isNotEmpty(); }));
    input.moveTo (editor.getFooter(), editor.getFooter().getVersionLabel().getBounds().getCentre().toFloat());
    EXPECT_TRUE (waitUntil ([&] { return helpLine.getText().isEmpty(); }))
        << "over the version caption: " << helpLine.getText();
}

namespace
{
struct ShiftFollower : juce::Component, ShiftListener
{
    juce::Array<bool> heard;
    bool startState = false;

    void parentHierarchyChanged() override { startState = followShiftAbove (*this); }
    void shiftChanged (bool down) override { heard.add (down); }
};

struct ModifierRestorer
{
    ~ModifierRestorer() { PeerInput::setKeyModifiers ({}); }
};
} // namespace

TEST (EditorShift, ReachesTheListenersThatJoinedOnceForEachChange)
{
    ModifierRestorer restore;
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& mainPanel = shown.editor->getMainPanel();

    auto staying = std::make_unique<ShiftFollower>();
    ShiftFollower leaving, late;
    mainPanel.addChildComponent (*staying);
    mainPanel.addChildComponent (leaving);
    EXPECT_FALSE (staying->startState);

    PeerInput::setKeyModifiers (juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE (waitUntil ([&] { return staying->heard.size() == 1 && leaving.heard.size() == 1; }));
    EXPECT_TRUE (staying->heard[0]);
    EXPECT_TRUE (shown.editor->isShiftDown());
    pumpMessages (200); // Shift held: nothing more to hear
    EXPECT_EQ (staying->heard.size(), 1);

    mainPanel.removeChildComponent (&leaving);
    mainPanel.addChildComponent (late);
    EXPECT_TRUE (late.startState) << "a listener that joins copies the current state";

    PeerInput::setKeyModifiers ({});
    ASSERT_TRUE (waitUntil ([&] { return staying->heard.size() == 2 && late.heard.size() == 1; }));
    EXPECT_FALSE (staying->heard[1]);
    EXPECT_FALSE (late.heard[0]);
    EXPECT_EQ (leaving.heard.size(), 1) << "a listener that left still heard the editor";

    staying.reset(); // leaves while joined
    PeerInput::setKeyModifiers (juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE (waitUntil ([&] { return late.heard.size() == 2; }));
    EXPECT_TRUE (late.heard[1]);
}

namespace
{
// A bound control: its parameter and the help text the footer shows for it.
struct Binding
{
    const juce::RangedAudioParameter* parameter;
    juce::String helpText;
    const juce::Component* control;
};

// The first help text on the component or inside it: a radio keeps it on its buttons, a
// selector on its list box.
juce::String helpTextIn (juce::Component& component)
{
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
        if (const auto text = client->getTooltip(); text.isNotEmpty())
            return text;
    for (auto* child : component.getChildren())
        if (const auto text = helpTextIn (*child); text.isNotEmpty())
            return text;
    return {};
}

// Every bound control of the tree under root.
void collectBindings (juce::Component& root, std::vector<Binding>& bound)
{
    for (auto* child : root.getChildren())
    {
        if (const auto* parameter = PanelBindings::boundParameterOf (*child))
            bound.push_back ({ parameter, helpTextIn (*child), child });
        collectBindings (*child, bound);
    }
}
} // namespace

// The panels take their parameters from the hub's blocks: every host parameter has its
// control somewhere in the editor, but for the few that only hosts and states set, and the
// control has a help text "(Name) What it does" for the footer's help line.
TEST (EditorBindings, EveryHostParameterHasABoundControlWithAHelpText)
{
    EditorOnScreen shown;
    std::vector<Binding> bound;
    collectBindings (*shown.editor, bound);

    const juce::StringArray withoutControl { Params::kEditRevId };
    for (auto* parameter : shown.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        const auto binding = std::find_if (bound.begin(), bound.end(),
                                           [ranged] (const Binding& b) { return b.parameter == ranged; });
        const bool hasControl = binding != bound.end();
        EXPECT_EQ (hasControl, ! withoutControl.contains (id))
            << id
            << (hasControl ? " has a control, yet is listed as having none" : " has no bound control in the editor");
        if (hasControl)
        {
            EXPECT_TRUE (binding->helpText.startsWith ("(") && binding->helpText.contains (")"))
                << id << " has no help text \"(Name) What it does\" on its control: \"" << binding->helpText << "\"";
        }
    }
}

// A control that resized() never placed has no size and cannot be seen or reached; one placed
// past the edge of the page that holds it is cut off. Hidden pages are laid out all the same.
TEST (EditorBindings, EveryBoundControlHasASizeInsideItsPage)
{
    EditorOnScreen shown;
    std::vector<Binding> bound;
    collectBindings (*shown.editor, bound);
    ASSERT_FALSE (bound.empty());

    for (const auto& b : bound)
    {
        // The control and every frame around it, up to the editor: each has a size and lies
        // inside the one that holds it.
        const auto id = b.parameter->getParameterID();
        for (const auto* c = b.control; c != shown.editor.get(); c = c->getParentComponent())
        {
            const auto* holder = c->getParentComponent();
            if (c->getBounds().isEmpty())
            {
                ADD_FAILURE() << id << "'s control has no size: give it its bounds in its panel's resized()";
                break;
            }
            if (! holder->getLocalBounds().contains (c->getBounds()))
            {
                ADD_FAILURE() << id << "'s control " << c->getBounds().toString()
                              << " lies outside the page that holds it, " << holder->getLocalBounds().toString();
                break;
            }
        }
    }
}

namespace
{
// A destination and the parameter its routes move, from one of the tables.
struct ModulatedParameter
{
    int destination;
    juce::String id;
    const char* table;
    const char* buttonSetup; // how the panel sets the button up
};

std::vector<ModulatedParameter> modulatedParameters()
{
    std::vector<ModulatedParameter> rows;
    for (int source = 0; source < 2; ++source)
        for (const auto& [firstDestination, stem] : sourceDestinations)
            rows.push_back ({ sourceDestination (source, firstDestination),
                              juce::String (stem) + (source == 0 ? "I" : "II"), "sourceDestinations",
                              "modButton.setupForSource (its destination, source, accent)" });
    for (const auto& [destination, id] : voiceDestinations)
        rows.push_back ({ destination, id, "voiceDestinations",
                          "modButton.setup (its destination, 0, accent), the ModButton built with "
                          "p.modulatorParams in the constructor's list" });
    return rows;
}

// The panel or page that holds a control: its nearest holder that is no part of the
// control's own frame (a box, knob or slider with its caption).
const juce::Component& panelOf (const juce::Component& control)
{
    const auto* holder = control.getParentComponent();
    while (holder->getParentComponent() != nullptr
           && (classNameOf (*holder).startsWith ("Control") || classNameOf (*holder).startsWith ("LCD")))
        holder = holder->getParentComponent();
    return *holder;
}
} // namespace

// Every destination of the matrix can be picked in the editor: a modulation button stands for
// it. Each row of both tables (sourceDestinations for both sources, voiceDestinations) names
// the parameter its routes move; that parameter's control has the button of the row's
// destination beside it, in the same panel or page.
TEST (EditorBindings, EveryModulatedParameterHasItsDestinationAndAButtonBesideItsControl)
{
    EditorOnScreen shown;
    std::vector<Binding> bound;
    collectBindings (*shown.editor, bound);
    std::vector<const ModButton*> buttons;
    for (auto* button : ModButton::registry())
        if (shown.editor->isParentOf (button))
            buttons.push_back (button);

    for (int d = 0; d < numDestinations; ++d)
        EXPECT_TRUE (std::any_of (buttons.begin(), buttons.end(), [d] (auto* b) { return b->getDestination() == d; }))
            << "destination " << d << " (\"" << Constants::DestinationTypeValues[d]
            << "\") has no modulation button in the editor: put a ModButton beside its control";

    for (const auto& row : modulatedParameters())
    {
        const auto name = Constants::DestinationTypeValues[row.destination];
        const auto found = std::find_if (bound.begin(), bound.end(),
                                         [&row] (const Binding& b) { return b.parameter->getParameterID() == row.id; });
        if (found == bound.end())
        {
            ADD_FAILURE() << "the row of " << row.table << " for \"" << name << "\" names " << row.id
                          << ", and no control in the editor is bound to " << row.id
                          << ": give the parameter its control, or the row the parameter its routes move";
            continue;
        }
        // The button is a sibling of the control or of the control's own frame.
        const auto besideTheControl = [&row, control = found->control] (const ModButton* b) {
            return b->getDestination() == row.destination && b->getParentComponent()->isParentOf (control);
        };
        if (std::any_of (buttons.begin(), buttons.end(), besideTheControl))
            continue;
        juce::StringArray elsewhere;
        for (const auto* b : buttons)
            if (b->getDestination() == row.destination)
                elsewhere.add (classNameOf (panelOf (*b)));
        ADD_FAILURE() << row.id << " has no ModButton for \"" << name << "\" beside its control in "
                      << classNameOf (panelOf (*found->control))
                      << (elsewhere.isEmpty() ? juce::String()
                                              : " (its button lies in " + elsewhere.joinIntoString (", ") + ")")
                      << ": " << row.buttonSetup << ", as a sibling of the control";
    }
}
