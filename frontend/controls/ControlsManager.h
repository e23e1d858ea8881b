#pragma once

#include "core/SingleInstance.h"

#include <memory>

// Start-up stand-in: takes its place in the start-up order until the real manager is built here.
class ControlsManager : public SingleInstance<ControlsManager> {
public:
    static ControlsManager& Activate() {
        return Install(std::make_unique<ControlsManager>(), "ControlsManager", " is already active.");
    }
    // Per-frame tick of the active control scheme.
    void Update() {}
};
