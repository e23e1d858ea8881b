#pragma once

#include "core/SingleInstance.h"

#include <memory>

// Start-up stand-in: takes its place in the start-up order until the real manager is built here.
class LanguageManager : public SingleInstance<LanguageManager> {
public:
    static LanguageManager& Activate() { return Install(std::make_unique<LanguageManager>(), "LanguageManager", " is already active."); }
};
