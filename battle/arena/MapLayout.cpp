#include "battle/arena/MapLayout.h"

#include "core/StorageFile.h"
#include "engine/Application.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

const json& Member(const json& object, const char* name) {
    if (!object.is_object() || !object.contains(name)) {
        throw MapLayoutError(std::string("missing \"") + name + "\"");
    }
    return object.at(name);
}

float Number(const json& value, const char* what) {
    if (!value.is_number()) {
        throw MapLayoutError(std::string("\"") + what + "\" is not a number");
    }
    return value.get<float>();
}

engine::Vector2 Point(const json& value, const char* what) {
    if (!value.is_array() || value.size() != 2) {
        throw MapLayoutError(std::string("\"") + what + "\" is not a pair of numbers");
    }
    return {Number(value[0], what), Number(value[1], what)};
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

MapObstacle Obstacle(const json& item) {
    MapObstacle o;
    o.kind = Text(Member(item, "kind"), "kind");
    o.position = Point(Member(item, "position"), "position");
    std::string shape = Text(Member(item, "shape"), "shape");
    if (shape == "circle") {
        o.shape = MapObstacle::Shape::Circle;
        o.radius = Number(Member(item, "radius"), "radius");
        if (o.radius <= 0.0F) {
            throw MapLayoutError("an obstacle's radius is not positive");
        }
    } else if (shape == "polygon") {
        o.shape = MapObstacle::Shape::Polygon;
        for (const json& p : Array(item, "points")) {
            o.points.push_back(Point(p, "points"));
        }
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
        throw MapLayoutError(e.what());
    }
    MapLayout layout;
    layout.name = Text(Member(root, "name"), "name");
    layout.size = Point(Member(root, "size"), "size");
    layout.magnetInset = Number(Member(root, "magnetInset"), "magnetInset");
    if (layout.size.x <= 2.0F * layout.magnetInset || layout.size.y <= 2.0F * layout.magnetInset) {
        throw MapLayoutError("the magnet area does not fit the floor");
    }
    for (const json& item : Array(root, "obstacles")) {
        layout.obstacles.push_back(Obstacle(item));
    }
    for (const json& item : Array(root, "speedZones")) {
        MapSpeedZone zone;
        zone.position = Point(Member(item, "position"), "position");
        zone.size = Point(Member(item, "size"), "size");
        zone.rotation = Number(Member(item, "rotation"), "rotation");
        layout.speedZones.push_back(zone);
    }
    for (const json& item : Array(root, "spawnPoints")) {
        layout.spawnPoints.push_back(Point(item, "spawnPoints"));
    }
    for (const json& item : Array(root, "NavigationPoints")) {
        NavigationPoint point;
        point.Id = Text(Member(item, "Id"), "Id");
        point.pointType = PointType(Text(Member(item, "pointType"), "pointType"));
        point.Position = Point(Member(item, "Position"), "Position");
        for (const json& id : Array(item, "ConnectedPoints")) {
            point.ConnectedPoints.push_back(Text(id, "ConnectedPoints"));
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
