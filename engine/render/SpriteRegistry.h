#pragma once

#include "engine/render/Sprite.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Sprites by path ("folder/name", or just "name" at the top). Look-ups are exact and
// case-sensitive. A registered sprite lives as long as the registry, so its pointer stays valid;
// registering the same path again replaces the pixels of that sprite in place.
class SpriteRegistry {
public:
    // Names of the base sprites the UI uses (RegisterBaseSprites).
    static constexpr std::string_view White = "white";        // 4x4 white square
    static constexpr std::string_view Circle = "circle";      // anti-aliased disc
    static constexpr std::string_view Ring = "ring";          // anti-aliased ring (cooldown rings)
    static constexpr std::string_view RoundedPanel = "panel"; // rounded rect, sliced by its border
    static constexpr std::string_view Glow = "glow";          // soft radial spot
    static constexpr std::string_view Gradient = "gradient";  // vertical white to transparent
    static constexpr std::string_view Bug = "bug";            // top-down bug silhouette
    static constexpr std::string_view IconCheck = "icon_check";
    static constexpr std::string_view IconCross = "icon_cross";
    static constexpr std::string_view IconBack = "icon_back";
    static constexpr std::string_view IconPlus = "icon_plus";
    // What a look-up of a sprite that does not exist draws: a magenta and black checker, so a
    // missing picture is seen at once and never passes for a plain white panel.
    static constexpr std::string_view Missing = "missing";

    SpriteRegistry() = default;
    SpriteRegistry(const SpriteRegistry&) = delete;
    SpriteRegistry& operator=(const SpriteRegistry&) = delete;

    // The process-wide registry (main thread), holding the base sprites from its first use.
    static SpriteRegistry& Shared();

    // Registers (or replaces in place) the sprite at `path`; returns it. Throws on null pixels.
    const Sprite* Register(std::string_view path, SurfacePtr pixels, SpriteBorder border = {});
    // The sprite at exactly `path`, or null.
    const Sprite* Find(std::string_view path) const;
    // The sprite at `path`; when there is none, an error line (once per path) and the Missing
    // placeholder. For pictures that must be shown.
    const Sprite* FindOrMissing(std::string_view path);
    // True for the Missing placeholder.
    bool IsMissing(const Sprite* sprite) const;
    // The sprites directly inside `folder` ("" for the top), ordered by name.
    std::vector<const Sprite*> InFolder(std::string_view folder) const;
    std::size_t Count() const { return sprites_.size(); }

    // Loads a PNG file as the sprite at `path`; false (and a warning) when it cannot be read.
    bool LoadPng(std::string_view path, const std::filesystem::path& file);
    // Loads every .png below `directory` as "<prefix>/<relative path without extension>";
    // returns how many were loaded.
    int LoadPngFolder(const std::filesystem::path& directory, std::string_view prefix);

    // Draws and registers the base sprites named above.
    void RegisterBaseSprites();

private:
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::set<std::string, std::less<>> reportedMissing_;
};

} // namespace engine
