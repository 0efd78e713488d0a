#pragma once

// Temporary stand-in for SourceParams' shared blocks until they exist there; its members
// carry the names, types and meanings of those blocks. Removed when SourceModule is linked
// to SourceParams.

#include "params/WaveTables.h"

#include <array>
#include <atomic>
#include <memory>

namespace SimStandIn
{
struct SharedState
{
    SharedState()
    {
        for (size_t i = 0; i < 2; ++i)
        {
            publishBuffers[i] = std::make_unique<Utilities::WFTables> (3);
            publishHandles[i] = std::shared_ptr<const Utilities::WFTables> (publishBuffers[i].get(), [] (const Utilities::WFTables*) {});
        }
        latestVoiceState.store (publishHandles[0]);
    }

    std::atomic<std::shared_ptr<const Utilities::WFTables>> initialWave { std::make_shared<const Utilities::WFTables> (2) };
    std::atomic<std::shared_ptr<const Utilities::WFTables>> latestVoiceState;
    std::atomic<std::shared_ptr<const Utilities::LiveEdit>> editPayload {
        std::make_shared<const Utilities::LiveEdit> (Utilities::editNone, std::make_shared<const Utilities::WFTables> (2))
    };
    std::atomic<std::shared_ptr<const Utilities::FieldValues>> potentialField { std::make_shared<const Utilities::FieldValues>() };
    std::atomic<int> numPotentials { 0 };
    std::array<std::unique_ptr<Utilities::WFTables>, 2> publishBuffers;
    std::array<std::shared_ptr<const Utilities::WFTables>, 2> publishHandles;
    int publishIndex = 0;
    std::atomic<int> publishVersion { 0 };
};
} // namespace SimStandIn
