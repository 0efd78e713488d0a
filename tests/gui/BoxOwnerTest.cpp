#include "editor/PluginEditor.h"
#include "editor/PresetsComponent.h"
#include "shared/BoxOwnerWindow.h"
#include "shared/ConfirmationBox.h"
#include "shared/Constants.h"
#include "shared/WindowOnScreen.h"
#include "shared/XServerSync.h"
#include "support/EditorInAHost.h"
#include "support/EditorOnScreen.h"
#include "support/FileBox.h"
#include "support/GuiSupport.h"
#include "support/PeerInput.h"
#include "support/WindowManager.h"
#include "support/XErrorCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

// Two editors, each in a host's window as an LV2 host embeds it, under a window manager: a
// box one of them opens (a question, the save box, the framework's file box) belongs to its
// own host's window. The window manager keeps it over that window, never behind it, and it
// never comes up over the other host's window without its own.

namespace
{
using WindowId = WindowManager::WindowId;

long placeOf (const std::vector<WindowId>& order, WindowId window)
{
    const auto found = std::find (order.begin(), order.end(), window);
    return found != order.end() ? (long) (found - order.begin()) : -1;
}

class BoxesStayWithTheirEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (manager.isRunning()) << "openbox did not start";
        ASSERT_TRUE (first.waitUntilShowing() && second.waitUntilShowing());
    }

    // The box's window belongs to the host's: transient for it, and stacked over it by the
    // window manager.
    void expectItBelongsTo (juce::Component& box, const EditorInAHost& owner, const char* what)
    {
        const auto window = WindowManager::windowOf (box);
        EXPECT_EQ (manager.transientFor (window), owner.host) << what;
        EXPECT_TRUE (waitUntil ([&] {
            const auto order = manager.stacking();
            return placeOf (order, window) > placeOf (order, owner.host) && placeOf (order, owner.host) >= 0;
        })) << what
            << " lies under its own host's window";
    }

    // The wave page's file box, opened from the first editor as a click does.
    auto* openFirstEditorsFileBox()
    {
        auto& tools = first.editor->getMainPanel().getSourcePanel (0).getCursorToolPanel();
        PeerInput mouse (*first.editor);
        mouse.click (*tools.getModeRadio().getButton (Constants::cursorWave));
        mouse.click (tools.getWavePage().getDropBox());
        return FileBox::waitUntilOpen();
    }

    WindowManager manager;
    EditorInAHost first { manager, { 40, 40 } };
    EditorInAHost second { manager, { 240, 140 } };
};

TEST_F (BoxesStayWithTheirEditor, AQuestionComesUpWithItsOwnHostsWindowOnly)
{
    auto* question = askForConfirmation ("Delete preset", "Delete \"Init\"?", "Delete",
                                         first.editor->getHeader().getPresets(), [] {});
    ASSERT_NE (question, nullptr);
    juce::Component::SafePointer<juce::Component> shownQuestion (question);
    ASSERT_TRUE (waitUntil ([&] { return question->isShowing(); }));
    expectItBelongsTo (*question, first, "the question");
    const auto questionWindow = WindowManager::windowOf (*question);

    // The other host's window brought to the front covers the question with its own window:
    // once it is in front, no window lies over it but boxes of its own. (Read as it comes to
    // the front: the window manager may raise the question with its host a moment later.)
    ASSERT_TRUE (manager.activate (second.host)) << "the question stayed over the other host's window";
    std::vector<WindowId> order;

    // A click into the other editor, which the question blocks: the question comes to the
    // front, and with it its own host's window, over the other one.
    PeerInput (*second.editor).click (second.editor->getHeader().getPresets().getSaveButton());
    EXPECT_TRUE (waitUntil ([&] {
        order = manager.stacking();
        return placeOf (order, questionWindow) > placeOf (order, second.host);
    })) << "the question did not come to the front";
    EXPECT_GT (placeOf (order, first.host), placeOf (order, second.host))
        << "the question came up over the other host's window without its own";
    EXPECT_GT (placeOf (order, questionWindow), placeOf (order, first.host));

    question->exitModalState (0);
    EXPECT_TRUE (waitUntil ([&] { return shownQuestion == nullptr; }));
}

TEST_F (BoxesStayWithTheirEditor, TheSaveBoxAndTheFileBoxBelongToTheirOwnHostsWindow)
{
    auto& presets = second.editor->getHeader().getPresets();
    PeerInput (*second.editor).click (presets.getSaveButton());
    ASSERT_TRUE (
        waitUntil ([&] { return presets.getOpenSaveBox() != nullptr && presets.getOpenSaveBox()->isShowing(); }));
    expectItBelongsTo (*presets.getOpenSaveBox(), second, "the save box");
    presets.getOpenSaveBox()->exitModalState (0);
    ASSERT_TRUE (waitUntil ([&] { return presets.getOpenSaveBox() == nullptr; }));

    auto* fileBox = openFirstEditorsFileBox();
    ASSERT_NE (fileBox, nullptr);
    expectItBelongsTo (*fileBox, first, "the file box");
    fileBox->exitModalState (0);
}

// The host's window minimised and brought back: the file box the editor opened comes back
// with it, still open, as the save box and the questions do.
TEST_F (BoxesStayWithTheirEditor, TheFileBoxComesBackWithItsMinimisedWindow)
{
    auto* fileBox = openFirstEditorsFileBox();
    ASSERT_NE (fileBox, nullptr);
    juce::Component::SafePointer<juce::Component> shownBox (fileBox);
    fileBox->setTopLeftPosition (fileBox->getPosition() + juce::Point<int> (30, 20));

    ASSERT_TRUE (manager.minimise (first.host));
    pumpMessages (300);
    // Brought back as a task bar does; the box, modal to it, comes up over it.
    manager.activate (first.host);
    EXPECT_TRUE (waitUntil ([&] { return shownBox != nullptr && shownBox->isShowing(); }))
        << "the file box did not come back with its window";
    EXPECT_EQ (FileBox::findOpen(), shownBox.getComponent());
    if (auto* open = FileBox::findOpen())
        open->exitModalState (0);
}
} // namespace

// An editor in a top-level window of its own under a window manager, as the standalone
// program shows it: every box and question it opens lands over its window, however soon after
// another click, where the X server has it (the framework may believe otherwise), and stays
// there until the user moves it.
namespace
{
// Clicks a person makes one after the other: in the same turn of the message loop, or this
// many milliseconds apart.
constexpr int quickClickGapMs = 20;
// Centres this close still count as centred (rounding of an odd size).
constexpr int centreTolerance = 1;

class BoxesOpenOverTheirEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (manager.isRunning()) << "openbox did not start";
        ASSERT_TRUE (shown.waitUntilShowing());
    }

    bool isOverTheEditor (juce::Component& box)
    {
        const auto offset = WindowOnScreen::boundsOf (box).getCentre()
                            - WindowOnScreen::boundsOf (*shown.editor).getCentre();
        return std::abs (offset.x) <= centreTolerance && std::abs (offset.y) <= centreTolerance;
    }

    PresetsComponent& presets() { return shown.editor->getHeader().getPresets(); }

    auto& tools() { return shown.editor->getMainPanel().getSourcePanel (0).getCursorToolPanel(); }

    WindowManager manager;
    EditorOnScreen shown { { 218, 25 } };
    PeerInput mouse { *shown.editor };
};

// A way to open a box, the click that comes just before it, and how the box goes again.
struct QuickBox
{
    const char* what;
    int rounds;
    std::function<void()> clickBefore;
    std::function<juce::Component*()> open;
};
} // namespace

TEST_F (BoxesOpenOverTheirEditor, EveryBoxOpenedRightAfterAnotherClickLandsOverTheEditor)
{
    const std::vector<QuickBox> boxes {
        { "the save box after \">\"", 12, [this] { mouse.click (presets().getNextButton()); },
          [this]() -> juce::Component* {
              mouse.click (presets().getSaveButton());
              waitUntil (
                  [this] { return presets().getOpenSaveBox() != nullptr && presets().getOpenSaveBox()->isShowing(); });
              return presets().getOpenSaveBox();
          } },
        { "the delete question after \">\"", 4, [this] { mouse.click (presets().getNextButton()); },
          [this]() -> juce::Component* {
              // As "Delete" asks, whether or not a preset is shown.
              return askForConfirmation ("Delete Preset", "Are you sure you want to delete this preset?", "Delete",
                                         presets(), [] {});
          } },
        { "the wave page's Load after a tool change", 4,
          [this] {
              mouse.click (*tools().getModeRadio().getButton (Constants::cursorParticle));
              mouse.click (*tools().getModeRadio().getButton (Constants::cursorWave));
          },
          [this]() -> juce::Component* {
              mouse.click (tools().getWavePage().getDropBox());
              return FileBox::waitUntilOpen();
          } },
    };

    for (const auto& box : boxes)
        for (int round = 0; round < box.rounds; ++round)
        {
            box.clickBefore();
            if (round % 2 == 1)
                pumpMessages (quickClickGapMs);
            juce::Component::SafePointer<juce::Component> opened (box.open());
            ASSERT_NE (opened, nullptr) << box.what << ", round " << round;
            EXPECT_TRUE (waitUntil ([&] { return opened == nullptr || isOverTheEditor (*opened); }))
                << box.what << ", round " << round << ": at " << WindowOnScreen::boundsOf (*opened).toString()
                << ", the editor at " << WindowOnScreen::boundsOf (*shown.editor).toString();
            if (auto* modal = opened.getComponent())
                modal->exitModalState (0);
            ASSERT_TRUE (waitUntil ([&] { return opened == nullptr; })) << box.what << " stayed open";
        }
}

// The window manager puts the open box elsewhere and tells the framework nothing of why: the
// box comes back over the editor. Once the user drags it, it stays where the user put it.
TEST_F (BoxesOpenOverTheirEditor, ABoxPutElsewhereComesBackUntilTheUserDragsIt)
{
    mouse.click (presets().getSaveButton());
    ASSERT_TRUE (waitUntil (
        [this] { return presets().getOpenSaveBox() != nullptr && presets().getOpenSaveBox()->isShowing(); }));
    auto& box = *presets().getOpenSaveBox();
    ASSERT_TRUE (waitUntil ([&] { return isOverTheEditor (box); }));

    manager.move (WindowManager::windowOf (box), {});
    EXPECT_TRUE (waitUntil ([&] { return isOverTheEditor (box); }))
        << "left at " << WindowOnScreen::boundsOf (box).toString();

    // Dragged by its title, as a person moves it: once the framework has heard where the box
    // is (a person's pointer events come after that word from the X server; the test's own
    // go straight to the framework).
    const auto frameworkKnowsWhereItIs = [&] {
        const auto offset = WindowOnScreen::boundsOf (box).getPosition() - box.getScreenPosition();
        return std::abs (offset.x) <= centreTolerance && std::abs (offset.y) <= centreTolerance;
    };
    ASSERT_TRUE (waitUntil (frameworkKnowsWhereItIs));
    const juce::Point<float> title (box.getWidth() / 2.0f, 6.0f);
    PeerInput (box).drag (box, title, title + juce::Point<float> (-120.0f, 40.0f), 1);
    ASSERT_TRUE (waitUntil ([&] { return ! isOverTheEditor (box) && frameworkKnowsWhereItIs(); }))
        << "the drag did not move the box";
    const auto dragged = WindowOnScreen::boundsOf (box).getPosition();
    pumpMessages (500);
    EXPECT_EQ (WindowOnScreen::boundsOf (box).getPosition(), dragged) << "the dragged box was moved back";
    box.exitModalState (0);
}

// A host destroys its window, and the editor's with it, just as a box is tied to that
// editor: the box is left without an owner, and no X error reaches the process's handler
// (Xlib's own ends the program, and a host's may).
TEST (BoxOwnerWindowTie, AnOwnerWhoseWindowAHostDestroyedLeavesTheBoxAloneAndRaisesNoError)
{
    WindowManager manager;
    ASSERT_TRUE (manager.isRunning()) << "openbox did not start";
    const auto host = manager.createHostWindow ({ 100, 100, 300, 200 }, "Host");
    ASSERT_NE (host, 0u);

    // Declared first, so that it still counts as the framework destroys the windows it no
    // longer has.
    const XErrorCount errors;
    juce::Component owner, box;
    owner.setBounds (0, 0, 300, 200);
    owner.addToDesktop (0, (void*) host);
    owner.setVisible (true);
    box.setBounds (0, 0, 100, 50);
    box.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    ASSERT_TRUE (waitUntil ([&] { return owner.isShowing(); }));
    XServerSync::waitForServer();
    ASSERT_EQ (errors.count(), 0);

    manager.destroyHostWindow (host);
    BoxOwnerWindow::tie (box, owner);
    EXPECT_EQ (errors.count(), 0);
    EXPECT_EQ (manager.transientFor (WindowManager::windowOf (box)), 0u);
}
