/*
 * Forwards evolution queries to functions held in one shared, replaceable Source, testing each
 * before the call.
 */
#include "frontend/ui/EvolutionFeed.h"

// Created empty on first use and returned by reference, so assigning its fields rewires later
// calls.
EvolutionFeed::Source& EvolutionFeed::Current() {
    static Source source;
    return source;
}

IPlayerEvolutionProvider* EvolutionFeed::LocalPlayer() {
    return Current().LocalPlayer ? Current().LocalPlayer() : nullptr;
}

void EvolutionFeed::Subscribe(const void* owner, const Listener& listener) {
    if (Current().Subscribe) {
        Current().Subscribe(owner, listener);
    }
}

void EvolutionFeed::Unsubscribe(const void* owner) {
    if (Current().Unsubscribe) {
        Current().Unsubscribe(owner);
    }
}

bool EvolutionFeed::TryGetLocalProgress(EvolutionProgress& progress) {
    IPlayerEvolutionProvider* player = LocalPlayer();
    if (player == nullptr || !Current().GetEvolutionProgress) {
        return false;
    }
    // Written just on success; on false the caller's value stays as it was.
    progress = Current().GetEvolutionProgress(*player);
    return true;
}
