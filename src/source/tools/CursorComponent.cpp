/*
 * Frames one source's wave display with the tool radio and four settings pages, of which showPage
 * keeps at most one visible. Radio choices arrive through setActiveCursor with fromShift false;
 * Shift changes arrive through shiftChanged, which calls it with fromShift true. activeCursor
 * holds only the radio choice, so Shift borrows the potential page without moving it, and
 * releasing Shift shows the chosen page again. Each page switch is reported through
 * onCursorModeChanged.
 */
#include "source/tools/CursorComponent.h"

#include "params/SourceUIParams.h"
#include "shared/ThreadChecks.h"
#include "source/SourceStyle.h"

CursorComponent::CursorComponent (Params& p, juce::uint8 sourceIndex, SampleStore& store)
    : params (p),
      source (sourceIndex),
      particlesPage (p, sourceIndex),
      potentialsPage (p, sourceIndex),
      drawPage (p, sourceIndex),
      wavePage (p, sourceIndex, store)
{
    addAndMakeVisible (cursorModeRadio);
    cursorModeRadio.setupCommon (SourceUIParams::CursorModeValues, Constants::cursorParticle + 1,
                                 "(Cursor Mode) Selects the cursor mode to interact with the 2D interface with your "
                                 "mouse with",
                                 [this] (int mode) { setActiveCursor (mode, false); });
    cursorModeRadio.setAccent (SourceStyle::accent (source));

    addAndMakeVisible (particlesPage);
    addChildComponent (potentialsPage);
    addChildComponent (drawPage);
    addChildComponent (wavePage);
}

CursorComponent::~CursorComponent() = default;

juce::Component* CursorComponent::getPage (int mode) noexcept
{
    switch (mode)
    {
        case Constants::cursorParticle: return &particlesPage;
        case Constants::cursorPotential: return &potentialsPage;
        case Constants::cursorDraw: return &drawPage;
        case Constants::cursorWave: return &wavePage;
        default: return nullptr;
    }
}

void CursorComponent::setActiveCursor (int mode, bool fromShift)
{
    QUORVANE_ASSERT_THREAD (juce::MessageManager::existsAndIsCurrentThread(), "message thread only");
    // With Shift released this falls through to showPage with the chosen tool, restoring its page.
    if (fromShift && shiftDown)
    {
        // The chosen tool stays chosen; Shift only borrows the potential page.
        if (activeCursor == Constants::cursorPotential)
            return;
        showPage (Constants::cursorPotential);
        return;
    }
    if (! fromShift)
    {
        // Choosing the tool already chosen changes and reports nothing.
        if (mode == activeCursor)
            return;
        activeCursor = mode;
    }
    showPage (mode);
}

void CursorComponent::showPage (int mode)
{
    // Relies on the four modes from cursorParticle to cursorWave each having a page; any other
    // mode hides every page.
    for (int k = Constants::cursorParticle; k <= Constants::cursorWave; ++k)
        getPage (k)->setVisible (k == mode);
    if (auto* page = getPage (mode))
        page->repaint();
    if (onCursorModeChanged)
        onCursorModeChanged (mode);
    repaint();
}

void CursorComponent::shiftChanged (bool down)
{
    if (down == shiftDown)
        return;
    shiftDown = down;
    setActiveCursor (activeCursor, true);
}

void CursorComponent::parentHierarchyChanged()
{
    // Joining the editor only copies its Shift state: the page changes at the next change.
    const bool held = followShiftAbove (*this);
    // Outside a broadcaster the stored state is left unchanged.
    if (findParentComponentOfClass<ShiftBroadcaster>() != nullptr)
        shiftDown = held;
}

void CursorComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int radioHeight = juce::jmin (SourceStyle::fraction (0.21f, h), h);
    cursorModeRadio.setBounds (0, 0, w, radioHeight);

    // The band between the strips is the source panel's: the wave display lies there.
    const int pageHeight = juce::jmin (SourceStyle::fraction (0.21f, h), h - radioHeight);
    for (int k = Constants::cursorParticle; k <= Constants::cursorWave; ++k)
        getPage (k)->setBounds (0, h - pageHeight, w, pageHeight);
}
