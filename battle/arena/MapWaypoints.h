#pragma once

#include "battle/arena/NavigationPoint.h"
#include "engine/Component.h"

#include <vector>

// The waypoint graph a map carries for the bots' navigation.
class MapWaypoints : public engine::Component {
public:
    std::vector<NavigationPoint> NavigationPoints;
};
