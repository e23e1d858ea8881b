/*
 * Checks how a scene's world objects reach the screen through its camera. The fixtures render one
 * small scene into a counting renderer for the number of draws, a recording one for their exact
 * geometry and order, or an offscreen one for the pixels. The camera shows 18 world units of
 * height by default, so the expected numbers follow from the renderer's height: 60 pixels per unit
 * at 1080, 20 at 360. Sorting layers, gizmos, the clear colour and the input screen size are
 * reached through static calls, so tests set what they depend on.
 */
#include "RenderTestEnvironment.h"
#include "WorldTestScene.h"

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Screenshot.h"
#include "engine/ui/UiRenderer.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/SceneRenderer.h"
#include "engine/world/SortingLayers.h"
#include "engine/world/TextMesh.h"
#include "engine/world/WorldGizmos.h"
#include "engine/world/WorldPass.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::SpriteDrawMode;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;

constexpr Color kRed{1.0F, 0.0F, 0.0F, 1.0F};
constexpr Color kGreen{0.0F, 1.0F, 0.0F, 1.0F};
constexpr Color kBlue{0.0F, 0.0F, 1.0F, 1.0F};
constexpr Color kBlack{0.0F, 0.0F, 0.0F, 1.0F};

// The unnamed namespace keeps this helper private to the file, so equal names in other test
// sources do not clash at link time.
bool Near(float a, float b, float tolerance = 0.03F) { return std::abs(a - b) <= tolerance; }
bool Is(Color actual, Color expected) {
    return Near(actual.r, expected.r) && Near(actual.g, expected.g) && Near(actual.b, expected.b);
}

class WorldRenderTest : public ::testing::Test {
protected:
    WorldRenderTest() {
        // Both settings are static: gizmos or a clear colour left by an earlier test would
        // otherwise show up in this one's counts and pixels.
        engine::UiRenderer::SetClearColor(kBlack);
        engine::WorldGizmos::Clear();
    }

    // Draws a new frame on each call. The reference points into the counter, so the tests read the
    // number they need at once.
    const engine::NullRenderer::DrawCounts& CountFrame() {
        engine::SceneRenderer::Render(world.scene, counter);
        return counter.Counts();
    }
    // The list belongs to the recorder and is good for the frame just recorded. A CountFrame in
    // between does not touch it, because that draws into the other renderer.
    const std::vector<engine::SpriteDraw>& RecordFrame() {
        engine::SceneRenderer::Render(world.scene, recorder);
        return recorder.sprites;
    }

    rendertest::WorldScene world;
    // 1080 pixels over 18 units make 60 pixels per unit, the scale behind the sizes expected in
    // the tests below.
    engine::NullRenderer counter{1920, 1080};
    rendertest::RecordingRenderer recorder;
};

TEST_F(WorldRenderTest, CameraMapsTheViewOntoTheScreen) {
    struct Case {
        Vector2 camera;
        Vector2 screenSize;
        Vector2 world;
        Vector2 screen;
    };
    // The last row in numbers: the point is one unit right of the camera and one above it, so x =
    // 960 + 60 = 1020 and y = 540 - 60 = 480.
    const Case cases[] = {
        {{0, 0}, {1920, 1080}, {0, 0}, {960, 540}},
        {{0, 0}, {1920, 1080}, {16, 9}, {1920, 0}}, // 16:9 shows 32 x 18 units
        {{0, 0}, {1920, 1080}, {-16, -9}, {0, 1080}},
        {{0, 0}, {1440, 1080}, {12, 9}, {1440, 0}},    // 4:3 shows 24 x 18 units
        {{0, 0}, {1280, 720}, {16, 0}, {1280, 360}},   // the height alone sets the scale
        {{5, -3}, {1920, 1080}, {5, -3}, {960, 540}},  // the camera's position is the centre
        {{5, -3}, {1920, 1080}, {6, -2}, {1020, 480}}, // 60 pixels per unit, y up in the world
    };
    for (const Case& c : cases) {
        world.cameraObject->GetTransform().SetPosition(c.camera);
        Vector3 screen = world.camera->WorldToScreenPoint(c.world, c.screenSize);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-3F);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-3F);
        // The way back has to undo the projection, so each row tests both directions with the same
        // numbers.
        Vector3 back = world.camera->ScreenToWorldPoint(c.screen, c.screenSize);
        EXPECT_NEAR(back.x, c.world.x, 1e-4F);
        EXPECT_NEAR(back.y, c.world.y, 1e-4F);
    }
}

TEST_F(WorldRenderTest, ConversionsUseTheInputScreenAndKeepDepth) {
    // The overloads without a size argument take it from Input. That size is static, which is why
    // the test sets 1920x1080 again further down.
    engine::Input::SetScreenSize({1280, 720});
    world.cameraObject->GetTransform().SetPosition({2, 1, -1});
    // The orthographic size is half the visible height: 4 shows 8 units, and 720 / 8 = 90.
    world.camera->SetOrthographicSize(4.0F); // 90 pixels per unit at 720
    Vector3 screen = world.camera->WorldToScreenPoint({3, 1, 0});
    EXPECT_NEAR(screen.x, 640 + 90, 1e-3F);
    EXPECT_NEAR(screen.y, 360, 1e-3F);
    // The z of a screen point is the distance from the camera along z: 0 - (-1) = 1. Passing it
    // back in lets the inverse recover the world z of 0.
    EXPECT_NEAR(screen.z, 1.0F, 1e-6F);
    Vector3 back = world.camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, 3.0F, 1e-4F);
    EXPECT_NEAR(back.z, 0.0F, 1e-6F);
    engine::Input::SetScreenSize({1920, 1080});
    // A view of zero height has no scale, so the setter refuses it with an exception.
    EXPECT_THROW(world.camera->SetOrthographicSize(0.0F), std::invalid_argument);
}

TEST_F(WorldRenderTest, MainCameraIsTheFirstEnabledOneOfTheScene) {
    EXPECT_EQ(engine::Camera::MainOf(world.scene), world.camera);
    engine::SceneObject* second = world.scene.CreateObject("Second");
    auto* other = second->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::MainOf(world.scene), world.camera);
    // A disabled camera is passed over, and the next enabled one takes its place.
    world.camera->SetEnabled(false);
    EXPECT_EQ(engine::Camera::MainOf(world.scene), other);
    // Only the disabled camera is left now, so there is no main camera.
    world.scene.DestroyImmediate(second);
    EXPECT_EQ(engine::Camera::MainOf(world.scene), nullptr);
    // Without a camera the world draws nothing.
    world.Quad("q", {0, 0}, {1, 1}, kRed);
    EXPECT_EQ(CountFrame().sprites, 0);
}

TEST_F(WorldRenderTest, OnlyWhatReachesTheViewIsDrawn) {
    struct Case {
        Vector2 position;
        int drawn;
    };
    // The view reaches 16 units to the side and 9 up or down, and the quad half a unit beyond its
    // centre. At 16.4 its near edge is at 15.9 and still visible; at 16.6 it is at 16.1 and gone.
    const Case cases[] = {
        {{0, 0}, 1}, {{16.4F, 0}, 1}, {{16.6F, 0}, 0}, {{0, -9.4F}, 1}, {{0, -9.6F}, 0}, {{100, 100}, 0},
    };
    SpriteRenderer* quad = world.Quad("q", {0, 0}, {1, 1}, kRed);
    for (const Case& c : cases) {
        quad->GetTransform().SetPosition(c.position);
        EXPECT_EQ(CountFrame().sprites, c.drawn) << c.position.x << ", " << c.position.y;
    }
    // Following the camera brings it back.
    world.cameraObject->GetTransform().SetPosition({100, 100});
    // The quad was left at {100, 100} by the last case, so moving the camera there is enough to
    // see it.
    EXPECT_EQ(CountFrame().sprites, 1);

    auto* label = world.scene.CreateObject("label")->AddComponent<engine::TextMesh>();
    label->SetText("far");
    auto* line = world.scene.CreateObject("line")->AddComponent<engine::LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // The label and the line sit at the origin, far from the camera, so the culling must cover
    // these kinds of renderer as well.
    EXPECT_EQ(CountFrame().texts, 0);
    EXPECT_EQ(CountFrame().lines, 0);
    world.cameraObject->GetTransform().SetPosition({0, 0});
    EXPECT_EQ(CountFrame().texts, 1);
    // Three positions make two segments, and each is counted as a line.
    EXPECT_EQ(CountFrame().lines, 2);
}

TEST_F(WorldRenderTest, DisabledInactiveAndDestroyedRenderersDrawNothing) {
    SpriteRenderer* quad = world.Quad("q", {0, 0}, {1, 1}, kRed);
    quad->SetEnabled(false);
    EXPECT_EQ(CountFrame().sprites, 0);
    quad->SetEnabled(true);
    quad->GetSceneObject().SetActive(false);
    EXPECT_EQ(CountFrame().sprites, 0);
    quad->GetSceneObject().SetActive(true);
    EXPECT_EQ(CountFrame().sprites, 1);
    // Zero alpha leaves nothing to see, so the quad is skipped even though it is active, enabled
    // and in view.
    quad->SetColor({1, 0, 0, 0});
    EXPECT_EQ(CountFrame().sprites, 0);
    world.scene.DestroyImmediate(&quad->GetSceneObject());
    EXPECT_EQ(CountFrame().sprites, 0);
}

TEST_F(WorldRenderTest, RenderersOfAnotherSceneAreNotDrawn) {
    // Both scenes are alive at once; rendering the first must not pick up renderers that belong to
    // the second.
    rendertest::WorldScene other;
    other.Quad("q", {0, 0}, {1, 1}, kRed);
    EXPECT_EQ(CountFrame().sprites, 0);
}

TEST_F(WorldRenderTest, DrawsByLayerRankThenOrderThenCreation) {
    // The position in this list is the layer's rank. Default is not listed and still ranks before
    // the three.
    engine::SortingLayers::Define({"TestFloor", "TestBugs", "TestOverlay"});
    struct Made {
        const char* layer;
        int order;
        float tag; // the red channel names it
    };
    // The creation order differs from the expected one, and two entries share layer and order 5,
    // so creation order alone must settle 0.2 before 0.5.
    const Made made[] = {
        {"TestOverlay", 0, 0.1F}, {"TestBugs", 5, 0.2F}, {"TestBugs", -1, 0.3F},
        {"TestFloor", 9, 0.4F},   {"TestBugs", 5, 0.5F}, {"Default", 100, 0.6F},
    };
    for (const Made& m : made) {
        SpriteRenderer* quad = world.Quad("q", {0, 0}, {1, 1}, Color{m.tag, 0, 0, 1});
        quad->SetSortingLayerName(m.layer);
        quad->SetSortingOrder(m.order);
    }
    auto order = [&] {
        std::vector<float> tags;
        for (const engine::SpriteDraw& draw : RecordFrame()) {
            // The tag passes through to the draw unchanged, so the lists can be compared for exact
            // equality.
            tags.push_back(draw.color.r);
        }
        return tags;
    };
    // Default comes first in spite of its order of 100: the layer decides before the order does.
    // Next are the floor, the bugs from -1 to 5, and the overlay.
    EXPECT_EQ(order(), (std::vector<float>{0.6F, 0.4F, 0.3F, 0.2F, 0.5F, 0.1F}));
    // Another order of the same layers reorders renderers made before it.
    engine::SortingLayers::Define({"TestOverlay", "TestBugs", "TestFloor"});
    EXPECT_EQ(order(), (std::vector<float>{0.6F, 0.1F, 0.3F, 0.2F, 0.5F, 0.4F}));
    EXPECT_EQ(engine::SortingLayers::NameOf(engine::SortingLayers::IdOf("TestBugs")), "TestBugs");
}

TEST_F(WorldRenderTest, TiledSpritesDrawOneTilePerRepeatAndCutTheLast) {
    struct Case {
        Vector2 size;
        Vector2 tile;
        int tiles;
        float lastWidth; // fraction of the sprite the last tile shows
    };
    // The count is size / tile rounded up on each axis. 1.386 / 0.33 = 4.2 gives five tiles, the
    // last showing 0.2 of the sprite; 2.5 x 2 with unit tiles gives 3 * 2 = 6. In the first row,
    // rounding in 2.31 / 0.33 must not add an eighth sliver.
    const Case cases[] = {
        {{2.31F, 0.2F}, {0.33F, 0.2F}, 7, 1.0F},  // 100 health: seven whole divisions
        {{1.386F, 0.2F}, {0.33F, 0.2F}, 5, 0.2F}, // 60 of 100: four and a fifth
        {{0.1F, 0.2F}, {0.33F, 0.2F}, 1, 0.303F}, {{2.5F, 2.0F}, {1.0F, 1.0F}, 6, 0.5F},
        {{3.0F, 1.0F}, {0.0F, 1.0F}, 1, 1.0F}, // no tile size: drawn once
    };
    SpriteRenderer* bar = world.Quad("bar", {0, 0}, {1, 1}, kRed);
    bar->SetDrawMode(SpriteDrawMode::Tiled);
    for (const Case& c : cases) {
        bar->SetSize(c.size);
        bar->SetTileSize(c.tile);
        EXPECT_EQ(CountFrame().sprites, c.tiles) << c.size.x;
        const auto& draws = RecordFrame();
        ASSERT_EQ(static_cast<int>(draws.size()), c.tiles);
        // The source rect is in fractions of the sprite, so a cut tile shows part of the picture
        // and is not squeezed. The last draw is the one at the cut edge.
        EXPECT_NEAR(draws.back().source.width, c.lastWidth, 1e-3F) << c.size.x;
    }
}

TEST_F(WorldRenderTest, SlicedSpritesDrawNinePiecesWithTheirBorderInWorldUnits) {
    SpriteRenderer* panel = world.Quad("panel", {0, 0}, {4, 2}, kRed);
    panel->SetSprite(engine::SpriteRegistry::Shared().Find(engine::SpriteRegistry::RoundedPanel));
    ASSERT_NE(panel->GetSprite(), nullptr);
    // Without a border there would be nothing to slice, and the count of nine below would have no
    // meaning.
    ASSERT_FALSE(panel->GetSprite()->Border().IsZero());
    EXPECT_EQ(CountFrame().sprites, 1); // Simple: stretched
    panel->SetDrawMode(SpriteDrawMode::Sliced);
    EXPECT_EQ(CountFrame().sprites, 9);
    const auto& draws = RecordFrame();
    float left = static_cast<float>(panel->GetSprite()->Border().left);
    ASSERT_FALSE(draws.empty());
    // The border is in sprite pixels. Dividing by the sprite's pixels per unit gives world units,
    // and 60 screen pixels per unit gives the width of the first, left-hand piece.
    EXPECT_NEAR(draws.front().rect.width, left / panel->PixelsPerUnit() * 60.0F, 1.0F); // 60 px per unit
    for (const engine::SpriteDraw& draw : draws) {
        // The pieces are already cut, so the renderer must not apply the border to them a second
        // time.
        EXPECT_FALSE(draw.useBorder);
    }
    panel->SetSprite(nullptr);
    EXPECT_EQ(CountFrame().sprites, 1); // nothing to slice
}

TEST_F(WorldRenderTest, RotationAndScaleComeFromTheTransform) {
    engine::SceneObject* parent = world.scene.CreateObject("parent");
    parent->GetTransform().SetPosition({2, 0});
    parent->GetTransform().SetRotation(engine::Quaternion::AngleZ(30));
    SpriteRenderer* quad = world.Quad("q", {1, 0}, {2, 1}, kRed, parent);
    // The rotations add up to 30 + 60 = 90 degrees. The parent's 30 also turns the child's offset,
    // which becomes (cos 30, sin 30).
    quad->GetTransform().SetLocalRotation(engine::Quaternion::AngleZ(60));
    quad->GetTransform().SetLocalScale({2, 1, 1});
    const auto& draws = RecordFrame();
    ASSERT_EQ(draws.size(), 1U);
    const engine::SpriteDraw& draw = draws.front();
    // World 90 degrees counter-clockwise is -90 on the y-down screen (clockwise positive).
    EXPECT_NEAR(draw.rotation, -90.0F, 1e-3F);
    // The rect holds the size before rotation: 2 units * scale 2 * 60 = 240 wide and 60 high. The
    // turn is carried in rotation alone.
    EXPECT_NEAR(draw.rect.width, 4 * 60.0F, 1e-2F);
    EXPECT_NEAR(draw.rect.height, 60.0F, 1e-2F);
    // The quad's centre is at world (2.866, 0.5), which is about (1132, 510) on the screen because
    // y is subtracted there.
    float centerX = 960 + (2 + std::cos(30 * engine::Deg2Rad)) * 60;
    float centerY = 540 - std::sin(30 * engine::Deg2Rad) * 60;
    EXPECT_NEAR(draw.rect.x + draw.rect.width * 0.5F, centerX, 1e-2F);
    EXPECT_NEAR(draw.rect.y + draw.rect.height * 0.5F, centerY, 1e-2F);
    EXPECT_FALSE(draw.flipY);
}

TEST_F(WorldRenderTest, GizmosShowInTheFrameTheyWereAddedIn) {
    // Gizmos belong to the current frame of Time, so one is begun before any is added.
    engine::Time::BeginFrame();
    const Vector2 box[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    engine::WorldGizmos::Polygon(box, 4, kRed);
    engine::WorldGizmos::Line({0, 0}, {2, 2}, kRed);
    engine::WorldGizmos::Circle({0, 0}, 1, kRed);
    // The polygon is closed: four corners make four edges, and the separate line is the fifth.
    EXPECT_EQ(CountFrame().lines, 5);
    EXPECT_EQ(CountFrame().circles, 1); // every pass of the frame draws them
    engine::Time::BeginFrame();
    // Nobody called Clear here. The new frame number alone makes the old gizmos disappear.
    EXPECT_EQ(CountFrame().lines, 0);
    engine::WorldGizmos::Line({0, 0}, {2, 2}, kRed); // a new frame starts a new list
    EXPECT_EQ(CountFrame().lines, 1);
    EXPECT_EQ(CountFrame().circles, 0);
}

// A 40x20 sprite: left half red, right half blue.
const engine::Sprite* HalvesSprite() {
    // A function-local static, so the sprite is painted and registered once per process, however
    // many tests ask for it.
    static const engine::Sprite* sprite = [] {
        engine::SpritePainter painter(40, 20);
        painter.FillRoundedRect(0, 0, 20, 20, 0, kRed);
        painter.FillRoundedRect(20, 0, 20, 20, 0, kBlue);
        return engine::SpriteRegistry::Shared().Register("tests/halves", painter.ToSurface());
    }();
    return sprite;
}

class WorldPixelTest : public WorldRenderTest {
protected:
    // Renders before reading, so the pixel shows the scene as it is now. PixelAt on the renderer
    // reads that same frame again without drawing.
    Color Pixel(int x, int y) {
        engine::SceneRenderer::Render(world.scene, offscreen);
        return offscreen.PixelAt(x, y);
    }
    engine::OffscreenRenderer offscreen{640, 360}; // 20 pixels per unit
};

TEST_F(WorldPixelTest, SmallWorldLandsWhereTheCameraPutsIt) {
    // Ground: a green tiled floor under everything; a red bar turned upright; a blue line; text.
    SpriteRenderer* ground = world.Quad("ground", {0, 0}, {20, 10}, kGreen);
    // The floor is 400x200 pixels, x 120..520 and y 80..280, made of tiles 40 pixels wide. That
    // puts several tile joints on each row.
    ground->SetDrawMode(SpriteDrawMode::Tiled);
    ground->SetTileSize({2, 2});
    ground->SetSortingOrder(-1);
    SpriteRenderer* bar = world.Quad("bar", {-4, 0}, {4, 1}, kRed);
    // Upright, the bar covers x -4.5..-3.5 and y -2..2. Lying flat it would cover x -6..-2, which
    // is why the probe at -3.25 tells the two apart.
    bar->GetTransform().SetRotation(engine::Quaternion::AngleZ(90));
    auto* line = world.scene.CreateObject("line")->AddComponent<engine::LineRenderer>();
    line->GetTransform().SetPosition({4, 0});
    // The points are relative to the line's object, so this runs from (4, -3) to (4, 3) in the
    // world. A width of 0.5 is 10 pixels, x 395..405.
    line->SetPositions({{0, -3, 0}, {0, 3, 0}});
    line->SetWidth(0.5F);
    line->SetColor(kBlue);

    EXPECT_TRUE(Is(Pixel(320, 180 - 60), kGreen)); // (0, 3): the floor
    EXPECT_TRUE(Is(Pixel(240, 180 - 30), kRed));   // (-4, 1.5): inside the upright bar
    EXPECT_TRUE(Is(Pixel(240 + 15, 180), kGreen)); // (-3.25, 0): beside it, not along x
    EXPECT_TRUE(Is(Pixel(400, 180 + 50), kBlue));  // (4, -2.5): on the line
    EXPECT_TRUE(Is(Pixel(400 + 10, 180), kGreen)); // (4.5, 0): past its width
    EXPECT_TRUE(Is(Pixel(5, 5), kBlack));          // outside the floor
    // Tiles meet without seams.
    for (int x = 121; x < 519; ++x) {
        // Row 250 is world y -3.5, below the bar and the line, so only floor can be there. The
        // frame of the last Pixel call is still in the renderer and is read without another
        // render.
        ASSERT_TRUE(Is(offscreen.PixelAt(x, 250), kGreen)) << x;
    }
    // The camera moves the picture.
    world.cameraObject->GetTransform().SetPosition({-4, 0});
    // The camera now looks at the bar, so the same world point (-4, 1.5) has moved from x 240 to
    // 320.
    EXPECT_TRUE(Is(Pixel(320, 180 - 30), kRed));
}

TEST_F(WorldPixelTest, FlipsMirrorAboutThePivot) {
    // White leaves the sprite's own red and blue unchanged, since the renderer's colour tints the
    // picture.
    SpriteRenderer* quad = world.Quad("q", {0, 0}, {4, 2}, Color::White());
    quad->SetSprite(HalvesSprite());
    EXPECT_TRUE(Is(Pixel(320 - 20, 180), kRed));
    EXPECT_TRUE(Is(Pixel(320 + 20, 180), kBlue));
    quad->SetFlipX(true);
    EXPECT_TRUE(Is(Pixel(320 - 20, 180), kBlue));
    EXPECT_TRUE(Is(Pixel(320 + 20, 180), kRed));
    // With the pivot at the left edge the flipped sprite lies left of the object.
    quad->SetPivot({0, 0.5F});
    // Without the flip the quad would run from 0 to 4 units right of the object. Mirrored about
    // its pivot it runs from -4 to 0, and the red half stays next to the pivot.
    EXPECT_TRUE(Is(Pixel(320 - 20, 180), kRed));
    EXPECT_TRUE(Is(Pixel(320 + 20, 180), kBlack));
    quad->SetFlipX(false);
    quad->SetPivot({0.5F, 0.5F});
    // A half turn also swaps the sides. Flip and pivot are reset first, so the blue pixel comes
    // from the rotation alone.
    quad->GetTransform().SetRotation(engine::Quaternion::AngleZ(180));
    EXPECT_TRUE(Is(Pixel(320 - 20, 180), kBlue));
}

TEST_F(WorldPixelTest, LaterLayersCoverEarlierOnes) {
    engine::SortingLayers::Define({"TestFloor", "TestBugs", "TestOverlay"});
    // The top quad is created first on purpose: only its layer can put it over the one made after
    // it.
    SpriteRenderer* top = world.Quad("top", {0, 0}, {2, 2}, kBlue);
    top->SetSortingLayerName("TestOverlay");
    SpriteRenderer* under = world.Quad("under", {0, 0}, {4, 4}, kRed);
    under->SetSortingLayerName("TestFloor");
    EXPECT_TRUE(Is(Pixel(320, 180), kBlue));
    // 30 pixels are 1.5 units, beyond the blue quad's half width of 1 and inside the red one's 2.
    EXPECT_TRUE(Is(Pixel(320 + 30, 180), kRed));
    under->SetSortingLayerName("TestOverlay");
    EXPECT_TRUE(Is(Pixel(320, 180), kRed)); // same layer and order: the later one on top
}

TEST_F(WorldPixelTest, WorldTextIsAnchoredAtItsObject) {
    auto* label = world.scene.CreateObject("label")->AddComponent<engine::TextMesh>();
    label->SetText("MMMM");
    label->SetCharacterSize(2.0F); // 40 pixels per em
    label->SetColor(kRed);
    label->SetAnchor(engine::TextAnchor::MiddleLeft);
    engine::SceneRenderer::Render(world.scene, offscreen);
    int redRight = 0;
    int redLeft = 0;
    for (int x = 0; x < 640; ++x) {
        // The band of 40 rows around the centre is one em high, which is where text anchored at
        // its middle has to be.
        for (int y = 160; y < 200; ++y) {
            if (offscreen.PixelAt(x, y).r > 0.5F) {
                (x < 320 ? redLeft : redRight)++;
            }
        }
    }
    // With a left anchor the text begins at the object, x 320. A centred label would put red on
    // both sides.
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(redRight, 100);
}

TEST_F(WorldPixelTest, ScreenshotsDrawTheWorldUnderTheUi) {
    world.Quad("q", {0, 0}, {4, 4}, kRed);
    auto file = std::filesystem::temp_directory_path() / "bugarena-world-screenshot-test.png";
    ASSERT_TRUE(engine::Screenshot::Save(world.scene, file, 640, 360));
    SDL_Surface* image = IMG_Load(file.string().c_str());
    ASSERT_NE(image, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + 180 * rgba->pitch + 320 * 4;
    // Limits instead of exact values leave room for small differences in the stored colour.
    EXPECT_GT(p[0], 240);
    EXPECT_LT(p[2], 15);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(image);
    std::filesystem::remove(file);
}

} // namespace

namespace {

// An opaque world renderer over the whole screen (the arena's ground) hides the clear and what the
// pass draws before it; anything less leaves the frame whole.
TEST_F(WorldRenderTest, AGroundOverTheWholeScreenHidesTheClearAndWhatIsUnderIt) {
    // Areas are counted in screens, and what lies outside the view is not counted. The 40x24
    // ground is larger than the view of 32x18 units and still adds exactly 1.
    constexpr double kUnder = 240.0 * 240.0 / (1920.0 * 1080.0); // 4 x 4 units at 60 px a unit
    constexpr double kBug = 60.0 * 60.0 / (1920.0 * 1080.0);
    struct Case {
        const char* name;
        std::function<void(SpriteRenderer& ground, engine::Camera& camera)> change;
        double screens;
    };
    // An opaque ground over the view drops the clear and the blue box, leaving the ground and the
    // bug. In the other cases both stay and add 1 + kUnder.
    const Case cases[] = {
        {"opaque and wider than the view", [](SpriteRenderer&, engine::Camera&) {}, 1.0 + kBug},
        {"translucent",
         [](SpriteRenderer& g, engine::Camera&) {
             g.SetColor({1.0F, 0.0F, 0.0F, 0.5F});
         },
         2.0 + kUnder + kBug},
        {"narrower than the view",
         [](SpriteRenderer& g, engine::Camera&) {
             // The view is 32 units wide, so the ground covers 30 / 32 of it; its height of 24
             // still exceeds the 18 in view.
             g.SetSize({30, 24});
         },
         1.0 + kUnder + 30.0 / 32.0 + kBug},
        {"turned (a quarter turn still spans the view)",
         [](SpriteRenderer& g, engine::Camera&) {
             g.SetSize({24, 40});
             // Turned, the 24x40 ground spans 40x24 and fills the screen as before. A rotated
             // renderer does not count as a cover all the same, so the frame is drawn whole.
             g.GetTransform().SetRotation(engine::Quaternion::AngleZ(90));
         },
         2.0 + kUnder + kBug},
        {"the camera past its edge",
         [](SpriteRenderer&, engine::Camera& c) {
             // The view now runs from x -6 to 26 and the ground ends at 20, so 26 of 32 units are
             // covered. The blue box and the bug are still wholly in view.
             c.GetTransform().SetPosition({10, 0, 0});
         },
         1.0 + kUnder + 26.0 / 32.0 + kBug},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so the changed ground or camera does not affect the next one.
        rendertest::WorldScene scene;
        SpriteRenderer* under = scene.Quad("under", {0, 0}, {4, 4}, kBlue);
        under->SetSortingOrder(-1);
        SpriteRenderer* ground = scene.Quad("ground", {0, 0}, {40, 24}, kRed);
        ground->SetDrawMode(SpriteDrawMode::Tiled);
        ground->SetTileSize({2, 2});
        SpriteRenderer* bug = scene.Quad("bug", {0, 0}, {1, 1}, kGreen);
        bug->SetSortingOrder(1);
        c.change(*ground, *scene.camera);
        engine::SceneRenderer::Render(scene.scene, counter);
        // The tolerance is well below kUnder, about 0.028, so a blue box that is wrongly drawn or
        // left out is noticed.
        EXPECT_NEAR(counter.LastFrameScreens(), c.screens, 0.002);
    }
}

TEST_F(WorldRenderTest, ACoveredWorldFrameLooksTheSame) {
    world.Quad("under", {0, 0}, {4, 4}, kBlue)->SetSortingOrder(-1);
    world.Quad("ground", {0, 0}, {40, 24}, kRed);
    world.Quad("bug", {3, 0}, {2, 2}, kGreen)->SetSortingOrder(1);
    engine::OffscreenRenderer offscreen(320, 180); // 10 px a unit
    engine::UiRenderer::SetClearColor(kBlack);
    engine::SceneRenderer::Render(world.scene, offscreen);
    // The blue box lies at this very point. Red shows that it stays hidden whether or not it was
    // drawn.
    EXPECT_TRUE(Is(offscreen.PixelAt(160, 90), kRed)); // the ground, not what is under it
    EXPECT_TRUE(Is(offscreen.PixelAt(190, 90), kGreen));
    // Points next to two opposite corners: where the ground stands in for the clear, it has to
    // reach the edges of the picture.
    EXPECT_TRUE(Is(offscreen.PixelAt(1, 1), kRed));
    EXPECT_TRUE(Is(offscreen.PixelAt(318, 178), kRed));
}

} // namespace
