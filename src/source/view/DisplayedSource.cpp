/*
 * Reads the shown SourceParams through a stored pointer and repackages it for the view: the frame
 * count, copies of the newest frame, the potentials with their stretch and warp, and a by-value
 * marker layout built from those potentials.
 */
#include "source/view/DisplayedSource.h"

#include "params/SourceParams.h"

#include <algorithm>

int DisplayedSource::frameCount() const noexcept
{
    return source->getFrameCounter();
}

bool DisplayedSource::copyNewestFrame (float* values, std::uint8_t* flags) const noexcept
{
    const int slot = source->getLastFrameSlot();
    // Only slots 0 and 1 hold frames; any other value means no frame is complete yet.
    if (slot < 0 || slot > 1)
        return false;

    const auto& frameValues = source->getFrameValues (slot);
    const auto& frameFlags = source->getFrameFlags (slot);
    std::copy (frameValues.begin(), frameValues.end(), values);
    std::copy (frameFlags.begin(), frameFlags.end(), flags);
    return true;
}

DisplayedSource::Potentials DisplayedSource::potentials() const
{
    Potentials result;
    result.list = source->getPotentialList();
    // Clamped because markerLayout copies count entries into arrays of maxPotentials.
    result.count = std::clamp (source->getNumPotentials(), 0, Utilities::maxPotentials);
    // The initial wave is shown with the parameters' stretch and warp, a voice's wave with
    // the voice's modulated ones.
    const auto mapping = source->getEditMapping();
    result.amounts = { mapping.stretch, mapping.warp };
    return result;
}

DisplayedSource::MarkerLayout DisplayedSource::markerLayout() const
{
    const auto current = potentials();
    MarkerLayout layout;
    if (current.list == nullptr)
        return layout;
    layout.count = current.count;
    // Entries past count stay zero, so two layouts with the same placed potentials compare equal
    // whatever the list holds beyond them.
    std::copy_n (current.list->positions.begin(), current.count, layout.positions.begin());
    std::copy_n (current.list->types.begin(), current.count, layout.types.begin());
    layout.stretch = current.amounts.stretch;
    layout.warp = current.amounts.warp;
    return layout;
}
