#pragma once

#include <memory>

class EvolutionUpgrade;

// A player's evolution as the upgrade bar and the bots read it: the points and target within the
// current level, and the offered set or none.
struct EvolutionProgress {
    int CurrentPoints = 0;
    int TargetPoints = 0;
    int CurrentLevel = 0;
    std::shared_ptr<const ::EvolutionUpgrade> EvolutionUpgrade;
};
