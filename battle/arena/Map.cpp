#include "battle/arena/Map.h"

#include "battle/BattleLayers.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

void Map::Awake() {
    // The map's own colliders rely on the game's layer pairs, whichever scene it is made in.
    BattleLayers::InstallCollisionMatrix(GetSceneObject().GetScene().Physics());
    ParseSpawnPoints();
}

void Map::ParseSpawnPoints() {
    engine::SceneObject* container = SpawnPointsContainer.Get();
    if (container == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        spawnPoints_.push_back(container->GetChild(i)->GetTransform().Position().XY());
    }
}

engine::Vector2 Map::GetRandomSpawnPoint() {
    if (spawnPoints_.empty()) {
        ParseSpawnPoints();
    }
    if (spawnPoints_.empty()) {
        engine::Log::Error("Map " + GetSceneObject().Name() + " has no spawn points");
        return GetTransform().Position().XY();
    }
    engine::PhysicsWorld& physics = GetSceneObject().GetScene().Physics();
    free_.clear();
    for (std::size_t i = 0; i < spawnPoints_.size(); ++i) {
        if (physics.OverlapCircle(spawnPoints_[i], positionCheckRadius, playersMask_) == nullptr) {
            free_.push_back(i);
        }
    }
    if (!free_.empty()) {
        return spawnPoints_[free_[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(free_.size())))]];
    }
    return spawnPoints_[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(spawnPoints_.size())))];
}
