#pragma once

namespace engine {
class SceneObject;
}
class MenuManager;

// The layout of the control settings form: its three pages, the leave controls and the preview
// scene's template.
class ControlsLayout {
public:
    static void Build(engine::SceneObject& canvas, MenuManager& menu);
};
