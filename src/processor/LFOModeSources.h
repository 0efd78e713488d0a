#pragma once

#include <array>
#include <cstddef>

// The LFO waveform tables, one set for the whole process: sine, ramp, triangle and the
// three embedded waves "Vyr1".."Vyr3". Built once, under the thread-safe initialisation of
// a function-local static; every ModLFO asks for it when constructed, so the embedded
// waves are decoded while the voices are built, long before audio runs.
class LFOModeSources
{
public:
    static constexpr int tableSize = 1024;
    static constexpr int numTables = 6;
    using Table = std::array<float, tableSize>;

    static const LFOModeSources& get();

    const Table& table (int index) const noexcept { return tables[(std::size_t) index]; }

    // Resamples channel 0 of an encoded audio file to tableSize points with its peak
    // normalised to 1. Leaves the table as it is when the data cannot be decoded or holds
    // fewer than 2 samples; a silent file is used unscaled.
    static void importWave (Table& table, const void* data, int sizeInBytes);

private:
    LFOModeSources();

    std::array<Table, numTables> tables {};
};
