/*
 * Turns a map layout into scene objects under a root: floor, scattered decals, walls, the magnet
 * trigger, obstacles, speed zones and spawn marks, then the components that describe the map to
 * the rest of the battle. Small helpers make child objects and renderers, and one builder per part
 * combines them. Colliders sit on objects with a battle layer, while draw order comes separately
 * from sorting layers and order numbers. The floor and the walls use the full half size, the
 * boundary line and the magnet trigger the smaller magnet half size.
 */
#include "battle/arena/MapBuilder.h"

#include "battle/BattleLayers.h"
#include "battle/BattleSortingLayers.h"
#include "battle/arena/MagnetArea.h"
#include "battle/arena/Map.h"
#include "battle/arena/MapArt.h"
#include "battle/arena/MapWaypoints.h"
#include "battle/arena/MovementEffector.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/SpriteRenderer.h"

#include <cmath>
#include <random>

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

// Floor orders: ground, rough strip, decals, boundary line, spawn marks.
enum FloorOrder { GroundOrder = 0, RoughOrder = 1, DecalOrder = 2, BoundaryOrder = 3, SpawnOrder = 4 };

// The position is relative to the parent. The layer is not taken from the parent: it is 0 unless
// given, so pictures hung under a wall or an obstacle stay off the obstacle layer.
SceneObject* Child(SceneObject& parent, const std::string& name, Vector2 at, int layer = 0) {
    SceneObject* object = parent.GetScene().CreateObject(name, &parent);
    object->SetLayer(layer);
    object->GetTransform().SetLocalPosition(at);
    return object;
}

// Size and pivot must come from the same MapSprite as the picture, since together they put its
// local origin back on the object's position.
engine::SpriteRenderer* Sprite(SceneObject& object, const MapSprite& art, const char* layer, int order) {
    auto* renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(art.sprite);
    renderer->SetSize(art.size);
    renderer->SetPivot(art.pivot);
    renderer->SetSortingLayerName(layer);
    renderer->SetSortingOrder(order);
    return renderer;
}

// Repeats the tile at a fixed world size instead of stretching it: an area 24 units wide shows
// three repeats of 8.
engine::SpriteRenderer* Tiled(SceneObject& object, const engine::Sprite* tile, Vector2 size, int order) {
    auto* renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(tile);
    renderer->SetSize(size);
    renderer->SetDrawMode(engine::SpriteDrawMode::Tiled);
    renderer->SetTileSize({MapArt::GroundTileUnits, MapArt::GroundTileUnits});
    renderer->SetSortingLayerName(BattleSortingLayers::Floor);
    renderer->SetSortingOrder(order);
    return renderer;
}

// Sets no sprite, just a size and a colour; used for the flat strips of shade and rim.
engine::SpriteRenderer* Plain(SceneObject& object, Vector2 size, Color color, const char* layer, int order) {
    auto* renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer->SetSize(size);
    renderer->SetColor(color);
    renderer->SetSortingLayerName(layer);
    renderer->SetSortingOrder(order);
    return renderer;
}

// The first corner is given again as the fifth point, which closes the rectangle. The half sizes
// are measured from the object's own origin.
void Loop(SceneObject& object, Vector2 half, float width, Color color, const char* layer, int order) {
    auto* line = object.AddComponent<engine::LineRenderer>();
    line->SetPositions({{-half.x, -half.y, 0},
                        {half.x, -half.y, 0},
                        {half.x, half.y, 0},
                        {-half.x, half.y, 0},
                        {-half.x, -half.y, 0}});
    line->SetWidth(width);
    line->SetColor(color);
    line->SetSortingLayerName(layer);
    line->SetSortingOrder(order);
}

// Four bands filling the frame between an inner and an outer half size.
template <class Paint>
void Bands(SceneObject& parent, const std::string& name, Vector2 inner, Vector2 outer, Paint paint) {
    // The bottom and top bands take the full outer width, corners included, and the side bands
    // only the inner height, so no two bands overlap and translucent ones do not darken twice at
    // the corners. With inner (10, 6) and outer (12, 7), the bottom band is 24 by 1 at y -6.5 and
    // the left one 2 by 12 at x -11. Outer must exceed inner on both axes, or sizes drop to zero
    // or below.
    float thickX = outer.x - inner.x;
    float thickY = outer.y - inner.y;
    struct Band {
        Vector2 at;
        Vector2 size;
    };
    const Band bands[] = {
        {{0.0F, -(inner.y + thickY * 0.5F)}, {outer.x * 2.0F, thickY}},
        {{0.0F, inner.y + thickY * 0.5F}, {outer.x * 2.0F, thickY}},
        {{-(inner.x + thickX * 0.5F), 0.0F}, {thickX, inner.y * 2.0F}},
        {{inner.x + thickX * 0.5F, 0.0F}, {thickX, inner.y * 2.0F}},
    };
    int i = 0;
    for (const Band& band : bands) {
        paint(*Child(parent, name + "_" + std::to_string(i++), band.at), band.size);
    }
}

void BuildFloor(SceneObject& root, const MapLayout& layout, MapArt& art) {
    Vector2 half = layout.HalfSize();
    Vector2 magnet = layout.MagnetHalfSize();
    SceneObject* floor = Child(root, "Floor", {});
    Tiled(*Child(*floor, "Ground", {}), art.Ground(), layout.size, GroundOrder);
    // Outside the magnet area the ground turns rough and dark, with a soft darkening at its inner edge.
    Bands(*floor, "Rough", magnet, half,
          [&](SceneObject& band, Vector2 size) { Tiled(band, art.Rough(), size, RoughOrder); });
    // Ends exactly where the rough strip begins, so the two can share one order number without
    // covering each other.
    Bands(*floor, "Dusk", magnet - Vector2(0.6F, 0.6F), magnet, [](SceneObject& band, Vector2 size) {
        Plain(band, size, Color{0.05F, 0.06F, 0.03F, 0.22F}, BattleSortingLayers::Floor, RoughOrder);
    });
    SceneObject* boundary = Child(*floor, "Boundary", {});
    // A wide, very faint loop serves as a glow around the thin, brighter line drawn next on the
    // same rectangle.
    Loop(*boundary, magnet, 0.5F, Color{0.95F, 0.78F, 0.35F, 0.07F}, BattleSortingLayers::Floor, BoundaryOrder);
    Loop(*Child(*floor, "BoundaryLine", {}), magnet, 0.09F, Color{0.98F, 0.84F, 0.45F, 0.4F},
         BattleSortingLayers::Floor, BoundaryOrder);
}

void BuildWalls(SceneObject& root, const MapLayout& layout) {
    Vector2 half = layout.HalfSize();
    // Only this object carries the edge collider and the obstacle layer; the rim pieces below it
    // are pictures.
    SceneObject* walls = Child(root, "Walls", {}, BattleLayers::Obstacles);
    walls->AddComponent<engine::EdgeCollider2D>()->SetPoints(
        {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}}, true);
    // A raised rim of dark bark beyond the floor's edge, lit along its lip.
    constexpr float Rim = 4.0F;
    Bands(*walls, "Rim", half, half + Vector2(Rim, Rim), [](SceneObject& band, Vector2 size) {
        Plain(band, size, Color::Rgb(24, 19, 14), BattleSortingLayers::Obstacles, 0);
    });
    Bands(*walls, "RimShade", half, half + Vector2(0.7F, 0.7F), [](SceneObject& band, Vector2 size) {
        Plain(band, size, Color::Rgb(52, 40, 28), BattleSortingLayers::Obstacles, 1);
    });
    Loop(*Child(*walls, "Lip", {}), half, 0.14F, Color::Rgb(112, 88, 60), BattleSortingLayers::Obstacles, 2);
    // Lies inside the floor's edge, unlike the rim, and on the shadow sorting layer.
    Bands(*walls, "Drop", half - Vector2(0.5F, 0.5F), half, [](SceneObject& band, Vector2 size) {
        Plain(band, size, Color{0.0F, 0.0F, 0.0F, 0.3F}, BattleSortingLayers::Shadows, 0);
    });
}

void BuildMagnetArea(SceneObject& root, const MapLayout& layout) {
    SceneObject* area = Child(root, MapBuilder::MagnetAreaName, {}, BattleLayers::Zones);
    auto* box = area->AddComponent<engine::BoxCollider2D>();
    // The layout gives half sizes and the box wants the full size. It is the same rectangle as the
    // drawn boundary line, so the pull starts where the player sees the border.
    box->SetSize(layout.MagnetHalfSize() * 2.0F);
    // A trigger lets bugs pass through while MagnetArea still hears them enter and leave.
    box->SetTrigger(true);
    area->AddComponent<MagnetArea>();
}

void BuildObstacles(SceneObject& root, const MapLayout& layout, MapArt& art) {
    SceneObject* obstacles = Child(root, "Obstacles", {});
    int index = 0;
    for (const MapObstacle& o : layout.obstacles) {
        SceneObject* object =
            Child(*obstacles, o.kind + "_" + std::to_string(index), o.position, BattleLayers::Obstacles);
        // A circle uses the radius and any other shape the polygon points, which are relative to
        // the obstacle's position.
        if (o.shape == MapObstacle::Shape::Circle) {
            object->AddComponent<engine::CircleCollider2D>()->SetRadius(o.radius);
        } else {
            object->AddComponent<engine::PolygonCollider2D>()->SetPoints(o.points);
        }
        // Starting at 10 keeps obstacles above the wall rim, which uses 0 to 2 on this sorting
        // layer; a later obstacle draws over an earlier one.
        Sprite(*object, art.Obstacle(o, index), BattleSortingLayers::Obstacles, 10 + index);
        SceneObject* shadow = Child(*object, "Shadow", {MapBuilder::ShadowOffsetX, MapBuilder::ShadowOffsetY});
        Sprite(*shadow, art.Shadow(o, index), BattleSortingLayers::Shadows, 1);
        ++index;
    }
}

void BuildSpeedZones(SceneObject& root, const MapLayout& layout, MapArt& art) {
    SceneObject* zones = Child(root, "SpeedZones", {});
    int index = 0;
    for (const MapSpeedZone& z : layout.speedZones) {
        SceneObject* zone = Child(*zones, "SpeedZone_" + std::to_string(index), z.position, BattleLayers::Zones);
        // Turning the object turns the trigger and the trail together, so the chevrons, painted
        // along local +x, point along the zone's rotation.
        zone->GetTransform().SetLocalRotation(engine::Quaternion::AngleZ(z.rotation));
        auto* box = zone->AddComponent<engine::BoxCollider2D>();
        box->SetSize(z.size);
        box->SetTrigger(true);
        zone->AddComponent<MovementEffector>();
        Sprite(*zone, art.Trail(z.size, index), BattleSortingLayers::Zones, index);
        ++index;
    }
}

// Tests against bounding circles, not exact shapes: an obstacle reaches as far as its radius or
// its farthest point, a zone half its diagonal, whatever its rotation. A 6 by 8 zone with margin
// 0.3 keeps points 5.3 units from its centre clear.
bool NearAnything(const MapLayout& layout, Vector2 p, float margin) {
    for (const MapObstacle& o : layout.obstacles) {
        float reach = o.radius;
        for (Vector2 q : o.points) {
            reach = std::max(reach, q.Magnitude());
        }
        if (Vector2::Distance(p, o.position) < reach + margin) {
            return true;
        }
    }
    for (const MapSpeedZone& z : layout.speedZones) {
        if (Vector2::Distance(p, z.position) < z.size.Magnitude() * 0.5F + margin) {
            return true;
        }
    }
    return false;
}

void BuildDecals(SceneObject& root, const MapLayout& layout, MapArt& art) {
    SceneObject* decals = Child(root, "Decals", {});
    // Seeding from the map's name gives the same scatter on each load with the same standard
    // library. Adding, removing or reordering a draw below changes the decals that follow.
    std::mt19937 rng(static_cast<std::uint32_t>(std::hash<std::string>{}(layout.name)));
    // Keeps decal centres 0.8 units in from the walls.
    Vector2 half = layout.HalfSize() - Vector2(0.8F, 0.8F);
    Vector2 magnet = layout.MagnetHalfSize();
    std::uniform_real_distribution<float> ux(-half.x, half.x);
    std::uniform_real_distribution<float> uy(-half.y, half.y);
    std::uniform_real_distribution<float> spin(0.0F, 360.0F);
    std::uniform_real_distribution<float> scale(0.7F, 1.3F);
    std::uniform_int_distribution<int> pick(0, MapArt::DecalVariants - 1);
    // At most four tries per wanted decal, so a crowded map ends with fewer decals instead of
    // looping on.
    for (int i = 0, placed = 0; i < MapBuilder::DecalCount * 4 && placed < MapBuilder::DecalCount; ++i) {
        Vector2 p{ux(rng), uy(rng)};
        int variant = pick(rng);
        // Beyond the magnet rectangle on either axis is enough to count as rough; of the eight
        // variants, only 0 and 4 pass the next test there.
        bool rough = std::abs(p.x) > magnet.x || std::abs(p.y) > magnet.y;
        if (rough && variant % 4 != 0) {
            continue; // only stones out on the rough ground
        }
        if (NearAnything(layout, p, 0.3F)) {
            continue;
        }
        SceneObject* decal = Child(*decals, "Decal", p);
        decal->GetTransform().SetLocalRotation(engine::Quaternion::AngleZ(spin(rng)));
        float s = scale(rng);
        decal->GetTransform().SetLocalScale({s, s, 1.0F});
        Sprite(*decal, art.Decal(variant), BattleSortingLayers::Floor, DecalOrder);
        ++placed;
    }
}

// Map reads every child of this container as a spawn point, in child order, so nothing else may be
// hung under it.
SceneObject* BuildSpawnPoints(SceneObject& root, const MapLayout& layout, MapArt& art) {
    SceneObject* container = Child(root, "SpawnPoints", {});
    int index = 0;
    for (Vector2 p : layout.spawnPoints) {
        SceneObject* point = Child(*container, "SpawnPoint_" + std::to_string(index++), p);
        Sprite(*point, art.SpawnMark(), BattleSortingLayers::Floor, SpawnOrder);
    }
    return container;
}

} // namespace

// Expects a bare root: a second call would add another full set of children and components. The
// spawn container has to be built before Map can be pointed at it.
void MapBuilder::Build(SceneObject& root, const MapLayout& layout) {
    MapArt art(layout.name);
    BuildFloor(root, layout, art);
    BuildDecals(root, layout, art);
    BuildWalls(root, layout);
    BuildMagnetArea(root, layout);
    BuildObstacles(root, layout, art);
    BuildSpeedZones(root, layout, art);
    SceneObject* spawnPoints = BuildSpawnPoints(root, layout, art);
    auto* map = root.AddComponent<Map>();
    map->SpawnPointsContainer = spawnPoints;
    // The walled floor's half size, not the magnet area's.
    map->HalfSize = layout.HalfSize();
    root.AddComponent<MapWaypoints>()->NavigationPoints = layout.navigationPoints;
}
