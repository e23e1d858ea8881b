#pragma once

#include "core/SingleInstance.h"

#include <memory>

// Start-up stand-in: takes its place in the start-up order until the real manager is built here.
class ArmoryManager : public SingleInstance<ArmoryManager> {
public:
    static ArmoryManager& Activate() { return Install(std::make_unique<ArmoryManager>(), "ArmoryManager", " is already active."); }
    // Per-frame tick of the armory registry.
    void Update() {}
};
