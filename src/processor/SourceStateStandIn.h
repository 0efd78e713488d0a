#pragma once

// Temporary stand-in for the per-source shared state until SourceParams exists; its members
// carry the names and meanings of SourceParams' shared blocks. Removed when SourceModule is
// connected to SourceParams.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace SimStandIn
{
struct Tables
{
    explicit Tables (std::size_t count) : numTables (count), data (count * 512, 0.0f) {}
    float* table (std::size_t t) noexcept { return data.data() + t * 512; }
    const float* table (std::size_t t) const noexcept { return data.data() + t * 512; }

    std::uint64_t numTables;
    std::vector<float> data;
};

using Field = std::array<float, 512>;

struct SharedState
{
    SharedState()
    {
        for (int i = 0; i < 2; ++i)
        {
            publishBuffers[(size_t) i] = std::make_unique<Tables> (3);
            publishHandles[(size_t) i] = std::shared_ptr<const Tables> (publishBuffers[(size_t) i].get(), [] (const Tables*) {});
        }
        latestVoiceState = publishHandles[0];
    }

    std::shared_ptr<const Tables> initialWave = std::make_shared<const Tables> (2);
    std::shared_ptr<const Tables> latestVoiceState;
    std::shared_ptr<const Tables> editPayload = std::make_shared<const Tables> (2);
    std::shared_ptr<const Field> potentialField = std::make_shared<const Field>();
    int numPotentials = 0;
    std::array<std::unique_ptr<Tables>, 2> publishBuffers;
    std::array<std::shared_ptr<const Tables>, 2> publishHandles;
    int publishIndex = 0;
    std::atomic<int> publishVersion { 0 };
};
} // namespace SimStandIn
