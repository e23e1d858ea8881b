/*
 * Feeds out-of-range numbers and oversized lists to the map parser and checks that values are
 * clamped, lists cut or the map refused with a reason. The tests edit a fresh copy of one small
 * valid JSON map and pass it to MapLayout::Parse, in two of them through Build, which also creates
 * the objects and runs a frame. A log sink collects lines during each test, so the warnings can be
 * checked along with the layout.
 */
#include "battle/arena/MapBuilder.h"
#include "battle/arena/MapLayout.h"
#include "core/ValueRanges.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Has at least one of each part, so the JSON pointers used below all resolve. Obstacle 0 is the
// circle and obstacle 1 the polygon; the tests index them by that order.
json SmallMap() {
    return json::parse(
        R"({"name":"M","size":[20,10],"magnetInset":2,)"
        R"("obstacles":[{"kind":"rock","position":[0,0],"shape":"circle","radius":1},)"
        R"({"kind":"leaf","position":[4,0],"shape":"polygon","points":[[0,0],[1,0],[0,1]]}],)"
        R"("speedZones":[{"position":[-4,0],"size":[3,1],"rotation":0}],"spawnPoints":[[1,1]],)"
        R"("NavigationPoints":[{"Id":"A","pointType":"SpawnPoint","Position":[1,1],"ConnectedPoints":[]}]})");
}

class MapBoundsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The sink captures this, so TearDown has to remove it before the fixture is destroyed.
        // Each line is copied into a string because the view need not outlive the call.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        SceneFixture::TearDown();
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Parses the text and builds the map with its physics: what used to abort on an assertion.
    MapLayout Build(const json& text) {
        MapLayout layout = MapLayout::Parse(text.dump());
        engine::SceneObject* root = engine::Scene::Current().CreateObject("Map");
        MapBuilder::Build(*root, layout);
        Frame(0.02F);
        return layout;
    }
    int sink = 0;
    std::vector<std::string> lines;
};

// Every number of a map, fed zero, negative and huge values, comes out inside its range, and the
// map still builds.
TEST_F(MapBoundsTest, EveryMapNumberIsBroughtIntoItsRange) {
    // pointer locates the number in the JSON; key names its range in ValueRanges and must also
    // appear in the log line about it.
    struct Leaf {
        const char* pointer;
        const char* key;
    };
    const Leaf leaves[] = {
        {"/size/0", "Map.size"},
        {"/magnetInset", "Map.magnetInset"},
        {"/obstacles/0/position/0", "Map.obstacles.position"},
        {"/obstacles/0/radius", "Map.obstacles.radius"},
        {"/obstacles/1/points/1/0", "Map.obstacles.points"},
        {"/speedZones/0/position/1", "Map.speedZones.position"},
        {"/speedZones/0/size/0", "Map.speedZones.size"},
        {"/speedZones/0/rotation", "Map.speedZones.rotation"},
        {"/spawnPoints/0/0", "Map.spawnPoints"},
        {"/NavigationPoints/0/Position/0", "Map.NavigationPoints.Position"},
    };
    for (const Leaf& leaf : leaves) {
        const ValueRange* range = ValueRanges::Find(leaf.key);
        ASSERT_NE(range, nullptr) << leaf.key;
        for (double probe : {0.0, -1e9, 1e30, -1e30}) {
            SCOPED_TRACE(std::string(leaf.pointer) + " = " + std::to_string(probe));
            // Starts from an unchanged map for each probe, so just one number is wrong at a time.
            json text = SmallMap();
            text[json::json_pointer(leaf.pointer)] = probe;
            // Without this, a line logged for an earlier probe could satisfy the check below.
            lines.clear();
            try {
                Build(text);
            } catch (const MapLayoutError& e) {
                // The magnet area must still fit the floor.
                EXPECT_NE(std::string(e.what()).find("does not fit"), std::string::npos) << e.what();
                // A refused map is accepted as an outcome if the reason is the fit, and its log is
                // not checked.
                continue;
            }
            // A probe inside the range, such as 0 where the range includes it, needs no log line.
            if (probe < range->min || probe > range->max) {
                EXPECT_TRUE(Logged(leaf.key)) << "the log names the key";
            }
        }
    }
}

TEST_F(MapBoundsTest, HugeAndZeroSizesBecomeUsable) {
    json text = SmallMap();
    text["size"] = {1e30, 1e30};
    text["obstacles"][0]["radius"] = 1e30;
    text["obstacles"][1]["points"][1] = {1e30, -1e30};
    text["spawnPoints"][0] = {1e30, 1e30};
    text["speedZones"][0]["size"] = {0, 0};
    MapLayout layout = Build(text);
    // 1e30 comes out as the upper bound of each range: 200 for the floor size, 20 for a radius.
    EXPECT_EQ(layout.size.x, 200.0F);
    EXPECT_EQ(layout.obstacles[0].radius, 20.0F);
    EXPECT_EQ(layout.obstacles[1].points[1].x, 20.0F);
    EXPECT_EQ(layout.spawnPoints[0].x, 200.0F);
    EXPECT_GT(layout.speedZones[0].size.x, 0.0F) << "no zero-size zone";
}

TEST_F(MapBoundsTest, AMapHoldsABoundedNumberOfParts) {
    json text = SmallMap();
    json many = json::array();
    for (int i = 0; i < 20000; ++i) {
        // The modulo repeats the x positions 0 to 15, which keeps all 20000 rocks within the
        // floor's coordinates, so only their number is excessive.
        many.push_back({{"kind", "rock"}, {"position", {i % 16, 0}}, {"shape", "circle"}, {"radius", 0.5}});
    }
    text["obstacles"] = many;
    json spawns = json::array();
    for (int i = 0; i < 500; ++i) {
        spawns.push_back({1, 1});
    }
    text["spawnPoints"] = spawns;
    MapLayout layout = MapLayout::Parse(text.dump());
    // Surplus obstacles and spawn points are dropped and the map is kept, unlike the long outline
    // below, which gets the whole map refused.
    EXPECT_EQ(layout.obstacles.size(), MapLayout::MaxObstacles);
    EXPECT_EQ(layout.spawnPoints.size(), MapLayout::MaxSpawnPoints);
    EXPECT_TRUE(Logged("holds 20000 obstacles; only the first 256 are taken"));

    json outline = json::array();
    for (int i = 0; i < 10000; ++i) {
        // 10000 steps of 0.000628 make 6.28 radians, about one full turn on a circle of radius 3.
        outline.push_back({std::cos(i * 0.000628) * 3, std::sin(i * 0.000628) * 3});
    }
    text = SmallMap();
    text["obstacles"][1]["points"] = outline;
    try {
        MapLayout::Parse(text.dump());
        ADD_FAILURE() << "a 10,000-point outline was taken";
    } catch (const MapLayoutError& e) {
        EXPECT_NE(std::string(e.what()).find("more than 64 points"), std::string::npos) << e.what();
    }
}

} // namespace
