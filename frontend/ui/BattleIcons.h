#pragma once

// The pictures the battle screens draw by name: a badge per body type under the bodies table's
// icon names and the kill-feed icon.
class BattleIcons {
public:
    static constexpr const char* KillIcon = "icnKill";

    // Paints and registers them in the shared sprite registry (again after a reset).
    static void Register();
};
