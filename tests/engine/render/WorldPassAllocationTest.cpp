// The world pass in a steady state allocates nothing: counted by a global operator new.
#include "RenderTestEnvironment.h"
#include "WorldTestScene.h"

#include "engine/Time.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/SceneRenderer.h"
#include "engine/world/TextMesh.h"
#include "engine/world/WorldGizmos.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Mixes the draw paths: 60 rotated sprites in a 12 by 5 grid over five sorting orders, every third
// one tiled, plus a text and a line. A tiled sprite needs five tiles, as 1.386 / 0.33 = 4.2.
void Populate(rendertest::WorldScene& world) {
    for (int i = 0; i < 60; ++i) {
        engine::SpriteRenderer* sprite =
            world.Quad("sprite", {static_cast<float>(i % 12) * 2 - 12, static_cast<float>(i / 12) * 2 - 5}, {1, 1},
                       engine::Color::White());
        sprite->GetTransform().SetRotation(engine::Quaternion::AngleZ(static_cast<float>(i) * 7.0F));
        sprite->SetSortingOrder(i % 5);
        if (i % 3 == 0) {
            sprite->SetDrawMode(engine::SpriteDrawMode::Tiled);
            sprite->SetSize({1.386F, 0.2F});
            sprite->SetTileSize({0.33F, 0.2F});
        }
    }
    auto* label = world.scene.CreateObject("label")->AddComponent<engine::TextMesh>();
    label->SetText("Player 1");
    auto* line = world.scene.CreateObject("line")->AddComponent<engine::LineRenderer>();
    line->SetPositions({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}});
}

// Returns only the difference of a running total, so allocations made before the call do not
// count. Starting a new time frame on each pass starts the gizmo lists again, otherwise they would
// grow with each frame.
long long AllocationsOver(rendertest::WorldScene& world, engine::Renderer& renderer, int frames) {
    long long before = AllocationCount();
    for (int i = 0; i < frames; ++i) {
        engine::Time::BeginFrame();
        engine::WorldGizmos::Line({0, 0}, {1, 1}, engine::Color::White());
        engine::WorldGizmos::Circle({0, 0}, 1, engine::Color::White());
        // The camera moves, so culling changes what is drawn.
        world.cameraObject->GetTransform().SetPosition({static_cast<float>(i % 7) - 3.0F, 0});
        engine::SceneRenderer::Render(world.scene, renderer);
    }
    return AllocationCount() - before;
}

TEST(WorldPassAllocationTest, SteadyFramesAllocateNothing) {
    rendertest::WorldScene world;
    Populate(world);
    engine::NullRenderer null(1280, 720);
    engine::OffscreenRenderer offscreen(320, 180);
    // Warm-up: buffers grow, textures and text are made once.
    AllocationsOver(world, null, 10);
    // Each renderer gets its own warm-up. Ten frames go through all seven camera positions, so the
    // measured frames show views that were already drawn once.
    AllocationsOver(world, offscreen, 10);
    EXPECT_EQ(AllocationsOver(world, null, 30), 0);
    EXPECT_EQ(AllocationsOver(world, offscreen, 30), 0);
    // Gizmos are kept outside the scene and would otherwise outlive this test.
    engine::WorldGizmos::Clear();
}

} // namespace
