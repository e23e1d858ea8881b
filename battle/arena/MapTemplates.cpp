/*
 * Registers the builder for "Map_0", which puts a Map component on the root and hangs the spawn
 * points under a container that the Map refers to.
 */
#include "battle/arena/MapTemplates.h"

#include "battle/arena/Map.h"
#include "core/ResourcesManager.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"

namespace {

// Stand-in of Map_0 until the arena is built: a map with eight spawn points on a ring.
void BuildMap0(engine::SceneObject& root) {
    Map* map = root.AddComponent<Map>();
    engine::SceneObject* container = root.GetScene().CreateObject("SpawnPointsContainer", &root);
    map->SpawnPointsContainer = container;
    const engine::Vector2 points[] = {{-16, -9}, {0, -10}, {16, -9}, {18, 0}, {16, 9}, {0, 10}, {-16, 9}, {-18, 0}};
    int index = 0;
    // Names follow the array order, counting from 0: SpawnPoint_0 stands at (-16, -9) and
    // SpawnPoint_7 at (-18, 0). Reordering the array renames the points.
    for (engine::Vector2 point : points) {
        engine::SceneObject* spawn = root.GetScene().CreateObject("SpawnPoint_" + std::to_string(index++), container);
        spawn->GetTransform().SetLocalPosition({point.x, point.y, 0.0F});
    }
}

} // namespace

void RegisterMapTemplates() { engine::TemplateRegistry::Register(ResourcesManager::MapsFolder, "Map_0", BuildMap0); }
