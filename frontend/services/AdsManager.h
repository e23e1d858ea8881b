#pragma once

#include "core/SingleInstance.h"

#include <memory>

// Start-up stand-in: takes its place in the start-up order until the real manager is built here.
class AdsManager : public SingleInstance<AdsManager> {
public:
    static AdsManager& Activate() {
        return Install(std::make_unique<AdsManager>(), "AdsManager", " is already active.");
    }
};
