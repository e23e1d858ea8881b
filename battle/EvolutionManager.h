#pragma once

#include "core/SingleInstance.h"

#include <memory>

// Start-up stand-in: takes its place in the start-up order until the real manager is built here.
class EvolutionManager : public SingleInstance<EvolutionManager> {
public:
    static EvolutionManager& Activate() { return Install(std::make_unique<EvolutionManager>(), "EvolutionManager", " is already active."); }
};
