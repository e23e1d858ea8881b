/*
 * Composes UI objects from small steps, each taking an object or parent and returning what it made
 * so that calls can be chained. Child creates a bare scene object, and Element and Stretched give
 * it a RectTransform, placed or stretched. Fill, Label, Localised and OnClick then attach
 * components to an object that already exists. ButtonObject runs these steps together for a
 * captioned button. Nothing is remembered between calls.
 */
#include "frontend/ui/LayoutKit.h"

#include "engine/Scene.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/LanguageManagerAgent.h"

namespace LayoutKit {

using engine::SceneObject;

SceneObject* Child(SceneObject& parent, const std::string& name) {
    return parent.GetScene().CreateObject(name, &parent);
}

SceneObject* Element(SceneObject& parent, const std::string& name, engine::Vector2 anchor, engine::Vector2 position,
                     engine::Vector2 size) {
    SceneObject* object = Child(parent, name);
    object->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return object;
}

SceneObject* Stretched(SceneObject& parent, const std::string& name, float margin) {
    SceneObject* object = Child(parent, name);
    object->AddComponent<engine::RectTransform>()->Stretch(margin);
    return object;
}

// An empty sprite name skips SetSprite, so the new image keeps whatever sprite state it was
// created with.
engine::Image* Fill(SceneObject& object, engine::Color color, std::string_view sprite, bool raycast) {
    auto* image = object.AddComponent<engine::Image>();
    image->SetColor(color);
    if (!sprite.empty()) {
        image->SetSprite(sprite);
    }
    image->SetRaycastTarget(raycast);
    return image;
}

// Hands the same pointer back so that it can wrap a Label call; text must not be null.
engine::Text* OneLine(engine::Text* text) {
    text->SetWrap(false);
    return text;
}

engine::Text* Label(SceneObject& object, const std::string& text, float size, engine::Color color, bool bold,
                    engine::TextAnchor anchor) {
    auto* label = object.AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBold(bold);
    label->SetAlignment(anchor);
    label->SetRaycastTarget(false);
    return label;
}

LanguageManagerAgent* Localised(SceneObject& object, const std::string& key, float size, engine::Color color, bool bold,
                                engine::TextAnchor anchor) {
    Label(object, "", size, color, bold, anchor);
    auto* agent = object.AddComponent<LanguageManagerAgent>();
    // The key is assigned only after the agent is attached, so wordId is still empty while
    // AddComponent runs. The label is blank until the agent writes the translation.
    agent->wordId = key;
    return agent;
}

// Reuses the object's Button if there is one, so a second call adds another action instead of
// replacing the first. The target graphic is taken only when the Button is created, so call Fill
// before the first OnClick.
void OnClick(SceneObject& object, std::function<void()> action) {
    auto* button = object.GetComponent<engine::Button>();
    if (button == nullptr) {
        button = object.AddComponent<engine::Button>();
        button->SetTargetGraphic(object.GetComponent<engine::Image>());
    }
    button->OnClick().AddListener(std::move(action));
}

// The panel image takes raycasts and the caption's label does not, so the caption cannot catch a
// press meant for the panel. No Button component is added here; OnClick does that.
SceneObject* ButtonObject(SceneObject& parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 position, engine::Vector2 size, const std::string& key, engine::Color color,
                          engine::Color textColor, float fontSize) {
    SceneObject* button = Element(parent, name, anchor, position, size);
    Fill(*button, color, engine::SpriteRegistry::RoundedPanel, true);
    SceneObject* caption = Stretched(*button, "Caption", 8.0F);
    Localised(*caption, key, fontSize, textColor, true);
    return button;
}

} // namespace LayoutKit
