#pragma once

namespace engine {
class SceneObject;
}
class MenuManager;

// The layouts of the battle screens: the battle screen, both banners, the death screen, the final
// results and the test panel.
class BattleLayout {
public:
    static void Build(engine::SceneObject& canvas, MenuManager& menu);
    static void BuildSystemForm(engine::SceneObject& canvas, MenuManager& menu);
};
