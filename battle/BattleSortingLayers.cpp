/*
 * Registers the draw layers; their order here decides what covers what.
 */
#include "battle/BattleSortingLayers.h"

#include "engine/world/SortingLayers.h"

void BattleSortingLayers::Define() {
    engine::SortingLayers::Define({Floor, Zones, Shadows, Obstacles, Bugs, Effects, Overlay});
}
