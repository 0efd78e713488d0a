#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The results of a confirmation box. Escape and closing the box give 0, so 0 must be the
// answer that changes nothing.
enum class ConfirmationAnswer
{
    cancel = 0,
    confirm = 1
};

// Asks a yes-or-cancel question in an asynchronous warning box centred over the window of
// the associated component, also after that window moved or changed size, and whole on the
// display: the message wraps to the width the display allows and scrolls where the display
// is too low for it (see ScrollingMessage), the buttons stay inside the box. The buttons take
// the keyboard, "Cancel" first: Tab and shift-Tab move a ring between them, and Return or
// Space presses the one with the ring. onConfirmed runs only when the confirm button is
// pressed, by a click or by a key while it has the ring; "Cancel", Escape and closing the box
// do nothing. The results are set here, not taken from the framework's mapping of native
// boxes, which differs between platforms and versions. Without a display nothing is shown,
// nothing runs and null is returned; otherwise the box, which deletes itself when answered.
// Message thread only.
juce::AlertWindow* askForConfirmation (const juce::String& title, const juce::String& message,
                                       const juce::String& confirmButtonText, juce::Component& associatedComponent,
                                       std::function<void()> onConfirmed);
