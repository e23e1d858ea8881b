#pragma once

#include "battle/evolution/EvolutionProgress.h"

#include <functional>

class IPlayerEvolutionProvider;

// What the battle screen reads of evolution: the local player, its progress and the manager's
// changes. The start-up wires it to the evolution manager and the players manager's local battle
// player; tests set their own. A missing part reads as no player and no changes.
class EvolutionFeed {
public:
    using Listener = std::function<void()>;

    struct Source {
        std::function<IPlayerEvolutionProvider*()> LocalPlayer;
        // Calls the listener at once, then after every change.
        std::function<void(const void* owner, const Listener& listener)> Subscribe;
        std::function<void(const void* owner)> Unsubscribe;
        std::function<EvolutionProgress(const IPlayerEvolutionProvider& player)> GetEvolutionProgress;
    };

    static Source& Current();

    static IPlayerEvolutionProvider* LocalPlayer();
    static void Subscribe(const void* owner, const Listener& listener);
    static void Unsubscribe(const void* owner);
    // False when there is no local player or no progress source.
    static bool TryGetLocalProgress(EvolutionProgress& progress);
};
