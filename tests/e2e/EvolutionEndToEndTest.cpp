#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/ProcessSupport.h"

namespace {

std::string Folder(const std::string& name) {
    return e2e::RunFolder(name,
                          R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":3,"DefaultRoundTimeSeconds":40})");
}

// The command at every step from `from` to `to` seconds (a form may show late on a slow build).
std::string Every(int from, int to, const std::string& command) {
    std::string lines;
    for (int at = from; at <= to; ++at) {
        lines += std::to_string(at) + ".0 " + command + "\n";
    }
    return lines;
}

std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& trace, const std::string& event) {
    std::vector<nlohmann::json> found;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(found),
                 [&event](const nlohmann::json& e) { return e.value("event", "") == event; });
    return found;
}

// One player in test mode opens the test panel during the round: three grants of points fill
// level 0 (the bots hold every other body, so nothing is offered), the Terminator button makes it
// the Terminator, and the kill button turns it back into a Training body at level 0.
TEST(EvolutionEndToEndTest, TheTestPanelTakesThePlayerThroughPointsTheTerminatorAndDeath) {
#ifdef NDEBUG
    GTEST_SKIP() << "the test panel exists in debug builds only";
#endif
    const std::string folder = Folder("evolution");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    {
        std::ofstream script(folder + "/input.txt");
        script << "5.0 mouse_move 640 390\n5.0 mouse_down 0\n5.1 mouse_up 0\n5.2 type Beetle\n5.4 key return\n"
                  "5.6 click LoginButton\n"
               << Every(6, 7, "click LoginButton")
               << Every(8, 12, "click BodySlot_Armored")
               // God mode from the round's start: the bots fight, and one of them could kill the player
               // before the panel does.
               << "12.5 key 1\n12.8 click GodModeOnButton\n"
               << "22.5 click EvaluateButton\n23.0 click EvaluateButton\n23.5 click EvaluateButton\n"
                  "24.5 click EvaluateToTerminatorButton\n25.5 click GodModeOffButton\n26.0 click KillButton\n";
    }
    e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", "29", "--data-dir", folder + "/data",
                         "--lobby", "127.0.0.1:" + std::to_string(server.Port()), "--input-script",
                         folder + "/input.txt", "--trace", folder + "/trace.jsonl"},
                        folder + "/client.err");
    ASSERT_TRUE(client.Started());
    EXPECT_EQ(client.Wait(120000), 0);
    const auto trace = e2e::ReadTrace(folder + "/trace.jsonl");

    std::vector<int> points;
    for (const auto& e : Events(trace, "evolution")) {
        if (e.value("level", -1) == 0 && (points.empty() || points.back() != e.value("points", -1))) {
            points.push_back(e.value("points", -1));
        }
        if (e.value("points", 0) == 50 && e.value("body", -1) == 1) {
            EXPECT_TRUE(e["offer"].empty()) << e.dump(); // every selectable body is held
        }
    }
    const std::vector<int> grants{20, 40, 50};
    EXPECT_NE(std::search(points.begin(), points.end(), grants.begin(), grants.end()), points.end())
        << nlohmann::json(points).dump();

    // The Terminator frees the Armored body: the waiting player is offered it at once.
    const auto evolution = Events(trace, "evolution");
    EXPECT_TRUE(std::any_of(evolution.begin(), evolution.end(), [](const nlohmann::json& e) {
        return e.value("body", -1) == 6 && e["offer"].size() == 1 && e["offer"][0].value("id", -1) == 1;
    }));
    const auto deaths = Events(trace, "player_died");
    ASSERT_FALSE(deaths.empty());
    // The last read-out: back at level 0 with no points, in the Training body (0).
    ASSERT_FALSE(evolution.empty());
    EXPECT_EQ(evolution.back().value("body", -1), 0) << evolution.back().dump();
    EXPECT_EQ(evolution.back().value("points", -1), 0);
    EXPECT_EQ(evolution.back().value("level", -1), 0);
}

} // namespace
