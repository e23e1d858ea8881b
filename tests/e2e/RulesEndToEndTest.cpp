// A traced round of one client with its four bots, read for the battle's rules as they play out:
// every timed modifier and invisibility ends on time, no hit lands nothing, a bot comes back 5 to
// 7 s after its death, and the round's table counts exactly the kills and deaths of the trace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/ProcessSupport.h"

namespace {

using Trace = std::vector<nlohmann::json>;
using Id = std::pair<int, int>;

// Rounds shorter than this leave the bots little time to die and come back.
constexpr int RoundSeconds = 40;
constexpr double WarmUpSeconds = 3.0;
// A rule that a frame ends is seen up to a frame late; a loaded machine stretches frames.
constexpr double FrameTolerance = 0.2;
// The bots' respawn delay, from the built-in tuning table.
constexpr double MinRespawn = 5.0;
constexpr double MaxRespawn = 7.0;

std::string Folder() {
    std::ostringstream gameData;
    gameData << R"({"DefaultWarmingTimeSeconds":)" << WarmUpSeconds << R"(,"DefaultRoundTimeSeconds":)" << RoundSeconds
             << "}";
    return e2e::RunFolder("rules", gameData.str());
}

// The login, then the Armored body, asked again until the form is there: the bots take the other
// four selectable bodies.
void WriteScript(const std::string& folder) {
    std::ofstream script(folder + "/input.txt");
    script << "5.0 mouse_move 640 390\n5.0 mouse_down 0\n5.1 mouse_up 0\n5.2 type Beetle\n5.4 key return\n"
              "5.6 click LoginButton\n6.0 click LoginButton\n7.0 click LoginButton\n";
    for (int at = 8; at <= 16; ++at) {
        script << at << ".0 click BodySlot_Armored\n";
    }
}

Id IdOf(const nlohmann::json& value) {
    return value.is_array() && value.size() == 2 ? Id{value[0].get<int>(), value[1].get<int>()} : Id{-1, -1};
}

std::string Name(const Id& id) { return std::to_string(id.first) + ":" + std::to_string(id.second); }

std::string Event(const nlohmann::json& e) { return e.value("event", ""); }

double TimeOf(const nlohmann::json& e) { return e.value("time", 0.0); }

double StateEntered(const Trace& trace, const std::string& state) {
    for (const auto& e : trace) {
        if (Event(e) == "battle_state" && e.value("state", "") == state) {
            return TimeOf(e);
        }
    }
    return -1.0;
}

// Seconds from `from` to the first death of `id` after it, or none.
double NextDeath(const Trace& trace, const Id& id, double from) {
    for (const auto& e : trace) {
        if (Event(e) == "player_died" && TimeOf(e) > from && IdOf(e["id"]) == id) {
            return TimeOf(e);
        }
    }
    return -1.0;
}

class RulesEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string folder = Folder();
        WriteScript(folder);
        e2e::ServerProcess server(folder);
        ASSERT_GT(server.Port(), 0) << server.FirstLine();
        e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", std::to_string(RoundSeconds + 24),
                             "--data-dir", folder + "/data", "--lobby", "127.0.0.1:" + std::to_string(server.Port()),
                             "--input-script", folder + "/input.txt", "--trace", folder + "/trace.jsonl"},
                            folder + "/client.err");
        ASSERT_TRUE(client.Started());
        exitCode = client.Wait(180000);
        trace = new Trace(e2e::ReadTrace(folder + "/trace.jsonl"));
        started = StateEntered(*trace, "Started");
        finishing = StateEntered(*trace, "Finishing");
    }
    static void TearDownTestSuite() {
        delete trace;
        trace = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(trace, nullptr);
        ASSERT_EQ(exitCode, 0);
        ASSERT_GT(started, 0.0) << "the round never started";
        ASSERT_GT(finishing, started) << "the round never ended";
    }

    static inline Trace* trace = nullptr;
    static inline int exitCode = -1;
    static inline double started = -1.0;
    static inline double finishing = -1.0;
};

// Every timed modifier ends once its duration after it was applied, within a frame; one that does
// not end was replaced by one of its type, or its player died, or the round ended first.
TEST_F(RulesEndToEndTest, EveryTimedModifierEndsOnTime) {
    struct Open {
        double applied;
        double duration;
        double ends;
    };
    std::map<std::pair<Id, int>, Open> open;
    int ended = 0;
    double largestOverrun = 0.0;
    std::map<int, int> endedByType;
    for (const auto& e : *trace) {
        const std::string event = Event(e);
        if (event == "modifier_added") {
            const Open added{TimeOf(e), e.value("duration", 0.0), e.value("ends", 0.0)};
            // The end is set once, from the moment the modifier is applied.
            EXPECT_NEAR(added.ends - added.applied, added.duration, 0.01) << e.dump();
            open[{IdOf(e["owner"]), e.value("type", -1)}] = added;
        } else if (event == "modifier_ended") {
            const auto key = std::make_pair(IdOf(e["owner"]), e.value("type", -1));
            const auto it = open.find(key);
            ASSERT_NE(it, open.end()) << e.dump();
            const double overrun = TimeOf(e) - (it->second.applied + it->second.duration);
            EXPECT_GE(overrun, -0.01) << "ended early: " << e.dump();
            EXPECT_LE(overrun, FrameTolerance) << e.dump();
            largestOverrun = std::max(largestOverrun, overrun);
            ++ended;
            ++endedByType[key.second];
            open.erase(it);
        } else if (event == "player_died") {
            // A death removes every modifier of its player.
            const Id victim = IdOf(e["id"]);
            std::erase_if(open, [&](const auto& entry) { return entry.first.first == victim; });
        }
    }
    for (const auto& [key, modifier] : open) {
        // Still held when the trace closed: the round ended, or the player left, before its end.
        EXPECT_GT(modifier.applied + modifier.duration + FrameTolerance, finishing)
            << Name(key.first) << " type " << key.second << " outlived its end";
    }
    std::ostringstream byType;
    for (const auto& [type, count] : endedByType) {
        byType << " type " << type << ": " << count;
    }
    std::cout << "timed modifiers ended: " << ended << " (" << byType.str() << " ), largest overrun " << largestOverrun
              << " s\n";
    EXPECT_GT(ended, 0) << "no bot used a timed ability or hit with acid";
}

// An invisibility lasts at most its hold and the two fades; moves, hits and shots cut it short.
TEST_F(RulesEndToEndTest, EveryInvisibilityEndsWithinItsLongestTime) {
    std::map<Id, std::pair<double, double>> open;
    int ended = 0;
    double largestOverrun = -1.0e9;
    for (const auto& e : *trace) {
        const std::string event = Event(e);
        if (event == "invisibility_started") {
            open[IdOf(e["owner"])] = {TimeOf(e), e.value("longest", 0.0)};
        } else if (event == "invisibility_ended") {
            const auto it = open.find(IdOf(e["owner"]));
            ASSERT_NE(it, open.end()) << e.dump();
            const double overrun = TimeOf(e) - (it->second.first + it->second.second);
            EXPECT_LE(overrun, FrameTolerance) << e.dump();
            largestOverrun = std::max(largestOverrun, overrun);
            ++ended;
            open.erase(it);
        }
    }
    for (const auto& [owner, held] : open) {
        EXPECT_GT(held.first + held.second + FrameTolerance, finishing) << Name(owner) << " stayed invisible";
    }
    std::cout << "invisibilities ended: " << ended << ", largest overrun " << largestOverrun << " s\n";
}

TEST_F(RulesEndToEndTest, NoHitLandsNothing) {
    int hits = 0;
    for (const auto& e : *trace) {
        if (Event(e) == "armory_hit") {
            ++hits;
            EXPECT_GT(e.value("damage", 0.0), 0.0) << e.dump();
        }
    }
    std::cout << "hits: " << hits << "\n";
    EXPECT_GT(hits, 0);
}

// A dead bot comes back after its respawn delay, unless the round ends first.
TEST_F(RulesEndToEndTest, ABotComesBackFiveToSevenSecondsAfterItsDeath) {
    int respawns = 0;
    double shortest = 1.0e9;
    double longest = 0.0;
    for (const auto& death : *trace) {
        if (Event(death) != "player_died" || IdOf(death["id"]).second < 2) {
            continue;
        }
        const Id bot = IdOf(death["id"]);
        const double died = TimeOf(death);
        double back = -1.0;
        for (const auto& e : *trace) {
            if (Event(e) == "bot_respawn" && TimeOf(e) > died && IdOf(e["bot"]) == bot) {
                back = TimeOf(e);
                break;
            }
        }
        if (back < 0.0 || back > finishing) {
            EXPECT_GT(died + MaxRespawn + FrameTolerance, finishing) << Name(bot) << " never came back";
            continue;
        }
        const double delay = back - died;
        EXPECT_GE(delay, MinRespawn) << Name(bot);
        EXPECT_LE(delay, MaxRespawn + FrameTolerance) << Name(bot);
        const double nextDeath = NextDeath(*trace, bot, died);
        EXPECT_TRUE(nextDeath < 0.0 || nextDeath > back) << Name(bot) << " died again while dead";
        shortest = std::min(shortest, delay);
        longest = std::max(longest, delay);
        ++respawns;
    }
    std::cout << "bot respawns: " << respawns << ", delays " << shortest << " to " << longest << " s\n";
}

// The last table of the round: each user's kills and deaths are those of the trace's deaths.
TEST_F(RulesEndToEndTest, TheRoundsTableEqualsItsKillsAndDeaths) {
    nlohmann::json rows;
    for (const auto& e : *trace) {
        if (Event(e) == "scoreboard" && e["rows"].size() == 5U) {
            rows = e["rows"];
        }
    }
    ASSERT_EQ(rows.size(), 5U) << "no table of the player and its four bots";
    std::map<Id, int> kills;
    std::map<Id, int> deaths;
    int total = 0;
    for (const auto& e : *trace) {
        if (Event(e) != "player_died" || TimeOf(e) > finishing) {
            continue;
        }
        const Id victim = IdOf(e["id"]);
        const Id killer = IdOf(e["killer"]);
        ++deaths[victim];
        if (killer != victim) {
            ++kills[killer];
        }
        ++total;
    }
    for (const auto& row : rows) {
        const Id id = IdOf(row["id"]);
        EXPECT_EQ(row.value("kills", -1), kills[id]) << row.dump();
        EXPECT_EQ(row.value("deaths", -1), deaths[id]) << row.dump();
    }
    std::cout << "deaths in the round: " << total << "\n";
    EXPECT_GT(total, 0);
}

} // namespace
