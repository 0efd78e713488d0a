#pragma once

#include "SourceModuleProbe.h"

#include "params/SourceParams.h"
#include "processor/SourceModule.h"

#include <cmath>
#include <functional>
#include <memory>

// One source with the shared state it links to, for driving the simulation from outside.
struct SourceRig
{
    SourceParams shared;
    std::unique_ptr<SourceModule> source = std::make_unique<SourceModule> (shared, 0);

    void setInitialWave (const std::function<float (int)>& re, const std::function<float (int)>& im)
    {
        shared.setInitialWave (makeTables (re, im));
    }

    // The source's state, for the tests that set it up or read it directly.
    SourceModuleProbe probe() const noexcept { return SourceModuleProbe (*source); }

    // Loads the initial wave as a note start does.
    void loadInitialWave()
    {
        probe().startFromInitial() = true;
        source->initializeWF (false);
    }

    void setField (const std::function<float (int)>& value, int placedPotentials = 1)
    {
        auto field = std::make_shared<Utilities::FieldValues>();
        for (int j = 0; j < 512; ++j)
            (*field)[(size_t) j] = value (j);
        shared.potentialField.store (field);
        shared.setNumPotentials (placedPotentials);
    }

    static std::shared_ptr<const Utilities::LiveEdit> makeEdit (int kind, const std::function<float (int)>& re,
                                                                const std::function<float (int)>& im)
    {
        return std::make_shared<const Utilities::LiveEdit> (kind, makeTables (re, im));
    }

    static std::shared_ptr<const Utilities::WFTables> makeTables (const std::function<float (int)>& re,
                                                                  const std::function<float (int)>& im)
    {
        auto tables = std::make_shared<Utilities::WFTables> (2);
        for (int j = 0; j < 512; ++j)
        {
            tables->table (0)[j] = re (j);
            tables->table (1)[j] = im (j);
        }
        return tables;
    }

    void runSteps (int steps)
    {
        for (int s = 0; s < steps; ++s)
            source->runSimulationAll();
    }

    double norm() const
    {
        double sum = 0.0;
        for (int j = 0; j < 512; ++j)
            sum += probability (j);
        return sum;
    }

    double probability (int j) const
    {
        const double r = probe().psiRe()[(size_t) j];
        const double i = probe().psiIm()[(size_t) j];
        return r * r + i * i;
    }

    // Probability-weighted mean and standard deviation of the position (no wrap).
    double meanPosition() const
    {
        double sum = 0.0;
        for (int j = 0; j < 512; ++j)
            sum += j * probability (j);
        return sum / norm();
    }

    double positionSpread() const
    {
        const double mean = meanPosition();
        double sum = 0.0;
        for (int j = 0; j < 512; ++j)
            sum += (j - mean) * (j - mean) * probability (j);
        return std::sqrt (sum / norm());
    }
};

// exp(-(x - centre)^2 / (4 sigma^2)) e^(i k x): a packet whose probability has spread sigma.
inline std::function<float (int)> gaussianPart (float centre, float sigma, float k, bool imaginary)
{
    return [=] (int j) {
        const float d = (float) j - centre;
        const float envelope = std::exp (-d * d / (4.0f * sigma * sigma));
        return envelope * (imaginary ? std::sin (k * d) : std::cos (k * d));
    };
}
