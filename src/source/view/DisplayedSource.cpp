#include "source/view/DisplayedSource.h"

#include "params/SourceParams.h"

#include <algorithm>

int DisplayedSource::frameCount() const noexcept
{
    return source->frameCounter.load (std::memory_order_acquire);
}

bool DisplayedSource::copyNewestFrame (float* values, std::uint8_t* flags) const noexcept
{
    const int slot = source->frameLastSlot;
    if (slot < 0 || slot > 1)
        return false;

    std::copy (source->frameValues[(size_t) slot].begin(), source->frameValues[(size_t) slot].end(), values);
    std::copy (source->frameFlags[(size_t) slot].begin(), source->frameFlags[(size_t) slot].end(), flags);
    return true;
}

DisplayedSource::Potentials DisplayedSource::potentials() const
{
    Potentials result;
    result.list = source->potentialList.load();
    result.count = std::clamp (source->numPotentials.load(), 0, Utilities::maxPotentials);
    // The initial wave is shown with the parameters' stretch and warp, a voice's wave with
    // the voice's modulated ones.
    if (source->showInitialWave)
        result.amounts = { source->displayStretch, source->displayWarp };
    else
        result.amounts = { source->voiceStretch, source->voiceWarp };
    return result;
}

DisplayedSource::MarkerLayout DisplayedSource::markerLayout() const
{
    const auto current = potentials();
    MarkerLayout layout;
    if (current.list == nullptr)
        return layout;
    layout.count = current.count;
    std::copy_n (current.list->positions.begin(), current.count, layout.positions.begin());
    std::copy_n (current.list->types.begin(), current.count, layout.types.begin());
    layout.stretch = current.amounts.stretch;
    layout.warp = current.amounts.warp;
    return layout;
}
