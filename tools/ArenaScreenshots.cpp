// Renders the arena offscreen at 1280x720: from the camera at the origin, the same with the
// debug drawing of colliders, spawn points, zones and the waypoint graph, and the whole floor.
//   arena_screenshots <output folder> [map name]
#include "battle/BattleSortingLayers.h"
#include "battle/arena/ArenaTemplates.h"
#include "battle/arena/Map.h"
#include "battle/arena/MapWaypoints.h"
#include "core/ResourcesManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/ui/Screenshot.h"
#include "engine/world/Camera.h"
#include "engine/world/WorldGizmos.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

// The switch has no default, so a compiler can warn when an enumerator is added; a value outside
// the enum falls through to white.
engine::Color PointColor(NavigationPointType type) {
    switch (type) {
    case NavigationPointType::HealthSpawnPoint:
        return engine::Color::Rgb(0, 255, 255);
    case NavigationPointType::SpawnPoint:
        return engine::Color::Rgb(255, 0, 255);
    case NavigationPointType::SimplePoint:
        return engine::Color::Rgb(255, 235, 0);
    }
    return engine::Color::White();
}

// Queues gizmos that later renders of the scene pick up until WorldGizmos::Clear. Colliders go in
// first, then spawn circles, links and finally the points, which are added after the links that
// meet at them.
void AddDebugDrawing(engine::Scene& scene, const Map& map, const MapWaypoints& waypoints) {
    std::vector<engine::DebugShape> shapes;
    engine::PhysicsDebugDraw::Collect(scene.Physics(), shapes);
    for (const engine::DebugShape& s : shapes) {
        switch (s.kind) {
        case engine::DebugShape::Kind::Circle:
            engine::WorldGizmos::Circle(s.center, s.radius, s.color);
            break;
        case engine::DebugShape::Kind::Polygon:
            engine::WorldGizmos::Polygon(s.points.data(), static_cast<int>(s.points.size()), s.color);
            break;
        case engine::DebugShape::Kind::Line:
            // A line shape must carry two points.
            engine::WorldGizmos::Line(s.points[0], s.points[1], s.color);
            break;
        }
    }
    for (engine::Vector2 p : map.SpawnPoints()) {
        engine::WorldGizmos::Circle(p, map.positionCheckRadius, engine::Color{1.0F, 0.3F, 1.0F, 0.8F});
    }
    // Links name their target by id, so positions are indexed first. If two points shared an id,
    // the later one would win.
    std::map<std::string, engine::Vector2> byId;
    for (const NavigationPoint& p : waypoints.NavigationPoints) {
        byId[p.Id] = p.Position;
    }
    for (const NavigationPoint& p : waypoints.NavigationPoints) {
        for (const std::string& id : p.ConnectedPoints) {
            // Draws a link once although both ends may list it: between "A" and "B", only "A"
            // passes the comparison. The order is that of strings, so "10" comes before "9", but
            // still just one end passes. A link has to be listed at its smaller end to appear, and
            // unknown ids are skipped.
            if (auto it = byId.find(id); it != byId.end() && p.Id < id) {
                engine::WorldGizmos::Line(p.Position, it->second, engine::Color{1.0F, 0.92F, 0.3F, 0.45F});
            }
        }
    }
    for (const NavigationPoint& p : waypoints.NavigationPoints) {
        engine::WorldGizmos::Circle(p.Position, 0.25F, PointColor(p.pointType));
        // A second, smaller ring sets navigation points apart from the single circles of spawn
        // points and colliders.
        engine::WorldGizmos::Circle(p.Position, 0.12F, PointColor(p.pointType));
    }
}

} // namespace

// Exits with 2 on wrong usage, 1 when the map is missing or a picture could not be saved, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: arena_screenshots <output folder> [map name]\n";
        return 2;
    }
    // The final 0 keeps a video driver already set in the environment; otherwise the dummy one is
    // used, so no display is needed.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Log::SetEchoToStderr(true);
    std::filesystem::path out = argv[1];
    std::string mapName = argc > 2 ? argv[2] : "Map_0";
    std::filesystem::create_directories(out);

    BattleSortingLayers::Define();
    // Must come before GetMap, which looks for the map among the registered templates.
    ArenaTemplates::Register();
    engine::Scene& scene = engine::Scene::Current();
    engine::SceneObject* rig = scene.CreateObject("MainCamera");
    rig->GetTransform().SetPosition({0.0F, 0.0F, -1.0F});
    auto* camera = rig->AddComponent<engine::Camera>();

    const engine::Template* mapTemplate = ResourcesManager::GetMap(mapName);
    if (mapTemplate == nullptr) {
        std::cerr << "no map template " << mapName << "\n";
        return 1;
    }
    engine::SceneObject* mapObject = mapTemplate->Instantiate();
    auto* map = mapObject->GetComponent<Map>();
    auto* waypoints = mapObject->GetComponent<MapWaypoints>();
    // Both components are dereferenced below, so a template lacking either one ends the run here.
    if (map == nullptr || waypoints == nullptr) {
        std::cerr << "map " << mapName << " was not built\n";
        return 1;
    }
    std::string stem = "arena_" + mapName;
    for (char& c : stem) {
        // The cast to unsigned char is needed because tolower is undefined for negative values.
        // "Map_0" gives the stem "arena_map_0".
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    bool ok = engine::Screenshot::Save(scene, out / (stem + ".png"), Width, Height);
    AddDebugDrawing(scene, *map, *waypoints);
    // Save stands before "&& ok" so that it still runs after an earlier failure; the other way
    // round, the remaining pictures would be skipped.
    ok = engine::Screenshot::Save(scene, out / (stem + "_debug.png"), Width, Height) && ok;
    // Drops the debug shapes, or they would show up in the overview as well.
    engine::WorldGizmos::Clear();
    camera->SetOrthographicSize(17.0F);
    ok = engine::Screenshot::Save(scene, out / (stem + "_overview.png"), Width, Height) && ok;
    scene.Clear();
    return ok ? 0 : 1;
}
