// Cost of the world pass (culling, sorting, drawing) with a few hundred sprites, and its heap
// allocations per frame. `--demo-png FILE` writes a 1280x720 picture of a small demo world instead.
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/UiRenderer.h"
#include "engine/world/Camera.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/SceneRenderer.h"
#include "engine/world/SortingLayers.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/TextMesh.h"
#include "tests/support/AllocationHook.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

using engine::Color;
using engine::SpriteRenderer;
using engine::Vector2;

// Painted and registered on the first call only; later calls return the same pointer, so painting
// costs nothing once a world has been built. The other sprite functions below work the same way.
const engine::Sprite* GroundSprite() {
    static const engine::Sprite* sprite = [] {
        engine::SpritePainter painter(256, 256);
        painter.FillNoise(Color::Rgb(52, 70, 38), Color::Rgb(84, 104, 56), 64, 11);
        painter.Speckle(Color::Rgb(40, 52, 30, 200), 90, 1.0F, 3.0F, 12);
        painter.Speckle(Color::Rgb(120, 130, 90, 160), 40, 0.8F, 2.0F, 13);
        return engine::SpriteRegistry::Shared().Register("bench/ground", painter.ToSurface());
    }();
    return sprite;
}

const engine::Sprite* DivisionSprite() {
    static const engine::Sprite* sprite = [] {
        // The canvas is 33 wide but the rectangle covers 30, which leaves three unpainted columns.
        // When the sprite is tiled they become the gaps between the divisions of a life bar.
        engine::SpritePainter painter(33, 12);
        painter.FillRoundedRect(0, 0, 30, 12, 2, Color::White());
        return engine::SpriteRegistry::Shared().Register("bench/division", painter.ToSurface());
    }();
    return sprite;
}

const engine::Sprite* RockSprite() {
    static const engine::Sprite* sprite = [] {
        engine::SpritePainter painter(96, 96);
        const Vector2 outline[] = {{10, 50}, {30, 12}, {70, 8}, {88, 40}, {76, 84}, {34, 90}};
        painter.FillPolygon(outline, 6, Color::Rgb(120, 112, 100));
        return engine::SpriteRegistry::Shared().Register("bench/rock", painter.ToSurface());
    }();
    return sprite;
}

// Scatters indices over -span/2 up to, but not including, span/2 without a random generator, so
// every run builds the same world. For i = 1, modulo 101 and span 30, 7919 % 101 is 41 and the
// result is about -2.8. i must not be negative, or the remainder falls below the range, and it
// must stay small enough for i * 7919 to fit an int.
float Spread(int i, int modulo, float span) {
    return (static_cast<float>((i * 7919) % modulo) / static_cast<float>(modulo) - 0.5F) * span;
}

// Ground, `bugs` rotated bugs with life bars, rocks, a laser and name labels, seen by a camera at
// the origin (32 x 18 units at 16:9).
void BuildWorld(engine::Scene& scene, int bugs, Vector2 area) {
    // The layer names set on the renderers below all come from this list, so a renamed layer has
    // to change in both places.
    engine::SortingLayers::Define({"Floor", "Zones", "Shadows", "Bugs", "Effects", "Overlay"});
    scene.CreateObject("Camera")->AddComponent<engine::Camera>();
    auto* ground = scene.CreateObject("Ground")->AddComponent<SpriteRenderer>();
    ground->SetSprite(GroundSprite());
    ground->SetDrawMode(engine::SpriteDrawMode::Tiled);
    // Larger than the camera's view on both axes, so no edge of the ground shows; with 4 x 4 tiles
    // it takes 10 x 6 of them.
    ground->SetSize({40, 24});
    ground->SetTileSize({4, 4});
    ground->SetSortingLayerName("Floor");
    for (int i = 0; i < 6; ++i) {
        engine::SceneObject* rock = scene.CreateObject("Rock");
        // x and y use different offsets and moduli, so the rocks do not line up along a diagonal.
        rock->GetTransform().SetPosition(Vector2{Spread(i + 3, 97, area.x), Spread(i + 11, 89, area.y)});
        rock->GetTransform().SetRotation(engine::Quaternion::AngleZ(static_cast<float>(i) * 53.0F));
        auto* sprite = rock->AddComponent<SpriteRenderer>();
        sprite->SetSprite(RockSprite());
        sprite->SetSize({2.2F, 2.2F});
        sprite->SetSortingLayerName("Zones");
    }
    const Color tints[] = {Color::Rgb(230, 90, 70), Color::Rgb(90, 170, 240), Color::Rgb(240, 200, 80),
                           Color::Rgb(170, 110, 230)};
    for (int i = 0; i < bugs; ++i) {
        engine::SceneObject* bug = scene.CreateObject("Bug");
        bug->GetTransform().SetPosition(Vector2{Spread(i, 101, area.x), Spread(i + 50, 103, area.y)});
        // Only the body is rotated. The life bar and label are children of the bug itself and stay
        // level whatever way the body points.
        engine::SceneObject* body = scene.CreateObject("Body", bug);
        body->GetTransform().SetRotation(engine::Quaternion::AngleZ(static_cast<float>(i) * 37.0F));
        auto* shadow = scene.CreateObject("Shadow", body)->AddComponent<SpriteRenderer>();
        // The offset is local to the rotated body, so the shadow's direction turns with it.
        shadow->GetTransform().SetLocalPosition({0.1F, -0.1F});
        shadow->SetSprite(engine::SpriteRegistry::Shared().Find(engine::SpriteRegistry::Bug));
        shadow->SetColor({0, 0, 0, 0.3F});
        shadow->SetSize({1.6F, 1.6F});
        shadow->SetSortingLayerName("Shadows");
        auto* sprite = body->AddComponent<SpriteRenderer>();
        sprite->SetSprite(engine::SpriteRegistry::Shared().Find(engine::SpriteRegistry::Bug));
        sprite->SetColor(tints[i % 4]);
        sprite->SetSize({1.6F, 1.6F});
        sprite->SetSortingLayerName("Bugs");
        engine::SceneObject* bar = scene.CreateObject("LifeBar", bug);
        // The pivot below is at the left edge, so starting at -0.66, half of the 1.32 width,
        // centres the bar over the bug.
        bar->GetTransform().SetLocalPosition({-0.66F, 1.1F});
        auto* back = bar->AddComponent<SpriteRenderer>();
        back->SetSprite(DivisionSprite());
        back->SetColor({0, 0, 0, 0.5F});
        back->SetDrawMode(engine::SpriteDrawMode::Tiled);
        back->SetPivot({0, 0.5F});
        back->SetSize({1.32F, 0.14F});
        // 1.32 / 0.33 gives exactly four divisions across the full bar.
        back->SetTileSize({0.33F, 0.14F});
        back->SetSortingLayerName("Overlay");
        auto* fill = scene.CreateObject("Fill", bar)->AddComponent<SpriteRenderer>();
        fill->SetSprite(DivisionSprite());
        fill->SetColor(Color::Rgb(136, 223, 32));
        fill->SetDrawMode(engine::SpriteDrawMode::Tiled);
        fill->SetPivot({0, 0.5F});
        // Life runs from 3/10 to 10/10 over eight bugs: i = 0 is 0.396 wide, i = 7 the full 1.32.
        // The left pivot makes the bar shrink from its right end only, keeping its divisions
        // aligned with those behind.
        fill->SetSize({1.32F * static_cast<float>(3 + i % 8) / 10.0F, 0.14F});
        fill->SetTileSize({0.33F, 0.14F});
        fill->SetSortingLayerName("Overlay");
        // Both parts of the bar share the Overlay layer, so this order is what places the fill
        // over its background.
        fill->SetSortingOrder(1);
        if (i < 4) {
            auto* label = scene.CreateObject("Name", bug)->AddComponent<engine::TextMesh>();
            label->GetTransform().SetLocalPosition({0, -1.1F});
            label->SetText("Bug " + std::to_string(i + 1));
            label->SetCharacterSize(0.45F);
            label->SetSortingLayerName("Overlay");
        }
        // One laser is enough to bring a line renderer into the pass; as a child of the body it
        // points along the body's own up axis.
        if (i == 0) {
            auto* laser = scene.CreateObject("Laser", body)->AddComponent<engine::LineRenderer>();
            laser->SetPositions({{0, 0.8F, 0}, {0, 7, 0}});
            laser->SetWidth(0.06F);
            laser->SetColor({1, 0.2F, 0.2F, 0.8F});
            laser->SetSortingLayerName("Effects");
        }
    }
}

// Owns the scene together with its contents. The member is constructed before the constructor
// body, so log echo is switched off after the scene exists but before any object is added.
struct Demo {
    engine::Scene scene;
    explicit Demo(int bugs, Vector2 area) {
        engine::Log::SetEchoToStderr(false);
        BuildWorld(scene, bugs, area);
    }
};

// Shared body of both world pass benchmarks. The benchmark's argument is the number of bugs, and
// the caller owns the renderer, which has to live through the whole run.
void RunFrames(benchmark::State& state, engine::Renderer& renderer) {
    Demo demo(static_cast<int>(state.range(0)), {30, 16});
    // Five untimed frames let buffers that grow on first use do so before the allocation count is
    // read.
    for (int i = 0; i < 5; ++i) {
        engine::SceneRenderer::Render(demo.scene, renderer);
    }
    long long before = AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        engine::SceneRenderer::Render(demo.scene, renderer);
        ++frames;
    }
    // The division relies on at least one timed frame having run.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(frames));
}

// Same world and same picture size as WorldPassOffscreen, so the two timings differ only by what
// the renderer does.
void WorldPassNull(benchmark::State& state) {
    engine::NullRenderer renderer(1280, 720);
    RunFrames(state, renderer);
}

void WorldPassOffscreen(benchmark::State& state) {
    engine::OffscreenRenderer renderer(1280, 720);
    RunFrames(state, renderer);
}

// Bugs with a shadow, a body and a two-part life bar each: four sprite renderers per bug.
BENCHMARK(WorldPassNull)->Arg(75)->Unit(benchmark::kMicrosecond);
// 75 bugs make 300 sprite renderers; the ground and six rocks bring the total to 307, besides four
// labels and a laser.
BENCHMARK(WorldPassOffscreen)->Arg(75)->Unit(benchmark::kMicrosecond);

// Draws a single frame of nine bugs in a smaller area and returns a process exit code: 0 when the
// picture was saved, 1 when it was not.
int WriteDemo(const char* file) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Demo demo(9, {26, 13});
    engine::OffscreenRenderer renderer(1280, 720);
    engine::SceneRenderer::Render(demo.scene, renderer);
    return renderer.SavePng(file) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a driver already set in the environment. It is set before either
    // path creates a renderer.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The flag counts only as the first of exactly two arguments; any other command line goes to
    // the benchmark library.
    if (argc == 3 && std::strcmp(argv[1], "--demo-png") == 0) {
        return WriteDemo(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
