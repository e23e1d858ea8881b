#pragma once

namespace engine {
class SceneObject;
class Template;
} // namespace engine

// The menu template: the screen manager on a canvas with every fixed screen and transit form,
// laid out on the 1920x1080 reference canvas and drawn from the base sprites.
class MenuTemplate {
public:
    static constexpr const char* Folder = "System";
    static constexpr const char* Name = "MenuManager";
    // One mote of the background's particle field.
    static constexpr const char* MoteName = "Mote";

    // Registers the template (and the mote it uses) in the resources (again, if it was cleared) and returns it.
    static const engine::Template& Register();
    // Builds the whole menu tree under `root`.
    static void Build(engine::SceneObject& root);
};
