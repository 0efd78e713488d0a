// Clicks give no control the keyboard focus: Return and Space afterwards re-trigger nothing,
// and the editor leaves them unused for whoever delivered them (a host).

#include "source/pages/SimulationComponent.h"
#include "support/EditorOnScreen.h"
#include "support/PeerInput.h"
#include "widgets/ModButton.h"

#include <gtest/gtest.h>

TEST (EditorKeyboard, ClickedControlsTakeNoFocusAndLeaveKeysUnused)
{
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& editor = *shown.editor;
    auto& main = editor.getMainPanel();
    auto& simulation = main.getSourcePanel (0).getSimulationPanel();
    // getButton can return null, so the assertion stops the test before a row would hold a
    // reference through a null pointer.
    auto* filterB = main.getFilterSelect().getButton (1);
    ASSERT_NE (filterB, nullptr);
    PeerInput input (editor);

    // What a re-triggered control would change: the state, or a modulation button's selection.
    const auto observed = [&] {
        // The string joins the whole state's XML with the reverse modulation button's toggle as 0
        // or 1, so a change to either one makes two readings differ.
        return shown.processor.params.apvts.copyState().toXmlString()
               + juce::String ((int) simulation.getReverseMod().getToggleState());
    };

    struct Row
    {
        const char* name;
        juce::Component& target;
    };
    const Row rows[] = { { "Reverse", simulation.getReverseButton() },
                         { "Reverse modulation", simulation.getReverseMod() },
                         { "Filter B", *filterB },
                         { "Speed knob", simulation.getSpeedKnob() },
                         { "Header", editor.getHeader() } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        input.moveTo (row.target);
        input.click (row.target);
        pumpMessages (100);
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // The check passes when nothing has focus or when the focused component lies outside the
        // editor; the message after it is built only when the check fails.
        EXPECT_TRUE (focused == nullptr || ! editor.isParentOf (focused))
            << "focus on " << focused->getName() << " " << typeid (*focused).name();

        const auto before = observed();
        for (const int key : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
            EXPECT_FALSE (editor.getPeer()->handleKeyPress (juce::KeyPress (key))) << "the key is left unused";
        // Anything the keys set off later through the message loop gets time to happen before the
        // two readings are compared.
        pumpMessages (100);
        EXPECT_EQ (observed(), before);
    }
}
