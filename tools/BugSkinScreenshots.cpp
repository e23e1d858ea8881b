// Renders the seven bug skins side by side offscreen at 1280x720, each with its weapon and life
// bar; with a second file, also the player effects, a firing laser and a floating number.
//   bug_skin_screenshots <skins file> [<effects file>]
#include "battle/BattleLayers.h"
#include "battle/BattleSortingLayers.h"
#include "battle/view/BugArt.h"
#include "battle/view/BugBodySkin.h"
#include "battle/view/BugLegsAnimation.h"
#include "battle/view/BugShadow.h"
#include "battle/view/Crosshair.h"
#include "battle/view/LifeBar.h"
#include "battle/view/PlayerEffects.h"
#include "core/ResourcesManager.h"
#include "core/tools/KestuPoolManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Screenshot.h"
#include "engine/world/Camera.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/TextMesh.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

namespace {

// The weapon each skin carries in the pictures.
constexpr std::array<const char*, 7> Weapons{"machinegun", "rocket",     "acidgun", "flamethrower",
                                             "sniper",     "rocketgrad", "turel"};

// One clock shared by Step and the engine's time source. As a static local, it stays alive for as
// long as the engine may refer to it during main.
engine::ManualClock& Clock() {
    static engine::ManualClock clock;
    return clock;
}

// Runs the scene in frames of at most 0.05 s: 0.12 s becomes 0.05, 0.05 and 0.02. The small
// threshold keeps a rounding remainder from adding a nearly empty frame. The clock has to advance
// before BeginFrame, which takes the new time for that frame.
void Step(engine::Scene& scene, float seconds) {
    for (float left = seconds; left > 1e-4F; left -= 0.05F) {
        Clock().Advance(std::min(left, 0.05F));
        engine::Time::BeginFrame();
        scene.Frame();
    }
}

// Called once for each picture, because main clears the scene, camera and pool included, after
// saving.
void Stage(engine::Scene& scene) {
    engine::SceneObject* rig = scene.CreateObject("MainCamera");
    rig->GetTransform().SetPosition({0.0F, 0.0F, -1.0F});
    rig->AddComponent<engine::Camera>()->SetOrthographicSize(6.0F);
    engine::SpritePainter floor(256, 256);
    floor.FillNoise(engine::Color::Rgb(58, 54, 46), engine::Color::Rgb(74, 68, 56), 40.0F, 3);
    floor.Speckle(engine::Color{0.0F, 0.0F, 0.0F, 0.18F}, 90, 1.0F, 3.0F, 5);
    auto* ground = scene.CreateObject("Floor")->AddComponent<engine::SpriteRenderer>();
    ground->SetSprite(engine::SpriteRegistry::Shared().Register("Bugs/preview_floor", floor.ToSurface()));
    ground->SetDrawMode(engine::SpriteDrawMode::Tiled);
    // Converts the 256 pixels of the painted tile to world units, so the floor is drawn at the
    // same pixel density as the bugs.
    ground->SetTileSize({256.0F / BugArt::PixelsPerUnit, 256.0F / BugArt::PixelsPerUnit});
    ground->SetSize({24.0F, 14.0F});
    ground->SetSortingLayerName(BattleSortingLayers::Floor);
    // Points the main pool at this scene's new object; the one from a previous picture went away
    // when the scene was cleared.
    KestuPoolManager::SetMain(scene.CreateObject("Pool")->AddComponent<KestuPoolManager>());
}

// Builds a bare player object with the skin as its child, so callers reach the player through the
// skin's parent. BugArt::Register has to run first, since both the skin template and the weapon
// sprite are looked up by name.
BugBodySkin* Bug(engine::Scene& scene, BodyType type, engine::Vector3 at, const char* weapon) {
    const engine::Template* t =
        engine::TemplateRegistry::Find(ResourcesManager::BodiesFolder, BugArt::SkinTemplateName(type));
    engine::SceneObject* player = scene.CreateObject("Player");
    player->GetTransform().SetPosition(at);
    auto* skin = t->Instantiate(player, at)->GetComponent<BugBodySkin>();
    skin->Activate();
    // Attached under the skin's weapon part, so the gun turns with every rotation given to that
    // part.
    engine::SceneObject* gun = scene.CreateObject("Gun", &skin->weapon->Owner());
    auto* sprite = gun->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(BugArt::Find(std::string("weapon_") + weapon));
    sprite->SetSize({BugArt::WeaponUnits, BugArt::WeaponUnits});
    sprite->SetSortingLayerName(BattleSortingLayers::Bugs);
    sprite->SetSortingOrder(5);
    return skin;
}

// The height is relative to the parent, so the text moves with the bug or caption mark it belongs
// to.
void Label(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, float y, engine::Color color) {
    engine::SceneObject* label = scene.CreateObject("Name", &parent);
    label->GetTransform().SetLocalPosition({0.0F, y, 0.0F});
    auto* text = label->AddComponent<engine::TextMesh>();
    text->SetText(name);
    text->SetCharacterSize(0.38F);
    text->SetBold(true);
    text->SetColor(color);
    text->SetSortingLayerName(BattleSortingLayers::Overlay);
}

// The laser on, as while firing, ending `length` ahead of the muzzle.
void Fire(BugBodySkin& skin, const char* weapon, float length) {
    // For a muzzle at 0.5 and a length of 1.1, the crosshair goes to 1.6, while the laser starts
    // at 0.5 and ends 1.1 further on, at the same spot. Only the second point of the line is set
    // here.
    float muzzle = BugArt::WeaponMuzzle(weapon);
    Crosshair& crosshair = *skin.crosshair;
    crosshair.GetSceneObject().SetActive(true);
    crosshair.GetTransform().SetLocalPosition({0.0F, muzzle + length, 0.0F});
    crosshair.laser->GetSceneObject().SetActive(true);
    crosshair.laser->GetTransform().SetLocalPosition({0.0F, muzzle, 0.0F});
    crosshair.laser->SetPosition(1, {0.0F, length, 0.0F});
}

void Skins(engine::Scene& scene) {
    Stage(scene);
    // These arrays and the weapon list are indexed by the numeric value of BodyType, so a
    // reordered enum would give bugs each other's values.
    const std::array<int, 7> health{100, 60, 85, 40, 100, 25, 120};
    const std::array<int, 7> maximum{100, 90, 100, 80, 100, 100, 120};
    const std::array<float, 7> walk{-35.0F, 30.0F, -25.0F, 40.0F, -45.0F, 28.0F, -30.0F};
    // Top row: facing up with the life bar and the name. Bottom row: the same bugs on the move,
    // the head ahead of the lagging body, the weapon firing its laser.
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 7; ++i) {
            auto type = static_cast<BodyType>(i);
            // Seven bugs 2.7 apart run from -8.1 to 8.1, which centres the row, with the fourth
            // bug at 0.
            engine::Vector3 at{-8.1F + 2.7F * static_cast<float>(i), row == 0 ? 1.9F : -3.4F, 0.0F};
            BugBodySkin* skin = Bug(scene, type, at, Weapons[static_cast<std::size_t>(i)]);
            // Gives the bugs different moments of the walk cycle: the third bug of the bottom row
            // gets 0.13 * 2 + 0.4 = 0.66. Otherwise all legs would stand alike.
            skin->legsAnimation->Pose(0.13 * i + 0.4 * row);
            // The top row turns by 8 degrees to alternating sides; the bottom row takes its larger
            // angles from the table.
            float turn = row == 0 ? (i % 2 == 0 ? 1.0F : -1.0F) * 8.0F : walk[static_cast<std::size_t>(i)];
            skin->head->SetLocalRotation(engine::Quaternion::AngleZ(turn));
            // The body turns less than the head and, in the bottom row, the weapon more: a head at
            // -35 degrees gives a body at -21 and a weapon at -45.5.
            skin->body->SetLocalRotation(engine::Quaternion::AngleZ(row == 0 ? turn * 0.4F : turn * 0.6F));
            // No frames are stepped in this picture, so the shadow is updated by hand, after the
            // rotations it has to follow.
            skin->shadow->LateUpdate();
            engine::SceneObject& player = *skin->GetSceneObject().Parent();
            if (row == 1) {
                skin->weapon->SetLocalRotation(engine::Quaternion::AngleZ(turn * 1.3F));
                Fire(*skin, Weapons[static_cast<std::size_t>(i)], 1.1F);
                // The bottom row gets no life bar or name.
                continue;
            }
            // The Terminator's bar is raised by half a unit over the others.
            float top = type == BodyType::Terminator ? 1.75F : 1.25F;
            LifeBar* bar = BugArt::BuildLifeBar(player, top);
            // As if already shown: no floating number in this picture.
            bar->lastValue = static_cast<float>(health[static_cast<std::size_t>(i)]);
            bar->SetProgress(health[static_cast<std::size_t>(i)], maximum[static_cast<std::size_t>(i)]);
            // The name table is read by position, so its entries must stand in the order of the
            // enum values.
            Label(scene, player, std::string(JsonEnum<BodyType>::Names[static_cast<std::size_t>(i)].name), -1.65F,
                  type == BodyType::Terminator ? engine::Color::Rgb(255, 214, 96) : engine::Color::White());
        }
    }
}

void Effects(engine::Scene& scene) {
    Stage(scene);
    // The corpse splat a moment after a death, where the bug was.
    PlayerEffects::Show(PlayerEffects::Kind::Corpse, {-7.5F, 2.0F}, engine::Quaternion::AngleZ(20.0F));
    // Steps advance everything already in the scene, so what is shown earlier is older in the
    // picture: the corpse has 0.9 s behind it at the end, the upgrade and respawn effects 0.6 s
    // and the hit's number 0.35 s. A changed step shifts all that was placed before it.
    Step(scene, 0.3F);
    // A Terminator mid-way through its upgrade burst.
    Bug(scene, BodyType::Terminator, {-2.5F, 2.0F, 0.0F}, "turel");
    PlayerEffects::Show(PlayerEffects::Kind::TypeUpgrade, {-2.5F, 2.0F}, engine::Quaternion::Identity());
    // A bug that has just come back.
    Bug(scene, BodyType::Training, {2.5F, 2.0F, 0.0F}, "machinegun");
    PlayerEffects::Show(PlayerEffects::Kind::Respawn, {2.5F, 2.0F}, engine::Quaternion::Identity());
    Step(scene, 0.25F);
    // A bug hit for 25: its bar drops a division and a half and the number rises over it.
    BugBodySkin* hit = Bug(scene, BodyType::Infected, {7.5F, 2.0F, 0.0F}, "acidgun");
    LifeBar* bar = BugArt::BuildLifeBar(*hit->GetSceneObject().Parent(), 1.25F);
    // Gives the bar a full starting value, so that the next call counts as a loss of 25.
    bar->SetProgress(100, 100);
    bar->SetProgress(75, 100);
    Step(scene, 0.3F);
    // A Stalker's laser stopping at a crate; the marker sits where it hits.
    engine::SceneObject* crate = scene.CreateObject("Crate");
    // The layer and collider make the crate something the laser can hit; the sprite alone would
    // not stop it.
    crate->SetLayer(BattleLayers::Obstacles);
    crate->GetTransform().SetPosition({0.5F, -3.2F, 0.0F});
    // With a width of 1.2 around x = 0.5, the near side lies at -0.1, which is 4.9 units from the
    // sniper at -5.
    crate->AddComponent<engine::BoxCollider2D>()->SetSize({1.2F, 1.2F});
    auto* box = crate->AddComponent<engine::SpriteRenderer>();
    // The life bar's back serves as a plain shape, tinted brown and stretched to the size of the
    // collider.
    box->SetSprite(BugArt::Find("lifebar_back"));
    box->SetSize({1.2F, 1.2F});
    box->SetColor(engine::Color::Rgb(150, 110, 70));
    box->SetSortingLayerName(BattleSortingLayers::Obstacles);
    BugBodySkin* sniper = Bug(scene, BodyType::Stalker, {-5.0F, -3.2F, 0.0F}, "sniper");
    sniper->SetControlsType(PlayerControlsType::Gamepad);
    sniper->SetWeaponRotation(engine::Vector2{1.0F, 0.0F}, 0.0F);
    // The head looks about 11 degrees above the weapon's line, and the body then copies the head's
    // rotation.
    sniper->SetHeadRotation({1.0F, 0.2F}, 0.0F);
    sniper->body->SetRotation(sniper->head->Rotation());
    // The length of 1 is only a starting value: the fields set next and the step after them let
    // the crosshair find the real end.
    Fire(*sniper, "sniper", 1.0F);
    sniper->crosshair->isLaserActive = true;
    // Longer than the 4.9 units to the crate, so the crate and not the range ends the beam.
    sniper->crosshair->armoryInitialDistance = 8.0F;
    sniper->crosshair->armoryBulletStartPosition = BugArt::WeaponMuzzle("sniper");
    Step(scene, 0.05F);
    engine::SceneObject* captions = scene.CreateObject("Captions");
    const std::array<std::pair<const char*, engine::Vector2>, 5> names{{{"corpse", {-7.5F, 0.2F}},
                                                                        {"type upgrade", {-2.5F, 0.2F}},
                                                                        {"respawn", {2.5F, 0.2F}},
                                                                        {"hit for 25", {7.5F, 0.2F}},
                                                                        {"laser on a crate", {-2.0F, -5.2F}}}};
    for (const auto& [name, at] : names) {
        engine::SceneObject* mark = scene.CreateObject("Caption", captions);
        mark->GetTransform().SetPosition({at.x, at.y, 0.0F});
        // Height 0 puts the text right on its mark, which already holds the caption's position.
        Label(scene, *mark, name, 0.0F, engine::Color::White());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bug_skin_screenshots <skins file> [<effects file>]\n";
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Log::SetEchoToStderr(true);
    // The manual clock is installed before the reset so that engine time starts from it and
    // pictures do not depend on how fast the tool runs.
    engine::Time::SetSource(&Clock());
    engine::Time::Reset();
    BattleSortingLayers::Define();
    BugArt::Register();
    engine::Scene& scene = engine::Scene::Current();
    BattleLayers::InstallCollisionMatrix(scene.Physics());
    bool ok = true;
    // The first file gets the skins and the second the effects; further arguments are ignored.
    for (int i = 1; i < argc && i < 3; ++i) {
        std::filesystem::path out = argv[i];
        // A bare file name has no parent folder to create.
        if (out.has_parent_path()) {
            std::filesystem::create_directories(out.parent_path());
        }
        (i == 1 ? Skins : Effects)(scene);
        // Saves first and combines afterwards, so a failed skins picture still shows in the exit
        // code after a good effects picture.
        ok = engine::Screenshot::Save(scene, out, 1280, 720) && ok;
        scene.Clear();
        // Runs one frame on the emptied scene before the next picture is staged.
        Step(scene, 0.05F);
    }
    // Detaches the engine from the local clock before the program ends and destroys it.
    engine::Time::SetSource(nullptr);
    return ok ? 0 : 1;
}
