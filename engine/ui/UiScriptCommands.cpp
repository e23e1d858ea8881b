/*
 * Turns the script commands "click" and "type" into ordinary mouse and text input. The registered
 * handlers join their words into one string and pass it on. Click looks up a target by name or
 * path, only to learn where its centre is on the screen, then moves, presses and releases the
 * mouse there. Type adds its text to the input and uses the event system only to warn when no
 * field has the focus.
 */
#include "engine/ui/UiScriptCommands.h"

#include "engine/Input.h"
#include "engine/InputScript.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiGeometry.h"

#include <string>
#include <vector>

namespace engine {
namespace {

// Puts the words of a name back together, so {"New", "Game"} finds an object called "New Game".
std::string Join(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) {
        if (!joined.empty()) {
            joined.push_back(' ');
        }
        joined += word;
    }
    return joined;
}

// Whether the object's own name and its parents' names end with the '/'-separated path.
bool Matches(const SceneObject& object, std::string_view path) {
    // Compares from the last part upwards: for "Menu/Play" the object must be named "Play" and its
    // parent "Menu", whatever lies above. An empty path would match any object, so the callers
    // reject empty names first.
    const SceneObject* o = &object;
    while (!path.empty()) {
        if (o == nullptr) {
            return false;
        }
        std::size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (o->Name() != last) {
            return false;
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        o = o->Parent();
    }
    return true;
}

} // namespace

void UiScriptCommands::Register() {
    // A click needs the name of what it presses.
    InputScript::RegisterCommand(
        "click", [](const std::vector<std::string>& args) { Click(Join(args)); }, 1);
    InputScript::RegisterCommand("type", [](const std::vector<std::string>& args) { Type(Join(args)); });
}

void UiScriptCommands::Unregister() {
    InputScript::UnregisterCommand("click");
    InputScript::UnregisterCommand("type");
}

// Returns the first match in the collected order. A disabled or non-interactable button is passed
// over, so a usable one of the same name further on can still be found.
Button* UiScriptCommands::FindButton(const Scene& scene, std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    std::vector<Button*> buttons;
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        scene.GetRoot(i)->GetComponentsInChildren<Button>(buttons);
    }
    for (Button* button : buttons) {
        if (button->IsActiveAndEnabled() && button->IsInteractable() && Matches(button->GetSceneObject(), name)) {
            return button;
        }
    }
    return nullptr;
}

Selectable* UiScriptCommands::FindClickTarget(const Scene& scene, std::string_view name) {
    if (Button* button = FindButton(scene, name)) {
        return button;
    }
    // FindButton gives null for an empty name too, so without this test the first usable input
    // field would match.
    if (name.empty()) {
        return nullptr;
    }
    std::vector<InputField*> fields;
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        scene.GetRoot(i)->GetComponentsInChildren<InputField>(fields);
    }
    for (InputField* field : fields) {
        if (field->IsActiveAndEnabled() && field->IsInteractable() && Matches(field->GetSceneObject(), name)) {
            return field;
        }
    }
    return nullptr;
}

// True means that the input was sent, not that the target took the press.
bool UiScriptCommands::Click(std::string_view name) {
    Selectable* target = FindClickTarget(Scene::Current(), name);
    Vector2 centre;
    // The null test must stay first, since the second half uses the target. An element with no
    // canvas above it has no centre and ends in the same warning.
    if (target == nullptr || !UiGeometry::ScreenCentre(target->GetSceneObject(), centre)) {
        Log::Warning("input script: click: no active, interactable button or input field " + std::string(name));
        return false;
    }
    if (EventSystem::Current() == nullptr) {
        Log::Warning("input script: click: no event system");
        return false;
    }
    Log::Info("input script: click " + std::string(name));
    // A real pointer: the event system delivers it to whatever is on top at that point.
    Input::MoveMouse(centre);
    // Follows the move, so that the press and the release both happen at the centre.
    Input::PressMouse(0);
    Input::ReleaseMouse(0);
    return true;
}

void UiScriptCommands::Type(std::string_view text) {
    EventSystem* events = EventSystem::Current();
    SceneObject* selected = events != nullptr ? events->CurrentSelected() : nullptr;
    const InputField* field = selected != nullptr ? selected->GetComponent<InputField>() : nullptr;
    // Being selected is not enough: the field must also be in its focused state. This only warns,
    // and the text is added to the input either way.
    if (field == nullptr || !field->IsFocused()) {
        Log::Warning("input script: type: no input field has the focus");
    }
    Input::AddText(text);
}

} // namespace engine
