#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace engine {
class SceneObject;
}

// Stand-in of the battle map until the arena is built: the spawn points are the children of
// SpawnPointsContainer, and a point is drawn among all of them.
class Map : public engine::Component {
public:
    engine::Handle<engine::SceneObject> SpawnPointsContainer;

    std::uint32_t PlayersMask() const { return playersMask_; }
    void SetPlayersMask(std::uint32_t mask) { playersMask_ = mask; }
    const std::vector<engine::Vector2>& SpawnPoints() const { return spawnPoints_; }

    void ParseSpawnPoints();
    engine::Vector2 GetRandomSpawnPoint();

private:
    std::uint32_t playersMask_ = 0;
    std::vector<engine::Vector2> spawnPoints_;
};
