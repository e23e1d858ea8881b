#pragma once

#include <string_view>

namespace engine {

class Button;
class Scene;
class Selectable;

// The UI's input-script commands for headless runs:
//   click NAME   presses and releases the mouse at the centre of the active, interactable Button
//                (or, when no button has that name, InputField: the press focuses it) whose
//                object is named NAME (or whose path ends with "A/B"), through the event
//                system, so whatever covers it takes the press instead;
//   type TEXT    types TEXT (the rest of the line) into the focused input field; "key return"
//                then ends the edit.
class UiScriptCommands {
public:
    // Registers both commands with InputScript (the app calls it once at start-up, before it
    // reads the script, so that the script is checked whole).
    static void Register();
    static void Unregister();

    // The button `click NAME` would press in `scene`, or null.
    static Button* FindButton(const Scene& scene, std::string_view name);
    // The button of that name, else the input field of that name, or null.
    static Selectable* FindClickTarget(const Scene& scene, std::string_view name);
    // What the two commands do.
    static bool Click(std::string_view name);
    static void Type(std::string_view text);
};

} // namespace engine
