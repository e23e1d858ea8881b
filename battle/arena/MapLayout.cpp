/*
 * Turns a map's JSON text into a MapLayout, stopping at the first member that is missing or has
 * the wrong type. Parse walks the document from its root, and small readers check one value apiece
 * and throw MapLayoutError, so a half-filled layout does not get out. Numbers pass through
 * ValueRanges on the way, and most over-long lists are cut with a warning instead of failing the
 * map. Load wraps this for callers that want no exception: it reads the file, logs the reason of a
 * failure and returns none.
 */
#include "battle/arena/MapLayout.h"

#include "core/StorageFile.h"
#include "core/ValueRanges.h"
#include "engine/Application.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The result refers into `object`, so the parsed document has to outlive it; Parse keeps `root`
// for its whole run. A value that is not an object fails with the same message as an absent name.
const json& Member(const json& object, const char* name) {
    if (!object.is_object() || !object.contains(name)) {
        throw MapLayoutError(std::string("missing \"") + name + "\"");
    }
    return object.at(name);
}

// A number brought into the range of its key ("Map." + key, core/ValueRanges.h).
float Number(const json& value, const char* what, std::string_view key) {
    if (!value.is_number()) {
        throw MapLayoutError(std::string("\"") + what + "\" is not a number");
    }
    double number = value.get<double>();
    // The range is applied to the double before it is narrowed, so the cast works on the ranged
    // value.
    ValueRanges::Apply(key, number, 0.0);
    return static_cast<float>(number);
}

// Both coordinates use one key, so x and y share the same range. A pair with a third element is
// refused, not shortened.
engine::Vector2 Point(const json& value, const char* what, std::string_view key) {
    if (!value.is_array() || value.size() != 2) {
        throw MapLayoutError(std::string("\"") + what + "\" is not a pair of numbers");
    }
    return {Number(value[0], what, key), Number(value[1], what, key)};
}

// The items of a list up to its bound; the rest is refused with a line.
std::size_t Bounded(const json& list, std::size_t bound, const char* what) {
    // With 300 obstacles and a bound of 256 this returns 256. Items 256 to 299 are then not read
    // at all, so a malformed one among them does not fail the map.
    if (list.size() > bound) {
        engine::Log::Warning("Map data holds " + std::to_string(list.size()) + " " + what + "; only the first " +
                             std::to_string(bound) + " are taken");
        return bound;
    }
    return list.size();
}

std::string Text(const json& value, const char* what) {
    if (!value.is_string()) {
        throw MapLayoutError(std::string("\"") + what + "\" is not a text");
    }
    return value.get<std::string>();
}

const json& Array(const json& object, const char* name) {
    const json& value = Member(object, name);
    if (!value.is_array()) {
        throw MapLayoutError(std::string("\"") + name + "\" is not a list");
    }
    return value;
}

// The match is exact, including case. An unknown name fails the map instead of becoming a
// SimplePoint.
NavigationPointType PointType(const std::string& name) {
    if (name == "SimplePoint") {
        return NavigationPointType::SimplePoint;
    }
    if (name == "HealthSpawnPoint") {
        return NavigationPointType::HealthSpawnPoint;
    }
    if (name == "SpawnPoint") {
        return NavigationPointType::SpawnPoint;
    }
    throw MapLayoutError("unknown point type \"" + name + "\"");
}

// The shape decides which members are required: a circle needs `radius`, a polygon needs `points`.
// The member of the other shape is ignored if present.
MapObstacle Obstacle(const json& item) {
    MapObstacle o;
    o.kind = Text(Member(item, "kind"), "kind");
    o.position = Point(Member(item, "position"), "position", "Map.obstacles.position");
    std::string shape = Text(Member(item, "shape"), "shape");
    if (shape == "circle") {
        o.shape = MapObstacle::Shape::Circle;
        o.radius = Number(Member(item, "radius"), "radius", "Map.obstacles.radius");
    } else if (shape == "polygon") {
        o.shape = MapObstacle::Shape::Polygon;
        const json& points = Array(item, "points");
        // Too many points throw here, unlike the lists cut by Bounded, because an outline with its
        // end cut off would be a different shape.
        if (points.size() > MapLayout::MaxOutlinePoints) {
            throw MapLayoutError("an obstacle's outline has more than " + std::to_string(MapLayout::MaxOutlinePoints) +
                                 " points");
        }
        for (const json& p : points) {
            o.points.push_back(Point(p, "points", "Map.obstacles.points"));
        }
        // Three points are the fewest that enclose an area; this also refuses an empty list.
        if (o.points.size() < 3) {
            throw MapLayoutError("an obstacle's outline has fewer than 3 points");
        }
    } else {
        throw MapLayoutError("unknown obstacle shape \"" + shape + "\"");
    }
    return o;
}

} // namespace

MapLayout MapLayout::Parse(const std::string& text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // The library's exception is turned into MapLayoutError, the type that Load catches.
        throw MapLayoutError(e.what());
    }
    MapLayout layout;
    layout.name = Text(Member(root, "name"), "name");
    layout.size = Point(Member(root, "size"), "size", "Map.size");
    layout.magnetInset = Number(Member(root, "magnetInset"), "magnetInset", "Map.magnetInset");
    // The inset is taken off at both sides. A 20 x 10 floor with inset 5 fails, since 10 <= 10 and
    // MagnetHalfSize would have y = 0; with inset 4 its y is 1.
    if (layout.size.x <= 2.0F * layout.magnetInset || layout.size.y <= 2.0F * layout.magnetInset) {
        throw MapLayoutError("the magnet area does not fit the floor");
    }
    const json& obstacles = Array(root, "obstacles");
    // Bounded is called once, in the loop's initialiser, so a long list is logged once and not per
    // item.
    for (std::size_t i = 0, n = Bounded(obstacles, MaxObstacles, "obstacles"); i < n; ++i) {
        layout.obstacles.push_back(Obstacle(obstacles[i]));
    }
    const json& zones = Array(root, "speedZones");
    for (std::size_t i = 0, n = Bounded(zones, MaxSpeedZones, "speed zones"); i < n; ++i) {
        MapSpeedZone zone;
        zone.position = Point(Member(zones[i], "position"), "position", "Map.speedZones.position");
        zone.size = Point(Member(zones[i], "size"), "size", "Map.speedZones.size");
        zone.rotation = Number(Member(zones[i], "rotation"), "rotation", "Map.speedZones.rotation");
        layout.speedZones.push_back(zone);
    }
    const json& spawns = Array(root, "spawnPoints");
    for (std::size_t i = 0, n = Bounded(spawns, MaxSpawnPoints, "spawn points"); i < n; ++i) {
        layout.spawnPoints.push_back(Point(spawns[i], "spawnPoints", "Map.spawnPoints"));
    }
    const json& waypoints = Array(root, "NavigationPoints");
    for (std::size_t i = 0, n = Bounded(waypoints, MaxNavigationPoints, "waypoints"); i < n; ++i) {
        const json& item = waypoints[i];
        NavigationPoint point;
        point.Id = Text(Member(item, "Id"), "Id");
        point.pointType = PointType(Text(Member(item, "pointType"), "pointType"));
        point.Position = Point(Member(item, "Position"), "Position", "Map.NavigationPoints.Position");
        const json& links = Array(item, "ConnectedPoints");
        for (std::size_t k = 0, m = Bounded(links, MaxConnections, "links of one waypoint"); k < m; ++k) {
            // Links are kept as ids and not resolved here, so a waypoint may name one that comes
            // later in the list.
            point.ConnectedPoints.push_back(Text(links[k], "ConnectedPoints"));
        }
        layout.navigationPoints.push_back(std::move(point));
    }
    return layout;
}

std::optional<MapLayout> MapLayout::Load(const std::filesystem::path& file) {
    std::string reason;
    std::optional<std::string> text = StorageFile::ReadAll(file, reason);
    if (!text) {
        engine::Log::Error("Map data " + file.string() + " cannot be read (" + reason + ")");
        return std::nullopt;
    }
    try {
        return Parse(*text);
    } catch (const MapLayoutError& e) {
        engine::Log::Error("Map data " + file.string() + " is not valid: " + e.what());
        return std::nullopt;
    }
}

std::filesystem::path MapLayout::FileOf(const std::string& name) {
    return engine::Application::AssetsPath() / "maps" / (name + ".json");
}
