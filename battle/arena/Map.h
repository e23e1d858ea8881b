#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace engine {
class SceneObject;
}

// The battle map's spawn points and the choice of a free one. The battle manager creates the map
// and gives it the players' layer mask.
class Map : public engine::Component {
public:
    static constexpr float DefaultPositionCheckRadius = 2.0F;

    // Template values: the parent whose children mark the spawn points, and the radius within which
    // a player collider makes a point busy.
    engine::Handle<engine::SceneObject> SpawnPointsContainer;
    float positionCheckRadius = DefaultPositionCheckRadius;
    // Half the walled floor's size, centred on the map's origin; zero when the template does not say.
    engine::Vector2 HalfSize;

    std::uint32_t PlayersMask() const { return playersMask_; }
    void SetPlayersMask(std::uint32_t mask) { playersMask_ = mask; }
    const std::vector<engine::Vector2>& SpawnPoints() const { return spawnPoints_; }

    // Appends the position of every child of the container, in child order.
    void ParseSpawnPoints();
    // A point chosen uniformly among those with no player collider within the check radius, else
    // among all of them. A map without spawn points answers its own position (logged).
    engine::Vector2 GetRandomSpawnPoint();

protected:
    void Awake() override;

private:
    std::uint32_t playersMask_ = 0;
    std::vector<engine::Vector2> spawnPoints_;
    std::vector<std::size_t> free_; // reused by every choice
};
