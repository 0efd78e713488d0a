#include "editor/PluginEditor.h"

#include "editor/WindowFit.h"
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"
#include "shared/XEventBacklog.h"

#include <cmath>

namespace
{
constexpr int timerHz = 15;
// Whether the window is minimised is a question to the X server: asked on every tick while
// the editor is not showing, so that it comes back at once, and on every eighth while it
// shows (a minimised editor stops its work half a second later at most).
constexpr int ticksPerShowingCheck = 8;
// Between the warning notice and what it must stay clear of, at scale 1.
constexpr float noticeGap = 8.0f;

bool readyFonts()
{
    Constants::initialiseFonts();
    return true;
}

// Lays out every component below root again, parents before their children.
void layOutTreeAgain (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        child->resized();
        layOutTreeAgain (*child);
    }
}
} // namespace

juce::Array<QuorvaneAudioProcessorEditor*> QuorvaneAudioProcessorEditor::openEditors;

QuorvaneAudioProcessorEditor::QuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& audioProcessor)
    : juce::AudioProcessorEditor (audioProcessor),
      params (audioProcessor.params),
      fontsReady (readyFonts()),
      header (params),
      mainPanel (params),
      footer (params)
{
    openEditors.add (this);

    addAndMakeVisible (header);
    addAndMakeVisible (mainPanel);
    addAndMakeVisible (footer);
    addChildComponent (warningNotice);

    // The shared scale may already differ from 1 when another editor is open.
    uiScale = Constants::UI_SCALE;
    setSize (baseWidth, baseHeight);
    ownSize = { baseWidth, baseHeight };
    // Fitted before anyone reads the first size: the standalone window centres itself on it,
    // and hosts size their window by it (jalv's window grows with a later request but never
    // shrinks, and its size then resizes the editor back). Not yet on screen, the editor
    // takes the display at the origin; the fit runs again once it shows.
    updateUiScale();
    showKeptWarnings();
    startTimerHz (timerHz);
}

QuorvaneAudioProcessorEditor::~QuorvaneAudioProcessorEditor()
{
    // A host may close the editor while one of its lists is open: the list's window outlives
    // this one for a moment and must not keep drawing with a look that a selector here owns.
    juce::PopupMenu::dismissAllActiveMenus();
    clearShiftListeners();
    stopTimer();
    params.setEditorVisibility (this, false);
    openEditors.removeFirstMatchingValue (this);
    // The editors that stay may have a larger scale now.
    applySharedScale();
}

void QuorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (Constants::BG_COLOR);
}

void QuorvaneAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    firstFrameReport.notePaint (g.getClipBounds(), getLocalBounds());
}

void QuorvaneAudioProcessorEditor::resized()
{
    if (! applySharedScale())
        layOutPanels();
}

float QuorvaneAudioProcessorEditor::getNeededScale() const noexcept
{
    return layoutScaleFor (getWidth(), getHeight(), baseWidth, baseHeight);
}

bool QuorvaneAudioProcessorEditor::applySharedScale()
{
    float smallest = 1.0f;
    for (auto* editor : openEditors)
        smallest = juce::jmin (smallest, editor->getNeededScale());

    // The shared sizes change only for a move of 0.001 or more, within their limits.
    const float before = Constants::UI_SCALE;
    Constants::setUiScale (smallest);
    if (Constants::UI_SCALE == before)
        return false;

    for (auto* editor : openEditors)
        editor->followSharedScale();
    return true;
}

void QuorvaneAudioProcessorEditor::layOutPanels()
{
    // A window of another shape than the base size, or larger than the layout at the shared
    // scale, shows the whole layout in the middle, on the editor's background.
    const auto bounds = getLayoutArea();
    const int headerHeight = juce::jmin (Constants::HEADER_HEIGHT, bounds.getHeight());
    const int footerHeight = juce::jmin (Constants::FOOTER_HEIGHT, bounds.getHeight() - headerHeight);
    header.setBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), headerHeight);
    footer.setBounds (bounds.getX(), bounds.getBottom() - footerHeight, bounds.getWidth(), footerHeight);
    mainPanel.setBounds (bounds.getX(), bounds.getY() + headerHeight, bounds.getWidth(),
                         bounds.getHeight() - headerHeight - footerHeight);
    placeWarningNotice();
}

void QuorvaneAudioProcessorEditor::placeWarningNotice()
{
    // The wave view's OpenGL surface hides whatever lies over it: the notice takes the main
    // panel above the view (or below it, where that is the taller part).
    const int gap = juce::roundToInt (noticeGap * Constants::UI_SCALE);
    const auto panel = mainPanel.getBounds().reduced (gap);
    const auto& view = mainPanel.getWaveView();
    if (view.getWidth() < 1 || view.getHeight() < 1)
    {
        warningNotice.placeWithin (panel);
        return;
    }

    const auto viewArea = getLocalArea (&view, view.getLocalBounds()).expanded (gap);
    auto above = panel.withBottom (juce::jmax (panel.getY(), viewArea.getY()));
    auto below = panel.withTop (juce::jmin (panel.getBottom(), viewArea.getBottom()));
    warningNotice.placeWithin (above.getHeight() >= below.getHeight() ? above : below);
}

void QuorvaneAudioProcessorEditor::followSharedScale()
{
    uiScale = Constants::UI_SCALE;
    ControlLabel::refreshSharedFontsUnder (*this);
    layOutPanels();
    layOutTreeAgain (*this);
    repaint();
}

void QuorvaneAudioProcessorEditor::updateUiScale()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return;

    const auto frame = windowFrameSize();
    const auto user = display->userArea;
    const auto fit = fitWindowToDisplay (user.getWidth(), user.getHeight(), baseWidth, baseHeight, frame.x, frame.y);
    if (! fit.has_value() || (fit->width == getWidth() && fit->height == getHeight()))
        return;

    // A larger window that a host (or the user through it) made, and that the display holds,
    // stays as it is when the editor shows again: a maximised window keeps its size.
    const bool enlargedElsewhere = juce::Point<int> (getWidth(), getHeight()) != ownSize
                                   && getWidth() >= fit->width && getHeight() >= fit->height
                                   && getWidth() + frame.x <= user.getWidth() && getHeight() + frame.y <= user.getHeight();
    if (enlargedElsewhere)
        return;

    setSize (fit->width, fit->height);
    ownSize = { fit->width, fit->height };
    keepWindowInside (user);
}

void QuorvaneAudioProcessorEditor::keepWindowInside (juce::Rectangle<int> userArea)
{
    // A window of the program's own around the editor (the standalone program's) was placed
    // for its first size, before the fit could count its title bar: where it reaches past the
    // user area after a new fit, it moves back in. A host's window is the host's to place.
    auto* window = dynamic_cast<juce::ResizableWindow*> (getTopLevelComponent());
    if (window == nullptr || ! window->isOnDesktop())
        return;

    const auto bounds = window->getBounds();
    const auto inside = bounds.constrainedWithin (userArea);
    if (inside.getPosition() != bounds.getPosition())
        window->setTopLeftPosition (inside.getPosition());
}

juce::Point<int> QuorvaneAudioProcessorEditor::windowFrameSize() const
{
    // The window that holds the editor (the standalone program's, with its title bar) and
    // the frame the window manager draws around it. A host's window that embeds the editor
    // is the host's to size: nothing of it is counted.
    const auto* window = getTopLevelComponent();
    juce::Point<int> frame (juce::jmax (0, window->getWidth() - getWidth()),
                            juce::jmax (0, window->getHeight() - getHeight()));
    if (const auto* peer = window->getPeer())
        if (const auto border = peer->getFrameSizeIfPresent())
            frame += { border->getLeftAndRight(), border->getTopAndBottom() };
    return frame;
}

juce::Rectangle<int> QuorvaneAudioProcessorEditor::getLayoutArea() const
{
    // A window whose own scale lies within a step of the shared one (the one that set it,
    // moved by a pixel since) is filled by the layout, as the shared sizes are near enough.
    const float need = getNeededScale();
    const float scale = std::abs (need - uiScale) < Constants::UI_SCALE_STEP ? need : uiScale;
    return layoutAreaAt (getWidth(), getHeight(), baseWidth, baseHeight, scale);
}

void QuorvaneAudioProcessorEditor::showKeptWarnings()
{
    if (auto warnings = params.presetManager->takeWarnings(); ! warnings.empty())
    {
        placeWarningNotice();
        warningNotice.add (warnings);
    }
}

void QuorvaneAudioProcessorEditor::visibilityChanged()
{
    // Showing also depends on the parents, which settle after this call.
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<QuorvaneAudioProcessorEditor> (this)] {
        if (editor != nullptr)
            editor->applyShowingState();
    });
}

std::unique_ptr<juce::ComponentTraverser> QuorvaneAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<KeyboardFocusOff::Traverser>();
}

void QuorvaneAudioProcessorEditor::focusGained (FocusChangeType)
{
    checkShift();
}

void QuorvaneAudioProcessorEditor::timerCallback()
{
    // The framework's loop leaves events that its own requests read into Xlib's queue
    // waiting for the next X event; an idle editor brings none.
    XEventBacklog::dispatch();
    checkShift();
    if (! lastShowing || ++ticksSinceShowingCheck >= ticksPerShowingCheck)
    {
        ticksSinceShowingCheck = 0;
        applyShowingState();
    }
    showKeptWarnings();
    const auto& view = mainPanel.getWaveView();
    firstFrameReport.sayOnceShown (view.renderedFrameCount() > 0 || ! view.isOpenGLUsable());
}

void QuorvaneAudioProcessorEditor::checkShift()
{
    setShiftDown (juce::ModifierKeys::currentModifiers.isShiftDown());
}

void QuorvaneAudioProcessorEditor::applyShowingState()
{
    const bool showing = isShowing();
    if (showing == lastShowing)
        return;

    lastShowing = showing;
    params.setEditorVisibility (this, showing);
    hubTicks.followShowing (showing);
    if (! showing)
        return;

    updateUiScale();
    // What the library kept for the user is part of the first frame, not of a later tick.
    showKeptWarnings();
    if (firstFrameReport.isWanted())
    {
        firstFrameReport.expectFrame();
        repaint();
    }
}
