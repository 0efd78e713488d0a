#pragma once

#include "params/WaveTables.h"
#include "source/DisplayPositionMapping.h"

#include <array>
#include <cstdint>
#include <memory>

class SourceParams;

// Everything the wave view reads of the source it shows, in one place: the newest display
// frame and the placed potentials with the view's stretch and warp. Read-only.
class DisplayedSource
{
public:
    explicit DisplayedSource (const SourceParams& shown) : source (&shown) {}

    bool isShowing (const SourceParams& other) const noexcept { return source == &other; }

    // Message thread (frames are built there): the number of frames built so far.
    int frameCount() const noexcept;

    // Message thread: copies the newest complete frame (gridSize values and flags); false
    // before the first frame.
    bool copyNewestFrame (float* values, std::uint8_t* flags) const noexcept;

    struct Potentials
    {
        std::shared_ptr<const Utilities::PTables> list; // held while it is drawn
        int count = 0;                                  // valid entries of list
        DisplayPositionMapping::ViewAmounts amounts;
    };

    // Any thread: the placed potentials and the stretch and warp the view shows them with.
    Potentials potentials() const;

    // Where the markers go, by value: a change of it is the only reason to repaint them.
    struct MarkerLayout
    {
        int count = 0;
        std::array<std::int32_t, Utilities::maxPotentials> positions {}, types {};
        float stretch = 0.0f, warp = 0.0f;

        bool operator== (const MarkerLayout&) const = default;
    };
    MarkerLayout markerLayout() const;

private:
    const SourceParams* source;
};
