/*
 * Routes each static read through one shared set of callbacks and falls back to a constant while
 * the matching callback is empty.
 */
#include "core/GameInfo.h"

#include <utility>

namespace {

struct Bindings {
    std::function<bool()> isTestMode;
    std::function<int()> version;
    std::function<float()> time;
};

// Built on first use, so a call made during another file's static initialisation still finds it.
Bindings& State() {
    static Bindings bindings;
    return bindings;
}

} // namespace

bool GameInfo::IsTestMode() { return State().isTestMode ? State().isTestMode() : true; }

int GameInfo::Version() { return State().version ? State().version() : 0; }

float GameInfo::Time() { return State().time ? State().time() : 0.0F; }

void GameInfo::Bind(std::function<bool()> isTestMode, std::function<int()> version, std::function<float()> time) {
    State() = Bindings{std::move(isTestMode), std::move(version), std::move(time)};
}

void GameInfo::Unbind() { State() = Bindings{}; }
