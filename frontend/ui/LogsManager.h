#pragma once

#include "core/SingleInstance.h"

#include <memory>

// Start-up stand-in: takes its place in the start-up order until the real manager is built here.
class LogsManager : public SingleInstance<LogsManager> {
public:
    static LogsManager& Activate() { return Install(std::make_unique<LogsManager>(), "LogsManager", " is already active."); }
};
