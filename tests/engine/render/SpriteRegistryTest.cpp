/*
 * Checks the registry that finds sprites by path, the painter that makes their pixels, and the
 * placeholder handed out for a path nobody registered. Most tests fill a registry of their own
 * with plain white squares, so nothing carries over between them; one looks at the shared registry
 * instead. Sprites are handed out as plain pointers that callers keep, so several checks are about
 * those pointers staying the same when a path is registered or asked for again.
 */
#include "RenderTestEnvironment.h"

#include "engine/Log.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::SpritePainter;
using engine::SpriteRegistry;

// A corner radius of 0 fills the square to its corners. Each call paints a new surface.
engine::SurfacePtr Solid(int size) {
    SpritePainter painter(size, size);
    painter.FillRoundedRect(0, 0, static_cast<float>(size), static_cast<float>(size), 0, Color::White());
    return painter.ToSurface();
}

TEST(SpriteRegistryTest, LooksUpByExactCaseSensitivePath) {
    SpriteRegistry registry;
    const engine::Sprite* heal = registry.Register("Sprites/Icons/Heal", Solid(8));
    EXPECT_EQ(registry.Find("Sprites/Icons/Heal"), heal);
    // The name is the last part of the path, but it is no key: looking up "Heal" alone finds
    // nothing.
    EXPECT_EQ(heal->Name(), "Heal");
    EXPECT_EQ(heal->Width(), 8);
    EXPECT_EQ(registry.Find("Sprites/Icons/heal"), nullptr);
    EXPECT_EQ(registry.Find("sprites/icons/Heal"), nullptr);
    EXPECT_EQ(registry.Find("Heal"), nullptr);
    // Paths are not trimmed, so a trailing space makes another path.
    EXPECT_EQ(registry.Find("Sprites/Icons/Heal "), nullptr);
}

TEST(SpriteRegistryTest, ListsTheSpritesOfAFolderByName) {
    SpriteRegistry registry;
    // Registered before Heal on purpose, so that the sorted result below differs from the order of
    // registration.
    registry.Register("Sprites/Icons/Shield", Solid(4));
    registry.Register("Sprites/Icons/Heal", Solid(4));
    // Sits one folder deeper and must stay out of the list: a folder gives its direct sprites
    // only.
    registry.Register("Sprites/Icons/More/Deep", Solid(4));
    registry.Register("Sprites/Other", Solid(4));
    registry.Register("Top", Solid(4));
    auto icons = registry.InFolder("Sprites/Icons");
    ASSERT_EQ(icons.size(), 2U);
    EXPECT_EQ(icons[0]->Name(), "Heal");
    EXPECT_EQ(icons[1]->Name(), "Shield");
    ASSERT_EQ(registry.InFolder("").size(), 1U);
    EXPECT_EQ(registry.InFolder("")[0]->Name(), "Top");
}

TEST(SpriteRegistryTest, RegisteringAgainReplacesInPlace) {
    SpriteRegistry registry;
    const engine::Sprite* first = registry.Register("panel", Solid(4));
    // Copied now because the second Register changes this same object; read later, the old number
    // would be gone.
    std::uint32_t version = first->Version();
    const engine::Sprite* second = registry.Register("panel", Solid(16), engine::SpriteBorder{2, 2, 2, 2});
    // Pointers taken before the change stay good and see the new pixels. The higher version is how
    // their holders can tell that the picture has changed.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->Width(), 16);
    EXPECT_GT(second->Version(), version);
    EXPECT_FALSE(second->Border().IsZero());
    EXPECT_EQ(registry.Count(), 1U);
    // A null surface is refused with an exception rather than stored as an empty sprite.
    EXPECT_THROW(registry.Register("empty", nullptr), std::invalid_argument);
}

TEST(SpriteRegistryTest, LoadsPngFilesAndFolders) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "sprite_registry_test";
    // A run that stopped early may have left files here, which would upset the count below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Icons");
    engine::SurfacePtr pixels = Solid(6);
    // IMG_SavePNG returns 0 on success.
    ASSERT_EQ(IMG_SavePNG(pixels.get(), (dir / "Icons" / "Gear.png").string().c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(pixels.get(), (dir / "Logo.png").string().c_str()), 0);
    // A folder with ".png" inside its name, and below it a text file: neither may be taken for a
    // picture.
    std::filesystem::create_directories(dir / "notes.png.d");
    {
        std::FILE* text = std::fopen((dir / "readme.txt").string().c_str(), "w");
        ASSERT_NE(text, nullptr);
        std::fclose(text);
    }

    SpriteRegistry registry;
    // The result is the number of sprites loaded, from subfolders too. The key is the given prefix
    // plus the path inside the folder without its extension, so Icons/Gear.png becomes
    // Sprites/Icons/Gear.
    EXPECT_EQ(registry.LoadPngFolder(dir, "Sprites"), 2);
    const engine::Sprite* gear = registry.Find("Sprites/Icons/Gear");
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->Width(), 6);
    EXPECT_NE(registry.Find("Sprites/Logo"), nullptr);
    // A failed load reports false and leaves no entry behind; a folder that does not exist counts
    // as 0 and does not throw.
    EXPECT_FALSE(registry.LoadPng("missing", dir / "missing.png"));
    EXPECT_EQ(registry.Find("missing"), nullptr);
    EXPECT_EQ(registry.LoadPngFolder(dir / "absent", "x"), 0);
    std::filesystem::remove_all(dir);
}

TEST(SpriteRegistryTest, SharedRegistryHoldsTheBaseSprites) {
    SpriteRegistry& shared = SpriteRegistry::Shared();
    // A base sprite added to the registry has to be added to this list to be checked. The name is
    // printed on failure, since the loop runs on past a missing one.
    for (std::string_view name :
         {SpriteRegistry::White, SpriteRegistry::Circle, SpriteRegistry::Ring, SpriteRegistry::RoundedPanel,
          SpriteRegistry::Glow, SpriteRegistry::Gradient, SpriteRegistry::Bug, SpriteRegistry::IconCheck,
          SpriteRegistry::IconCross, SpriteRegistry::IconBack, SpriteRegistry::IconPlus}) {
        EXPECT_NE(shared.Find(name), nullptr) << name;
    }
    EXPECT_FALSE(shared.Find(SpriteRegistry::RoundedPanel)->Border().IsZero());
}

TEST(SpritePainterTest, ShapesHaveSoftEdgesAndSolidInsides) {
    SpritePainter painter(32, 32);
    painter.FillCircle(16, 16, 10.5F, Color{1.0F, 0.0F, 0.0F, 1.0F});
    EXPECT_FLOAT_EQ(painter.PixelAt(16, 16).a, 1.0F);
    EXPECT_FLOAT_EQ(painter.PixelAt(0, 0).a, 0.0F);
    // The rim lies at 16 + 10.5 = 26.5, the middle of pixel 26. That pixel's centre is also half a
    // pixel off the circle's middle row, so it is about 10.51 away, and the tolerance takes up the
    // difference.
    EXPECT_NEAR(painter.PixelAt(26, 16).a, 0.5F, 0.02F); // the rim runs through this pixel's centre
    // Colour over colour blends.
    painter.FillCircle(16, 16, 4, Color{0.0F, 0.0F, 1.0F, 0.5F});
    Color mixed = painter.PixelAt(16, 16);
    // Half-transparent blue over solid red: red keeps 1 x (1 - 0.5) = 0.5, blue brings 0.5, and
    // alpha is 0.5 + 1 x 0.5 = 1.
    EXPECT_NEAR(mixed.r, 0.5F, 1e-3F);
    EXPECT_NEAR(mixed.b, 0.5F, 1e-3F);
    EXPECT_FLOAT_EQ(mixed.a, 1.0F);
}

} // namespace

TEST(SpriteRegistryMissingTest, AMissingSpriteIsLoggedOnceAndDrawsAVisiblePlaceholder) {
    SpriteRegistry registry;
    registry.Register("Sprites/Icons/Heal", Solid(8));
    std::vector<std::string> errors;
    // The sink writes into a local vector by reference, so it must not outlive this test. Lower
    // levels are left out, as only errors are counted.
    const int sink = engine::Log::AddSink([&errors](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) {
            errors.emplace_back(line);
        }
    });
    const engine::Sprite* found = registry.FindOrMissing("Sprites/Icons/Heal");
    const engine::Sprite* missing = registry.FindOrMissing("Sprites/Icons/Shield");
    // Asked a second time to show that the same placeholder comes back and no second error is
    // logged.
    const engine::Sprite* again = registry.FindOrMissing("Sprites/Icons/Shield");
    // Taken out before the checks, because a failing ASSERT returns at once and would leave the
    // log writing into a dead vector.
    engine::Log::RemoveSink(sink);

    EXPECT_EQ(found, registry.Find("Sprites/Icons/Heal"));
    EXPECT_FALSE(registry.IsMissing(found));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(registry.IsMissing(missing));
    EXPECT_EQ(again, missing);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].find("Sprites/Icons/Shield"), std::string::npos);

    // Not a plain white square: some opaque pixels are far from white.
    SDL_Surface* pixels = missing->Surface();
    ASSERT_NE(pixels, nullptr);
    int coloured = 0;
    for (int y = 0; y < pixels->h; ++y) {
        for (int x = 0; x < pixels->w; ++x) {
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            Uint8 a = 0;
            Uint32 value = 0;
            // Rows are stepped by pitch, since SDL may pad them beyond the width. Pixels are read
            // as 4 bytes each, and memcpy avoids any demand on alignment.
            std::memcpy(&value, static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch + x * 4, 4);
            // Goes through the surface's own format, so the order of the channels does not matter.
            SDL_GetRGBA(value, pixels->format, &r, &g, &b, &a);
            // White has green at 255, so a low green rules it out; the alpha limit rules out
            // pixels that are nearly invisible.
            if (a > 200 && g < 100) {
                ++coloured;
            }
        }
    }
    EXPECT_GT(coloured, pixels->w * pixels->h / 2);
}
