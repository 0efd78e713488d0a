#pragma once

// The smallest pieces of the control family, each in a file of its name:
//  - ControlLabel.h: the caption label;
//  - ControlRanged.h, ControlBool.h: the slider and toggle that bind to a host parameter by
//    identifier;
//  - LcdPainting.h: the LCD-screen background and corner brackets.
// Include those; this file holds only the note below.
//
// How to add a widget family: give it one .h/.cpp pair in this folder (say ControlKnob.h/.cpp).
// Each control owns its look as a nested `LNF` derived from juce::LookAndFeel_V4, holds
// its captions as ControlLabel members and its inner framework control as a ControlRanged
// or ControlBool (or a framework control of its own), and offers `setup (...)` (caption,
// help text, accent, flags) and `linkAndAttach (apvts, id)`. Help texts go on the inner
// framework control with setTooltip: the footer's help line reads them from there. Sizes
// and fonts come from Constants and are read in resized(), never cached, so that the
// control follows the UI scale. Teardown order: setLookAndFeel (nullptr), then the look,
// then the attachment, then the framework control. Tests go in tests/gui/ (see
// tests/gui/support/ for the window, mouse and screen helpers).
