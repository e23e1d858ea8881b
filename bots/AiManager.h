#pragma once

#include "core/SingleInstance.h"

#include <memory>

// Start-up stand-in: takes its place in the start-up order until the real manager is built here.
class AiManager : public SingleInstance<AiManager> {
public:
    static AiManager& Activate() { return Install(std::make_unique<AiManager>(), "AiManager", " is already active."); }
    // Per-frame tick of the bots.
    void Update() {}
};
