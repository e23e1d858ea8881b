#pragma once

// The world's draw layers, back to front: the floor with its decals and marks, the zones on it,
// the shadows, the obstacles, the bugs, their effects and the labels and bars over everything.
struct BattleSortingLayers {
    static constexpr const char* Floor = "Floor";
    static constexpr const char* Zones = "Zones";
    static constexpr const char* Shadows = "Shadows";
    static constexpr const char* Obstacles = "Obstacles";
    static constexpr const char* Bugs = "Bugs";
    static constexpr const char* Effects = "Effects";
    static constexpr const char* Overlay = "Overlay";

    static void Define();
};
