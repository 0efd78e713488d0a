#include "editor/PluginEditor.h"

#include "editor/WindowFit.h"
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"

#include <cmath>

namespace
{
constexpr int timerHz = 15;
// Between the warning notice and what it must stay clear of, at scale 1.
constexpr float noticeGap = 8.0f;
// The framework's X11 loop dispatches X events only when the connection's socket has new
// bytes, and its own repaint bookkeeping can read events off the socket into Xlib's queue
// and leave them there: a click, or the expose of an area a closed pop-up uncovered, then
// waits until the next X event arrives. Every repaint brings one (its completion), so while
// the editor has nothing else to repaint, one pixel of it is repainted on each tick. (Not
// while something else repaints: a pixel in the corner would stretch every one of those
// window updates over the whole editor.)
const juce::Rectangle<int> keepAlivePixel { 0, 0, 1, 1 };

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
    showKeptWarnings();
    startTimerHz (timerHz);

    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<QuorvaneAudioProcessorEditor> (this)] {
        if (editor != nullptr)
            editor->updateUiScale();
    });
}

QuorvaneAudioProcessorEditor::~QuorvaneAudioProcessorEditor()
{
    // A host may close the editor while one of its lists is open: the list's window outlives
    // this one for a moment and must not keep drawing with a look that a selector here owns.
    juce::PopupMenu::dismissAllActiveMenus();
    clearShiftListeners();
    stopTimer();
    params.setEditorVisibility (false);
    openEditors.removeFirstMatchingValue (this);
}

void QuorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (Constants::BG_COLOR);
}

void QuorvaneAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // Called for every window update, whichever part of the editor it covers.
    if (! keepAlivePixel.contains (g.getClipBounds()))
        paintedSinceTick = true;
}

void QuorvaneAudioProcessorEditor::resized()
{
    const float scale = layoutScaleFor (getWidth(), getHeight(), baseWidth, baseHeight);
    const bool scaleMoved = std::abs (scale - uiScale) >= 0.001f;
    if (scaleMoved)
    {
        uiScale = scale;
        Constants::setUiScale (scale);
    }

    layOutPanels();

    if (scaleMoved)
        for (auto* editor : openEditors)
            editor->followSharedScale();
}

void QuorvaneAudioProcessorEditor::layOutPanels()
{
    const auto bounds = getLocalBounds();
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

    const auto fit = fitWindowToDisplay (display->userArea.getWidth(), display->userArea.getHeight(), baseWidth,
                                         baseHeight);
    if (fit.has_value() && (fit->width != getWidth() || fit->height != getHeight()))
        setSize (fit->width, fit->height);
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
    if (! paintedSinceTick)
        repaint (keepAlivePixel);
    paintedSinceTick = false;
    checkShift();
    applyShowingState();
    showKeptWarnings();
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
    params.setEditorVisibility (showing);
    hubTicks.followShowing (showing);
    if (showing)
        updateUiScale();
}
