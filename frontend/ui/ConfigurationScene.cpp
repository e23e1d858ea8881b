/*
 * Builds and runs the small scene in which the control settings are tried out. The template
 * creates the floor, the spawn spot and the component; SetConfigurationScene then puts a local
 * player there, and the camera distance is passed on to that player. RemoveConfigurationScene ends
 * it all, including the object that carries this component.
 */
#include "frontend/ui/ConfigurationScene.h"

#include "battle/BattleSortingLayers.h"
#include "battle/arena/MapArt.h"
#include "battle/players/LocalPlayer.h"
#include "core/ResourcesManager.h"
#include "core/UserDataStorage.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/world/SpriteRenderer.h"
#include "network/ObjectId.h"

namespace {

constexpr engine::Vector2 FloorSize{40.0F, 24.0F};

void Build(engine::SceneObject& root) {
    engine::SceneObject* floor = root.GetScene().CreateObject("Floor", &root);
    auto* ground = floor->AddComponent<engine::SpriteRenderer>();
    MapArt art("ConfigurationScene");
    ground->SetSprite(art.Ground());
    // The floor is one sprite repeated in tiles over 40 by 24 units, so its size can change
    // without stretching the art.
    ground->SetSize(FloorSize);
    ground->SetDrawMode(engine::SpriteDrawMode::Tiled);
    ground->SetTileSize({MapArt::GroundTileUnits, MapArt::GroundTileUnits});
    ground->SetSortingLayerName(BattleSortingLayers::Floor);
    engine::SceneObject* spot = root.GetScene().CreateObject("BugPosition", &root);
    auto* scene = root.AddComponent<ConfigurationScene>();
    // The lookup may find nothing if the player template is not registered yet;
    // SetConfigurationScene then tries again.
    scene->prefLocalPlayer = engine::TemplateRegistry::Find(ResourcesManager::PlayersFolder, "LocalPlayer");
    scene->bugPosition = spot;
}

} // namespace

const engine::Template& ConfigurationScene::RegisterTemplate() {
    // An already registered template is returned as it is, so repeated calls are harmless.
    if (const engine::Template* known = engine::TemplateRegistry::Find(Folder, TemplateName)) {
        return *known;
    }
    return engine::TemplateRegistry::Register(Folder, TemplateName, Build);
}

void ConfigurationScene::SetConfigurationScene() {
    // A living preview bug makes a second call do nothing, which keeps the preview at one player.
    if (spawnedBug) {
        return;
    }
    if (prefLocalPlayer == nullptr) {
        prefLocalPlayer = engine::TemplateRegistry::Find(ResourcesManager::PlayersFolder, "LocalPlayer");
    }
    if (prefLocalPlayer == nullptr) {
        return;
    }
    const engine::SceneObject* spot = bugPosition.Get();
    // Without a spawn spot the bug appears at the scene's own position.
    const engine::Vector3 at =
        spot != nullptr ? spot->GetTransform().Position() : GetSceneObject().GetTransform().Position();
    engine::SceneObject* object = prefLocalPlayer->Instantiate(&GetSceneObject(), at);
    auto* player = object != nullptr ? object->GetComponent<LocalPlayer>() : nullptr;
    if (player == nullptr) {
        return;
    }
    spawnedBug = player;
    // The nickname is empty when the user storage is not active, as Instance is asked only after
    // that check.
    const std::string name = UserDataStorage::IsActive() ? UserDataStorage::Instance().Nickname() : std::string();
    // The id, name, body and control type are set before the revival, so the bug comes to life
    // already configured.
    player->FillState(ObjectId::Negative(), name, BodyType::Training, BugControlType::LocalPlayer);
    player->ForceRebornPlayer();
}

void ConfigurationScene::SetTideCameraDistance(float distance) {
    if (LocalPlayer* player = spawnedBug.Get()) {
        player->SetTideCameraDistance(distance);
    }
}

void ConfigurationScene::RemoveConfigurationScene() {
    // The player leaves the game first, while its object still exists; destroying the scene comes
    // last because it takes this component's own object.
    if (LocalPlayer* player = spawnedBug.Get()) {
        player->RemoveFromGame();
    }
    spawnedBug.Reset();
    GetSceneObject().GetScene().Destroy(&GetSceneObject());
}
