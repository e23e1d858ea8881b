#pragma once

namespace engine {
class SceneObject;
}

class BattlePlayer;

// The player templates of the Players folder: a bug's root with its physics, stats, name label and
// life bar; the skin comes with the body type.
class PlayerTemplates {
public:
    static constexpr float ColliderRadius = 0.6F;
    static constexpr float NameHeight = 1.35F;
    static constexpr float LifeBarHeight = 1.05F;

    // Registers LocalPlayer and RemotePlayer.
    static void Register();
    // Adds the parts every player template has around `player`, a component already on `root`.
    static void Build(engine::SceneObject& root, BattlePlayer& player);
};
