#pragma once

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/GuiSupport.h"
#include "support/WindowManager.h"

#include <memory>

// A processor with its real editor embedded in a host's top-level window, as an LV2 host
// shows it: the editor's window is a child of the host's, which the window manager manages.
// The editor goes before the processor and the host's window, as hosts do it.
struct EditorInAHost
{
    EditorInAHost (WindowManager& manager, juce::Point<int> topLeft)
        : windowManager (manager),
          editor (static_cast<QuorvaneAudioProcessorEditor*> (processor.createEditor()))
    {
        host = manager.createHostWindow (editor->getBounds().withPosition (topLeft), "Host");
        if (host == 0)
            return;
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0, (void*) host);
        editor->setVisible (true);
    }

    ~EditorInAHost()
    {
        editor.reset();
        windowManager.destroyHostWindow (host);
    }

    // Showing, painted once, and reported to the hub.
    bool waitUntilShowing()
    {
        return host != 0 && waitUntil ([this] { return editor->isShowing() && editor->hasReportedShowing(); });
    }

    WindowManager& windowManager;
    QuorvaneAudioProcessor processor;
    std::unique_ptr<QuorvaneAudioProcessorEditor> editor;
    WindowManager::WindowId host = 0;
};
