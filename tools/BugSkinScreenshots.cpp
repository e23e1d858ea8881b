// Renders the seven bug skins side by side offscreen at 1280x720, each with its life bar.
//   bug_skin_screenshots <output file>
#include "battle/BattleSortingLayers.h"
#include "battle/view/BugArt.h"
#include "battle/view/BugBodySkin.h"
#include "battle/view/BugLegsAnimation.h"
#include "battle/view/BugShadow.h"
#include "battle/view/Crosshair.h"
#include "battle/view/LifeBar.h"
#include "core/ResourcesManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Screenshot.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/TextMesh.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bug_skin_screenshots <output file>\n";
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Log::SetEchoToStderr(true);
    std::filesystem::path out = argv[1];
    if (out.has_parent_path()) {
        std::filesystem::create_directories(out.parent_path());
    }
    BattleSortingLayers::Define();
    BugArt::Register();
    engine::Scene& scene = engine::Scene::Current();
    engine::SceneObject* rig = scene.CreateObject("MainCamera");
    rig->GetTransform().SetPosition({0.0F, 0.0F, -1.0F});
    rig->AddComponent<engine::Camera>()->SetOrthographicSize(6.0F);

    engine::SpritePainter floor(256, 256);
    floor.FillNoise(engine::Color::Rgb(58, 54, 46), engine::Color::Rgb(74, 68, 56), 40.0F, 3);
    floor.Speckle(engine::Color{0.0F, 0.0F, 0.0F, 0.18F}, 90, 1.0F, 3.0F, 5);
    auto* ground = scene.CreateObject("Floor")->AddComponent<engine::SpriteRenderer>();
    ground->SetSprite(engine::SpriteRegistry::Shared().Register("Bugs/preview_floor", floor.ToSurface()));
    ground->SetDrawMode(engine::SpriteDrawMode::Tiled);
    ground->SetTileSize({256.0F / BugArt::PixelsPerUnit, 256.0F / BugArt::PixelsPerUnit});
    ground->SetSize({24.0F, 14.0F});
    ground->SetSortingLayerName(BattleSortingLayers::Floor);

    const std::array<int, 7> health{100, 60, 85, 40, 100, 25, 120};
    const std::array<int, 7> maximum{100, 90, 100, 80, 100, 100, 120};
    const std::array<float, 7> walk{-35.0F, 30.0F, -25.0F, 40.0F, -45.0F, 28.0F, -30.0F};
    // Top row: facing up with the life bar and the name. Bottom row: the same bugs on the move,
    // the head ahead of the lagging body, the weapon aiming at the crosshair marker.
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 7; ++i) {
            auto type = static_cast<BodyType>(i);
            const engine::Template* t =
                engine::TemplateRegistry::Find(ResourcesManager::BodiesFolder, BugArt::SkinTemplateName(type));
            engine::Vector3 at{-8.1F + 2.7F * static_cast<float>(i), row == 0 ? 1.9F : -3.4F, 0.0F};
            engine::SceneObject* player = scene.CreateObject("Player");
            player->GetTransform().SetPosition(at);
            auto* skin = t->Instantiate(player, at)->GetComponent<BugBodySkin>();
            skin->Activate();
            skin->legsAnimation->Pose(0.13 * i + 0.4 * row);
            float turn = row == 0 ? (i % 2 == 0 ? 1.0F : -1.0F) * 8.0F : walk[i];
            skin->head->SetLocalRotation(engine::Quaternion::AngleZ(turn));
            skin->body->SetLocalRotation(engine::Quaternion::AngleZ(row == 0 ? turn * 0.4F : turn * 0.6F));
            skin->shadow->LateUpdate();
            if (row == 1) {
                skin->weapon->SetLocalRotation(engine::Quaternion::AngleZ(turn * 1.3F));
                skin->crosshair->GetSceneObject().GetTransform().SetLocalPosition({0.0F, 1.45F, 0.0F});
                skin->crosshair->GetSceneObject().SetActive(true);
                continue;
            }
            float top = type == BodyType::Terminator ? 1.75F : 1.25F;
            BugArt::BuildLifeBar(*player, top)->SetProgress(health[i], maximum[i]);
            engine::SceneObject* label = scene.CreateObject("Name", player);
            label->GetTransform().SetLocalPosition({0.0F, -1.65F, 0.0F});
            auto* text = label->AddComponent<engine::TextMesh>();
            text->SetText(std::string(JsonEnum<BodyType>::Names[static_cast<std::size_t>(i)].name));
            text->SetCharacterSize(0.38F);
            text->SetBold(true);
            text->SetColor(type == BodyType::Terminator ? engine::Color::Rgb(255, 214, 96) : engine::Color::White());
            text->SetSortingLayerName(BattleSortingLayers::Overlay);
        }
    }
    bool ok = engine::Screenshot::Save(scene, out, 1280, 720);
    scene.Clear();
    return ok ? 0 : 1;
}
