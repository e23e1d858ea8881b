/*
 * Keeps sprites in a map by path and paints the built-in ones in code. Register is the one way in:
 * painted pictures and PNG files both pass through it, and a known path updates its existing
 * Sprite instead of making a new one. Look-ups return raw pointers owned by the map. FindOrMissing
 * falls back to a checker placeholder and remembers which paths it has already reported.
 */
#include "engine/render/SpriteRegistry.h"

#include "engine/Log.h"
#include "engine/render/SpritePainter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <system_error>

namespace engine {
namespace {

constexpr Color kOpaque = Color::White();

// Returns a view into the argument, so it must not outlive that text: "ui/icons/gear" gives
// "gear", and a path without a slash comes back whole.
std::string_view LastSegment(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The counterpart of LastSegment: "ui/icons/gear" gives "ui/icons", and "bug" gives an empty view,
// which InFolder matches as the top level.
std::string_view FolderOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

SurfacePtr PaintBug(int size) {
    SpritePainter painter(size, size);
    // Coordinates below are written for a 128 pixel canvas and scaled by s, so size 64 halves them
    // all.
    float s = static_cast<float>(size) / 128.0F;
    float leg = 5.0F * s;
    // Three pairs of legs, bent backwards, drawn first so the body covers their roots.
    const float legs[3][4] = {{50, 50, 22, 30}, {48, 70, 18, 74}, {50, 88, 24, 112}};
    for (const auto& l : legs) {
        painter.StrokeLine(l[0] * s, l[1] * s, l[2] * s, l[3] * s, leg, kOpaque);
        // Mirrors the leg about x = 64: a root at x = 50 and a foot at 22 become 78 and 106.
        painter.StrokeLine((128 - l[0]) * s, l[1] * s, (128 - l[2]) * s, l[3] * s, leg, kOpaque);
    }
    // Antennae.
    painter.StrokeLine(58 * s, 26 * s, 44 * s, 6 * s, 3.5F * s, kOpaque);
    painter.StrokeLine(70 * s, 26 * s, 84 * s, 6 * s, 3.5F * s, kOpaque);
    // Head, thorax, abdomen; the bug faces up.
    painter.FillCircle(64 * s, 32 * s, 13 * s, kOpaque);
    painter.FillEllipse(64 * s, 56 * s, 18 * s, 15 * s, kOpaque);
    painter.FillEllipse(64 * s, 90 * s, 24 * s, 30 * s, kOpaque);
    return painter.ToSurface();
}

SurfacePtr PaintMissing() {
    SpritePainter missing(32, 32);
    missing.FillRoundedRect(0, 0, 32, 32, 0, Color::Rgb(20, 20, 20));
    for (int y = 0; y < 4; ++y) {
        // Starting at y % 2 shifts odd rows by one cell: row 0 paints cells at x = 0 and 16, row 1
        // at 8 and 24. The dark background shows in between.
        for (int x = y % 2; x < 4; x += 2) {
            missing.FillRoundedRect(static_cast<float>(x * 8), static_cast<float>(y * 8), 8, 8, 0,
                                    Color::Rgb(255, 0, 220));
        }
    }
    return missing.ToSurface();
}

} // namespace

SpriteRegistry& SpriteRegistry::Shared() {
    static SpriteRegistry registry;
    // A static initialiser runs once, so the base sprites are painted on the first call only. It
    // works on the local registry directly, because calling Shared() from inside it would re-enter
    // the initialisation. A registry built by its constructor starts empty.
    static const bool painted = (registry.RegisterBaseSprites(), true);
    static_cast<void>(painted);
    return registry;
}

const Sprite* SpriteRegistry::Register(std::string_view path, SurfacePtr pixels, SpriteBorder border) {
    if (auto it = sprites_.find(path); it != sprites_.end()) {
        it->second->Replace(std::move(pixels), border);
        return it->second.get();
    }
    // The Sprite constructor throws on null pixels before anything is added, so a failed
    // registration leaves no entry behind.
    auto sprite = std::make_unique<Sprite>(std::string(LastSegment(path)), std::move(pixels), border);
    const Sprite* result = sprite.get();
    sprites_.emplace(std::string(path), std::move(sprite));
    return result;
}

const Sprite* SpriteRegistry::Find(std::string_view path) const {
    auto it = sprites_.find(path);
    return it == sprites_.end() ? nullptr : it->second.get();
}

const Sprite* SpriteRegistry::FindOrMissing(std::string_view path) {
    if (const Sprite* found = Find(path)) {
        return found;
    }
    // The path is remembered even if a sprite is registered there later; that sprite is then found
    // above and never gets here.
    if (reportedMissing_.find(path) == reportedMissing_.end()) {
        reportedMissing_.emplace(path);
        Log::Error("Sprite not found: \"" + std::string(path) + "\"");
    }
    if (const Sprite* placeholder = Find(Missing)) {
        return placeholder;
    }
    // Reached when this registry has no placeholder yet, for example when RegisterBaseSprites was
    // not called on it.
    return Register(Missing, PaintMissing());
}

// Compares addresses, not pictures. Without a registered placeholder Find gives null, which no
// non-null sprite equals.
bool SpriteRegistry::IsMissing(const Sprite* sprite) const { return sprite != nullptr && sprite == Find(Missing); }

std::vector<const Sprite*> SpriteRegistry::InFolder(std::string_view folder) const {
    std::vector<const Sprite*> result;
    for (const auto& [path, sprite] : sprites_) {
        // The whole folder must match, so "ui/icons/gear" is listed for "ui/icons" but not for
        // "ui".
        if (FolderOf(path) == folder) {
            result.push_back(sprite.get());
        }
    }
    std::sort(result.begin(), result.end(), [](const Sprite* a, const Sprite* b) { return a->Name() < b->Name(); });
    return result;
}

bool SpriteRegistry::LoadPng(std::string_view path, const std::filesystem::path& file) {
    SurfacePtr loaded(IMG_Load(file.string().c_str()));
    if (!loaded) {
        Log::Warning("Cannot load sprite " + file.string() + ": " + IMG_GetError());
        return false;
    }
    // No border is passed, so loading over an existing path also resets that sprite's border to
    // zero.
    Register(path, std::move(loaded));
    return true;
}

int SpriteRegistry::LoadPngFolder(const std::filesystem::path& directory, std::string_view prefix) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // The error_code overloads end the walk instead of throwing when a directory cannot be opened
    // or advanced. Files gathered up to then are still loaded; a missing directory yields 0.
    for (std::filesystem::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".png") {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& file : files) {
        // With directory "art" and prefix "game", "art/ui/gear.png" becomes "game/ui/gear".
        // generic_string keeps forward slashes on every platform, which the folder look-ups split
        // on.
        std::string relative = file.lexically_relative(directory).replace_extension().generic_string();
        std::string path = prefix.empty() ? relative : std::string(prefix) + "/" + relative;
        if (LoadPng(path, file)) {
            ++loaded;
        }
    }
    return loaded;
}

void SpriteRegistry::RegisterBaseSprites() {
    {
        SpritePainter white(4, 4);
        // The rectangle runs from -2 to 6, past the 4x4 canvas, so its anti-aliased edges fall
        // outside and every pixel is fully covered.
        white.FillRoundedRect(-2, -2, 8, 8, 0, kOpaque);
        Register(White, white.ToSurface());
    }
    {
        SpritePainter circle(128, 128);
        // Radius 63 around 64 ends at 127, leaving a pixel for the soft edge.
        circle.FillCircle(64, 64, 63, kOpaque);
        Register(Circle, circle.ToSurface());
    }
    {
        SpritePainter ring(128, 128);
        ring.StrokeCircle(64, 64, 63, 14, kOpaque);
        Register(Ring, ring.ToSurface());
    }
    {
        SpritePainter panel(64, 64);
        panel.FillRoundedRect(0, 0, 64, 64, 20, kOpaque);
        // The 24 pixel borders contain the 20 pixel corner radius, so slicing stretches only the
        // straight middle, 64 - 48 = 16 pixels.
        Register(RoundedPanel, panel.ToSurface(), SpriteBorder{24, 24, 24, 24});
    }
    {
        SpritePainter glow(128, 128);
        glow.RadialGlow(64, 64, 64, kOpaque);
        Register(Glow, glow.ToSurface());
    }
    {
        SpritePainter gradient(4, 64);
        // The lower end is white with zero alpha, so only the alpha changes and the fade does not
        // darken.
        gradient.VerticalGradient(Color::White(), Color{1.0F, 1.0F, 1.0F, 0.0F});
        Register(Gradient, gradient.ToSurface());
    }
    Register(Bug, PaintBug(128));
    {
        SpritePainter check(64, 64);
        check.StrokeLine(14, 34, 27, 47, 8, kOpaque);
        // Starts where the first stroke ends, at (27, 47), so the round caps form a smooth corner.
        check.StrokeLine(27, 47, 51, 18, 8, kOpaque);
        Register(IconCheck, check.ToSurface());
    }
    {
        SpritePainter cross(64, 64);
        cross.StrokeLine(16, 16, 48, 48, 8, kOpaque);
        cross.StrokeLine(48, 16, 16, 48, 8, kOpaque);
        Register(IconCross, cross.ToSurface());
    }
    {
        SpritePainter back(64, 64);
        back.StrokeLine(18, 32, 48, 32, 8, kOpaque);
        back.StrokeLine(18, 32, 32, 18, 8, kOpaque);
        back.StrokeLine(18, 32, 32, 46, 8, kOpaque);
        Register(IconBack, back.ToSurface());
    }
    Register(Missing, PaintMissing());
    {
        SpritePainter plus(64, 64);
        plus.StrokeLine(32, 14, 32, 50, 8, kOpaque);
        plus.StrokeLine(14, 32, 50, 32, 8, kOpaque);
        Register(IconPlus, plus.ToSurface());
    }
}

} // namespace engine
