/*
 * Gathers the positions of the container's children as spawn points and draws one of them at
 * random, parsing lazily when the list is still empty.
 */
#include "battle/arena/Map.h"

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

void Map::ParseSpawnPoints() {
    engine::SceneObject* container = SpawnPointsContainer.Get();
    if (container == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        engine::Vector3 position = container->GetChild(i)->GetTransform().Position();
        spawnPoints_.push_back({position.x, position.y});
    }
}

engine::Vector2 Map::GetRandomSpawnPoint() {
    if (spawnPoints_.empty()) {
        ParseSpawnPoints();
    }
    // Still empty without a container or children, so a default vector comes back.
    if (spawnPoints_.empty()) {
        return {};
    }
    return spawnPoints_[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(spawnPoints_.size())))];
}
