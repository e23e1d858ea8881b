#pragma once

#include "engine/Math.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
// Forward declarations are enough for the pointers and references below; Text.h is included in
// full because the default arguments name a TextAnchor value.
class Image;
class SceneObject;
} // namespace engine

class LanguageManagerAgent;

// The small builders the screen layouts share: elements placed on the 1920x1080 reference
// canvas, pictures, captions and buttons.
namespace LayoutKit {

// The menu palette: a deep night blue with the arena's leaf green as the accent.
inline constexpr engine::Color Night = engine::Color::Rgb(13, 18, 32);
// The one palette colour with an explicit fourth component.
inline constexpr engine::Color PanelColor = engine::Color::Rgb(24, 33, 54, 240);
inline constexpr engine::Color PanelEdge = engine::Color::Rgb(62, 84, 124);
inline constexpr engine::Color Accent = engine::Color::Rgb(120, 214, 96);
inline constexpr engine::Color AccentDark = engine::Color::Rgb(16, 44, 20);
inline constexpr engine::Color TextMain = engine::Color::Rgb(236, 242, 250);
inline constexpr engine::Color TextDim = engine::Color::Rgb(152, 168, 196);
inline constexpr engine::Color Track = engine::Color::Rgb(38, 48, 72);
inline constexpr engine::Color ButtonMuted = engine::Color::Rgb(54, 70, 104);
inline constexpr engine::Color Danger = engine::Color::Rgb(232, 96, 92);
inline constexpr engine::Color Gold = engine::Color::Rgb(255, 204, 84);

engine::SceneObject* Child(engine::SceneObject& parent, const std::string& name);
engine::SceneObject* Element(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchor,
                             engine::Vector2 position, engine::Vector2 size);
engine::SceneObject* Stretched(engine::SceneObject& parent, const std::string& name, float margin = 0.0F);
engine::Image* Fill(engine::SceneObject& object, engine::Color color, std::string_view sprite = {},
                    bool raycast = false);
// A text that never wraps (a name): it shrinks to fit and then ends in an ellipsis.
engine::Text* OneLine(engine::Text* text);
engine::Text* Label(engine::SceneObject& object, const std::string& text, float size, engine::Color color, bool bold,
                    engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter);
LanguageManagerAgent* Localised(engine::SceneObject& object, const std::string& key, float size, engine::Color color,
                                bool bold, engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter);
void OnClick(engine::SceneObject& object, std::function<void()> action);
engine::SceneObject* ButtonObject(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchor,
                                  engine::Vector2 position, engine::Vector2 size, const std::string& key,
                                  engine::Color color, engine::Color textColor, float fontSize);

} // namespace LayoutKit
