#include "battle/arena/ArenaTemplates.h"

#include "battle/BattleLayers.h"
#include "battle/arena/HealthBox.h"
#include "battle/arena/MapBuilder.h"
#include "battle/arena/MapLayout.h"
#include "core/ResourcesManager.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/physics/CircleCollider2D.h"

namespace {

// The data is read and the art painted when the map is made (while the loading bar runs), not at
// start-up. A map whose data cannot be read stays a bare object without a Map (logged).
void BuildMap0(engine::SceneObject& root) {
    if (std::optional<MapLayout> layout = MapLayout::Load(MapLayout::FileOf("Map_0"))) {
        MapBuilder::Build(root, *layout);
    }
}

void BuildHealthBox(engine::SceneObject& root) {
    root.SetLayer(BattleLayers::Items);
    auto* trigger = root.AddComponent<engine::CircleCollider2D>();
    trigger->SetRadius(0.6F);
    trigger->SetTrigger(true);
    root.AddComponent<HealthBox>()->ObjectsMask = BattleLayers::PlayersMask;
}

} // namespace

void ArenaTemplates::Register() {
    engine::TemplateRegistry::Register(ResourcesManager::MapsFolder, "Map_0", BuildMap0);
    engine::TemplateRegistry::Register(ResourcesManager::ItemsFolder, HealthBoxName, BuildHealthBox);
}
