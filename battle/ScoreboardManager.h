#pragma once

#include "core/SingleInstance.h"

#include <memory>

// Start-up stand-in: takes its place in the start-up order until the real manager is built here.
class ScoreboardManager : public SingleInstance<ScoreboardManager> {
public:
    static ScoreboardManager& Activate() { return Install(std::make_unique<ScoreboardManager>(), "ScoreboardManager", " is already active."); }
};
