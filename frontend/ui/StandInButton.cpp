/*
 * Builds a button at run time as a child of the form's object: an image that colors it, a button
 * component that runs the action, and a caption object inside.
 */
#include "frontend/ui/StandInButton.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/ui/Form.h"

void AddStandInButton(Form& form, const std::string& name, const std::string& caption, engine::Vector2 position,
                      std::function<void()> action) {
    engine::SceneObject& parent = form.GetSceneObject();
    engine::SceneObject* object = parent.GetScene().CreateObject(name, &parent);
    object->AddComponent<engine::RectTransform>()->Place({0.5F, 0.5F}, position, {420.0F, 110.0F});
    auto* image = object->AddComponent<engine::Image>();
    image->SetColor(engine::Color::Rgb(54, 70, 104));
    auto* button = object->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    // The action is handed over to the listener, so it must not be used below this line.
    button->OnClick().AddListener(std::move(action));
    engine::SceneObject* label = parent.GetScene().CreateObject("Caption", object);
    // The caption fills the button's rectangle, so its centered text sits in the middle.
    label->AddComponent<engine::RectTransform>()->Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->SetText(caption);
    text->SetFontSize(40.0F);
    text->SetColor(engine::Color::Rgb(236, 242, 250));
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    // Otherwise the caption, lying over the image, could take the pointer hits itself.
    text->SetRaycastTarget(false);
}
