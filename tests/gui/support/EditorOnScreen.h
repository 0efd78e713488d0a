#pragma once

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/GuiSupport.h"

#include <memory>

// A processor with its real editor in a window of its own, as a host shows it. The editor
// goes before the processor, as hosts do it.
struct EditorOnScreen
{
    explicit EditorOnScreen (juce::Point<int> topLeft = {})
        : editor (static_cast<QuorvaneAudioProcessorEditor*> (processor.createEditor())),
          window (std::make_unique<TestWindow> (*editor, topLeft))
    {}

    ~EditorOnScreen()
    {
        window.reset();
        editor.reset();
    }

    // Showing, painted once, and reported to the hub (which also fits the window).
    bool waitUntilShowing()
    {
        return window->waitUntilShowing() && waitUntil ([this] { return editor->hasReportedShowing(); });
    }

    QuorvaneAudioProcessor processor;
    std::unique_ptr<QuorvaneAudioProcessorEditor> editor;
    std::unique_ptr<TestWindow> window;
};
