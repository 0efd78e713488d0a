/*
 * Turns presses, drags and releases over one source's wave display into edits of its wave and
 * potential list, and turns automated X/Y parameter changes into draw steps. mouseDown fixes the
 * gesture and tool settings for the whole press and commits particles, waves, a potential pick or
 * a new potential at once. mouseDrag draws from the last point or moves the picked potential, and
 * mouseUp records the stroke or move, or removes a potential clicked without a drag. Potential
 * edits publish a fresh shared list before its count, and a drag keeps the list it picked from, so
 * a replaced list ends the move. External positions are stored atomically on any thread, the step
 * runs on the message thread, and the initial wave is recorded once automation has been quiet for
 * 500 ms.
 */
#include "source/tools/CursorBoxComponent.h"

#include "params/Params.h"
#include "source/tools/PotentialPlacement.h"

#include <algorithm>

namespace
{
// The state tree records the initial wave this long after the last externally driven step.
constexpr int externalStrokeEndMs = 500;
} // namespace

// Any source index other than 0 selects source 1, so sourceParams and sourceIndex always name one
// of the two sources.
CursorBoxComponent::CursorBoxComponent (Params& p, juce::uint8 source)
    : params (p),
      sourceParams (p.synthParams.sources[source == 0 ? 0 : 1]),
      sourceIndex (source == 0 ? 0 : 1),
      extDrawXParameter (sourceParams.uiParams.extDrawX_),
      extDrawYParameter (sourceParams.uiParams.extDrawY_),
      cursors (sourceIndex)
{
    MessageThread::noteIfCurrent();
    // The layer takes clicks itself; its children get none.
    setInterceptsMouseClicks (true, false);
    // Parameter listeners are called on whatever thread sets the value; adding and removing
    // them is serialised with those calls by the parameter itself.
    extDrawXParameter->addListener (this);
    extDrawYParameter->addListener (this);
}

CursorBoxComponent::~CursorBoxComponent()
{
    // Listeners go first so no parameter can queue a new async step; a step already queued and a
    // running record timer are then cancelled.
    extDrawXParameter->removeListener (this);
    extDrawYParameter->removeListener (this);
    cancelPendingUpdate();
    stopTimer();
}

void CursorBoxComponent::setCursorMode (int mode)
{
    cursorMode = mode;
    updateMouseCursor();
}

void CursorBoxComponent::shiftChanged (bool down)
{
    // An unchanged state skips the cursor refresh.
    if (down == shiftDown)
        return;
    shiftDown = down;
    updateMouseCursor();
}

void CursorBoxComponent::parentHierarchyChanged()
{
    // Re-reads Shift on each move in the hierarchy; unlike shiftChanged it does not refresh the
    // cursor.
    shiftDown = followShiftAbove (*this);
}

juce::MouseCursor CursorBoxComponent::getMouseCursor()
{
    // Holding Shift shows the potential cursor whatever tool is chosen.
    return cursors.forTool (shiftDown ? (int) Constants::cursorPotential : cursorMode);
}

juce::Point<float> CursorBoxComponent::toNorm (juce::Point<float> position, int width, int height) noexcept
{
    // Sizes below 1 count as 1, so an empty component never divides by zero. Example: (50, 30) in
    // 200×100 gives x 0.25 and y 1 − 0.3 = 0.7; points outside clamp to the edges.
    const float w = (float) std::max (width, 1);
    const float h = (float) std::max (height, 1);
    return { std::clamp (position.x * (1.0f / w), 0.0f, 1.0f),
             1.0f - std::clamp (position.y * (1.0f / h), 0.0f, 1.0f) };
}

DisplayPositionMapping::ViewAmounts CursorBoxComponent::viewAmounts() const noexcept
{
    // Read anew at each event, so a view changed mid-drag is honoured by the next segment.
    const auto mapping = sourceParams.getEditMapping();
    return { mapping.stretch, mapping.warp };
}

CursorBoxComponent::Gesture CursorBoxComponent::gestureFor (int mode) const noexcept
{
    // Shift or the potential tool give the potential gesture; an unknown mode gives none, which
    // does nothing on press or release.
    if (shiftDown || mode == Constants::cursorPotential)
        return Gesture::potential;
    switch (mode)
    {
        case Constants::cursorParticle: return Gesture::particle;
        case Constants::cursorDraw: return Gesture::draw;
        case Constants::cursorWave: return Gesture::wave;
        default: return Gesture::none;
    }
}

//==============================================================================
void CursorBoxComponent::mouseDown (const juce::MouseEvent& e)
{
    // Potential picking works in screen x (point.x); the other tools use u, the wave position
    // under the current stretch and warp.
    const auto point = toNorm (e.position, getWidth(), getHeight());
    downPoint = point;
    const auto amounts = viewAmounts();
    const float u = DisplayPositionMapping::screenToWave (point.x, amounts);

    // The gesture keeps what it does until the mouse goes up: Shift pressed or released
    // during a drag must not turn a stroke into a potential move half way, or back.
    gesture = gestureFor (cursorMode);
    // Tool settings are read once per press; changes made mid-drag take effect at the next press.
    tools = CursorToolSettings::read (sourceParams.uiParams);
    dragged = false;
    strokeEditedInitial = false;
    // Cleared so that a press which picks nothing leaves no selection for mouseUp to act on.
    selectedPotential = -1;
    selectionList.reset();

    switch (gesture)
    {
        case Gesture::potential: checkPotential (point.x, amounts); break;
        case Gesture::wave: addWave (u, point.y); break;
        case Gesture::particle: addParticle (u, point.y); break;
        case Gesture::draw:
        case Gesture::none: break;
    }
    // lastPoint holds the wave position, so the first drag segment starts at the press point.
    lastPoint = { u, point.y };
}

void CursorBoxComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto point = toNorm (e.position, getWidth(), getHeight());
    const auto amounts = viewAmounts();
    const float u = DisplayPositionMapping::screenToWave (point.x, amounts);

    if (gesture == Gesture::potential)
        movePotential (u, amounts);
    else if (gesture == Gesture::draw)
        strokeEditedInitial = drawAction (u, point.y, lastPoint.x, lastPoint.y) || strokeEditedInitial;

    dragged = true;
    lastPoint = { u, point.y };
}

void CursorBoxComponent::mouseUp (const juce::MouseEvent&)
{
    if (gesture == Gesture::potential)
    {
        // A press that added a potential leaves no selection, so its release does nothing more; a
        // valid pick is recorded after a drag or removed after a plain click.
        if (selectedPotential != -1 && selectionStillValid())
        {
            if (dragged)
                params.snapshotPotentialsToTree (sourceIndex);
            else
                removePotential (selectedPotential);
        }
    }
    else if (gesture == Gesture::draw && dragged && strokeEditedInitial)
    {
        // A stroke that only reached sounding voices left the initial wave as it was.
        params.initialEditTrigger (sourceIndex);
    }

    // Particles and waves were committed on the press.
    gesture = Gesture::none;
    dragged = false;
    strokeEditedInitial = false;
    selectedPotential = -1;
    selectionList.reset();
}

//==============================================================================
bool CursorBoxComponent::selectionStillValid() const
{
    // Any republish by another writer makes the pointer differ; moves made by this drag keep it
    // equal because selectionList is updated with each published list.
    return selectionList != nullptr && sourceParams.getPotentialList() == selectionList
           && sourceParams.getNumPotentials() == selectionCount && selectedPotential >= 0
           && selectedPotential < selectionCount;
}

void CursorBoxComponent::checkPotential (float screenX, DisplayPositionMapping::ViewAmounts amounts)
{
    const int count = sourceParams.getNumPotentials();
    const auto list = sourceParams.getPotentialList();
    // Returns −1 when nothing lies under the press.
    selectedPotential = PotentialPlacement::pick (*list, count, screenX, amounts);
    if (selectedPotential != -1)
    {
        // The start position is kept so each move is computed from the press, not accumulated
        // event by event.
        selectedStartPos = list->positions[(size_t) selectedPotential];
        selectionList = list;
        selectionCount = count;
        return;
    }
    // A press on an empty spot adds a potential at the position under it.
    addPotential (PotentialPlacement::positionUnder (screenX, amounts));
}

void CursorBoxComponent::publishPotentials (const Utilities::PTables& list, int count)
{
    // The list first, then its count, as every writer does.
    sourceParams.publishPotentialList (std::make_shared<const Utilities::PTables> (list));
    sourceParams.setNumPotentials (count);
}

void CursorBoxComponent::addPotential (int position)
{
    const int count = sourceParams.getNumPotentials();
    // At or above the limit the press adds nothing.
    if (count >= PotentialPlacement::mostPlacedByMouse)
        return;

    publishPotentials (
        PotentialPlacement::withAdded (*sourceParams.getPotentialList(), count, position, tools.potentialType),
        count + 1);
    // Additions are recorded at once; moves are recorded only on release.
    params.snapshotPotentialsToTree (sourceIndex);
    sourceParams.populatePotentialsVector();
    if (onPotentialsChanged)
        onPotentialsChanged();
}

void CursorBoxComponent::movePotential (float u, DisplayPositionMapping::ViewAmounts amounts)
{
    if (selectedPotential == -1)
        return;
    if (! selectionStillValid())
    {
        // The list changed under the drag: the index may name another potential now.
        selectedPotential = -1;
        selectionList.reset();
        return;
    }

    // u0 is recomputed from the press point under the current mapping, so u and u0 are measured
    // alike.
    const float u0 = DisplayPositionMapping::screenToWave (downPoint.x, amounts);
    const int position = PotentialPlacement::movedPosition (selectedStartPos, u, u0);
    // A move keeps the count, so only the list is published.
    auto moved = std::make_shared<const Utilities::PTables> (
        PotentialPlacement::withMoved (*selectionList, selectedPotential, position));
    sourceParams.publishPotentialList (moved);
    selectionList = std::move (moved);
    sourceParams.populatePotentialsVector();
    if (onPotentialsChanged)
        onPotentialsChanged();
}

void CursorBoxComponent::removePotential (int index)
{
    const int count = sourceParams.getNumPotentials();
    // The selection ends even when the index is out of range and nothing is removed.
    selectedPotential = -1;
    selectionList.reset();
    if (index < 0 || index >= count)
        return;

    publishPotentials (PotentialPlacement::withRemoved (*sourceParams.getPotentialList(), count, index), count - 1);
    params.snapshotPotentialsToTree (sourceIndex);
    sourceParams.populatePotentialsVector();
    if (onPotentialsChanged)
        onPotentialsChanged();
}

//==============================================================================
bool CursorBoxComponent::drawAction (float u, float y, float lastU, float lastY)
{
    StrokeSegment::fill (edit, u, y, lastU, lastY, tools.pen, sourceParams.getEditMapping());

    // Only the initial wave is changed here; otherwise the segment goes to sounding voices as a
    // live overwrite, returns false, and nothing is recorded.
    if (sourceParams.isShowingInitialWave())
    {
        // The state tree is written when the stroke ends, not at every segment.
        sourceParams.setInitialWave (EditValues::overwritten (*sourceParams.getInitialWave(), edit));
        sourceParams.updateWaveVisual();
        return true;
    }
    sourceParams.postLiveEdit (Utilities::editOverwrite, EditValues::payload (edit));
    return false;
}

void CursorBoxComponent::addParticle (float u, float y)
{
    // Seeded afresh at every press, so that each Noise particle differs.
    juce::Random noise;
    ParticleInsertion::fill (edit, u, y, tools.particle, sourceParams.getEditMapping(), noise);
    applyDeltasToBuffer();
}

void CursorBoxComponent::addWave (float u, float y)
{
    const auto sample = sampleStore.getCurrentSample();
    // Without a loaded sample, a sample with no channels or a failed fill, the wave press does
    // nothing.
    if (sample == nullptr)
        return;
    const auto& buffer = sample->buffer;
    if (buffer.getNumChannels() < 1
        || ! WaveInsertion::fill (edit, waveScratch, buffer.getReadPointer (0), buffer.getNumSamples(), u, y,
                                  tools.wave))
        return;
    applyDeltasToBuffer();
}

void CursorBoxComponent::applyDeltasToBuffer()
{
    // Unlike a stroke, an addition is a single commit, so it is recorded immediately.
    if (sourceParams.isShowingInitialWave())
    {
        sourceParams.setInitialWave (EditValues::added (*sourceParams.getInitialWave(), edit));
        params.initialEditTrigger (sourceIndex);
        sourceParams.updateWaveVisual();
        return;
    }
    sourceParams.postLiveEdit (Utilities::editAdd, EditValues::payload (edit));
}

//==============================================================================
void CursorBoxComponent::parameterValueChanged (int, float)
{
    // Any thread: an LV2 host automates on the audio thread. Only the position is stored
    // there; the step itself allocates and may record, so it runs on the message thread.
    extDrawX.store (extDrawXParameter->get());
    extDrawY.store (extDrawYParameter->get());
    // On the message thread a queued step is dropped so the same position is not drawn twice. From
    // other threads, several triggers fold into one handleAsyncUpdate, which draws only to the
    // latest stored position.
    if (MessageThread::isCurrent())
    {
        cancelPendingUpdate();
        triggerExtDraw();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void CursorBoxComponent::handleAsyncUpdate()
{
    triggerExtDraw();
}

void CursorBoxComponent::triggerExtDraw()
{
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
    // With external drawing off, positions are stored but nothing is drawn and lastExtPoint stays
    // where the last step left it.
    if (! sourceParams.uiParams.extDraw_->get())
        return;

    // X goes through the view mapping like a mouse x; Y is used as stored.
    const float u = DisplayPositionMapping::screenToWave (extDrawX.load(), viewAmounts());
    const float y = extDrawY.load();
    tools = CursorToolSettings::read (sourceParams.uiParams);
    const bool initial = drawAction (u, y, lastExtPoint.x, lastExtPoint.y);
    lastExtPoint = { u, y };
    // Each initial-wave step restarts the timer, so recording waits until 500 ms after the last
    // one; live edits never start it.
    if (initial)
    {
        stopTimer();
        startTimer (externalStrokeEndMs);
    }
}

void CursorBoxComponent::timerCallback()
{
    // Stopped first so the timer fires once per quiet spell.
    stopTimer();
    params.initialEditTrigger (sourceIndex);
}
