#pragma once

#include "core/SingleInstance.h"

#include <memory>

// Start-up stand-in: takes its place in the start-up order until the real manager is built here.
class AnaliticsManager : public SingleInstance<AnaliticsManager> {
public:
    static AnaliticsManager& Activate() { return Install(std::make_unique<AnaliticsManager>(), "AnaliticsManager", " is already active."); }
};
