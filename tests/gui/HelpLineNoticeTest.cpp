// What the editor has to tell about files goes to its help line: a restored state naming a
// sample that has gone shows the file's name there while the mouse is elsewhere, until the
// hover texts take the line back.

#include "params/StateTreeIds.h"
#include "support/EditorOnScreen.h"

#include <gtest/gtest.h>

TEST (HelpLineNotice, AMissingRecordedSampleIsNamedInTheHelpLine)
{
    EditorOnScreen screen;
    ASSERT_TRUE (screen.waitUntilShowing());
    auto& params = screen.processor.params;
    auto& toolInfo = screen.editor->getFooter().getToolInfo();

    const juce::TemporaryFile folder;
    const auto missing = folder.getFile().getChildFile ("Gone.wav");
    auto state = params.apvts.copyState();
    state.getChildWithName (StateTreeIds::samples)
        .getChildWithName (StateTreeIds::sampleNodes[1])
        .setProperty (StateTreeIds::samplePath, missing.getFullPathName(), nullptr);
    params.apvts.replaceState (state);

    EXPECT_TRUE (waitUntil ([&] { return toolInfo.getText().contains ("Gone.wav"); }));
    // The notice outlives the help line's polls.
    pumpMessages (300);
    EXPECT_TRUE (toolInfo.getText().contains ("Gone.wav"));
    // And then gives the line back.
    EXPECT_TRUE (
        waitUntil ([&] { return ! toolInfo.getText().contains ("Gone.wav"); }, ToolInfoComponent::noticeMs + 5000));
}
