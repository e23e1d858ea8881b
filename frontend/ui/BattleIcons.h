#pragma once

// The pictures the battle screens draw by name, in the icons folder (ResourcesManager::GetSprite):
// a badge per body type under the bodies table's icon names, the modifiers' and abilities' icons
// and the kill-feed icon.
class BattleIcons {
public:
    static constexpr const char* KillIcon = "icnKill";

    // Paints and registers them in the shared sprite registry (again after a reset).
    static void Register();
};
