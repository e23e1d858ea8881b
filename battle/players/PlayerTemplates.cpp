/*
 * Describes in code how player objects are put together and registers them as the LocalPlayer and
 * RemotePlayer templates. Both builders add the stats and the player component first and then
 * share Build, which adds the physics, the collider child, the name label and the life bar, and
 * hands the last two to the player. The local template also gets a camera link.
 */
#include "battle/players/PlayerTemplates.h"

#include "battle/BattleLayers.h"
#include "battle/BattleSortingLayers.h"
#include "battle/PlayerBodyCollider.h"
#include "battle/camera/CameraLink.h"
#include "battle/players/LocalPlayer.h"
#include "battle/players/PlayerModifiers.h"
#include "battle/players/RemotePlayer.h"
#include "battle/view/BugArt.h"
#include "core/ResourcesManager.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/world/TextMesh.h"

namespace {

template <class T>
void BuildPlayer(engine::SceneObject& root) {
    // The stats come first: the player finds them when it wakes.
    root.AddComponent<PlayerModifiers>();
    auto* player = root.AddComponent<T>();
    PlayerTemplates::Build(root, *player);
}

} // namespace

void PlayerTemplates::Build(engine::SceneObject& root, BattlePlayer& player) {
    root.SetLayer(BattleLayers::Players);
    auto* rigid = root.AddComponent<engine::Rigidbody2D>();
    rigid->SetBodyType(engine::RigidbodyType2D::Dynamic);
    // Contacts may push the bug but must not spin its root, which would carry the name label and
    // life bar around with it.
    rigid->SetFixedRotation(true);
    // Build also accepts a root that has a player but no stats; the check keeps a root from
    // getting a second set.
    if (root.GetComponent<PlayerModifiers>() == nullptr) {
        root.AddComponent<PlayerModifiers>();
    }

    // One collider per bug, so that a zone counts a bug once.
    engine::SceneObject* body = root.GetScene().CreateObject("BodyCollider", &root);
    // The layer is set on the child as well as on the root, since the collider sits on this
    // object.
    body->SetLayer(BattleLayers::Players);
    body->AddComponent<engine::CircleCollider2D>()->SetRadius(ColliderRadius);
    body->AddComponent<PlayerBodyCollider>();

    engine::SceneObject* name = root.GetScene().CreateObject("Name", &root);
    name->GetTransform().SetLocalPosition({0.0F, NameHeight, 0.0F});
    auto* label = name->AddComponent<engine::TextMesh>();
    label->SetCharacterSize(0.32F);
    label->SetSortingLayerName(BattleSortingLayers::Overlay);
    // The player gets direct pointers to its label and life bar, along with the sorting layer and
    // order to use.
    player.NameHolder = label;
    player.SortingLayer = BattleSortingLayers::Overlay;
    player.SortingOrder = 2;
    player.LifeBar = BugArt::BuildLifeBar(root, LifeBarHeight);
}

void PlayerTemplates::Register() {
    engine::TemplateRegistry::Register(ResourcesManager::PlayersFolder, "LocalPlayer", [](engine::SceneObject& root) {
        BuildPlayer<LocalPlayer>(root);
        // LocalPlayer looks for this component in Awake and skips its camera steps when there is
        // none.
        root.AddComponent<CameraLink>();
    });
    engine::TemplateRegistry::Register(ResourcesManager::PlayersFolder, "RemotePlayer",
                                       [](engine::SceneObject& root) { BuildPlayer<RemotePlayer>(root); });
}
