#include <gtest/gtest.h>

#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Time.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/PeerSupport.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Folder(const std::string& name, int roundSeconds = 25) {
    // A short round with the state broadcasts on.
    return e2e::RunFolder(name, R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":3,"DefaultRoundTimeSeconds":)" +
                                    std::to_string(roundSeconds) + "}");
}

// The command at every step from `from` to `to` seconds: a button pressed again until its form is
// there, since on a slow (sanitizer) build a form can show later than on a fast one. Presses that
// find no button only log a warning.
std::string Every(int from, int to, int step, const std::string& command) {
    std::string lines;
    for (int at = from; at <= to; at += step) {
        lines += std::to_string(at) + ".0 " + command + "\n";
    }
    return lines;
}

// Login with a nickname, then the given timed script lines.
void WriteScript(const std::string& folder, const std::string& after, const std::string& nickname = "Beetle") {
    std::ofstream script(folder + "/input.txt");
    script << "5.0 mouse_move 640 390\n"
              "5.0 mouse_down 0\n"
              "5.1 mouse_up 0\n"
              "5.2 type "
           << nickname
           << "\n"
              "5.4 key return\n"
              "5.6 click LoginButton\n"
           << Every(6, 7, 1, "click LoginButton") << after;
}

int RunClient(const std::string& folder, int lobbyPort, double seconds) {
    e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", std::to_string(seconds), "--data-dir",
                         folder + "/data", "--lobby", "127.0.0.1:" + std::to_string(lobbyPort), "--input-script",
                         folder + "/input.txt", "--trace", folder + "/trace.jsonl"},
                        folder + "/client.err");
    return client.Started() ? client.Wait(120000) : -1;
}

std::vector<std::string> Values(const std::vector<nlohmann::json>& trace, const std::string& event,
                                const std::string& key) {
    std::vector<std::string> values;
    for (const auto& e : trace) {
        if (e.value("event", "") == event) {
            values.push_back(e.value(key, ""));
        }
    }
    return values;
}

std::string LastForm(const std::vector<nlohmann::json>& trace) {
    std::vector<std::string> shown = Values(trace, "form_shown", "form");
    return shown.empty() ? std::string() : shown.back();
}

// The trace's battle states with the moment each was entered on the machine's steady clock, which
// the traces of two clients share.
std::vector<std::pair<std::string, double>> TimedStates(const std::vector<nlohmann::json>& trace) {
    const double origin = e2e::SteadyOrigin(trace);
    std::vector<std::pair<std::string, double>> states;
    for (const auto& e : trace) {
        if (e.value("event", "") == "battle_state") {
            states.emplace_back(e.value("state", ""), origin + e.value("time", 0.0));
        }
    }
    return states;
}

const nlohmann::json* FirstEvent(const std::vector<nlohmann::json>& trace, const std::string& event) {
    for (const auto& e : trace) {
        if (e.value("event", "") == event) {
            return &e;
        }
    }
    return nullptr;
}

// The game states that follow the first battle state `after`.
std::vector<std::string> GameStatesAfter(const std::vector<nlohmann::json>& trace, const std::string& after) {
    std::vector<std::string> states;
    bool seen = false;
    for (const auto& e : trace) {
        const std::string event = e.value("event", "");
        seen = seen || (event == "battle_state" && e.value("state", "") == after);
        if (seen && event == "game_state") {
            states.push_back(e.value("state", ""));
        }
    }
    return states;
}

// A client run on its own thread: started at once, waited for by Join.
class ClientRun {
public:
    ClientRun(std::string runFolder, int lobbyPort, double seconds)
        : folder(std::move(runFolder)),
          thread_([this, lobbyPort, seconds] { exitCode_ = RunClient(folder, lobbyPort, seconds); }) {}
    ~ClientRun() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    ClientRun(const ClientRun&) = delete;
    ClientRun& operator=(const ClientRun&) = delete;
    int Join() {
        thread_.join();
        return exitCode_;
    }
    std::vector<nlohmann::json> Trace() const { return e2e::ReadTrace(folder + "/trace.jsonl"); }

    std::string folder;

private:
    int exitCode_ = -1;
    std::thread thread_;
};

// A raw room client of the stand-in server that joins the room the game will be offered first.
class ScriptedPeer {
public:
    explicit ScriptedPeer(int lobbyPort) { id = e2e::JoinFirstRoom(lobbyPort, room); }
    ~ScriptedPeer() {
        stop = true;
        if (reader.joinable()) {
            reader.join();
        }
    }

    bool Joined() const { return id > 0; }

    // Holds "ManagerId" for longer than the test runs and answers nothing; reads what comes.
    bool HoldManagerRole() {
        UObjectId self;
        self.set_networkid(id);
        self.set_localid(1);
        messages::GameRoomMessage claim;
        claim.set_userid(id);
        auto* variable = claim.mutable_update_variables_request()->add_requests();
        variable->set_key("ManagerId");
        variable->set_value(WireRules::Encode(self));
        variable->set_lock_timeout(120.0F);
        if (!room.WriteFrame(WireRules::Encode(claim))) {
            return false;
        }
        reader = std::thread([this] {
            std::string body;
            while (!stop && room.ReadFrame(body, 200)) {
            }
            while (!stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        return true;
    }

    nettest::RawSocket room;
    int id = 0;
    std::atomic<bool> stop{false};
    std::thread reader;
};

} // namespace

// One player's whole round on the stand-in server: the login, the room (this client is its
// manager and makes the map, so the bar is cut short), the body choice, the warm-up, the round
// with the bots of the bodies nobody holds, the end of the round, and the exit to the login form.
TEST(BattleEndToEndTest, ARoundRunsFromTheLoginBackToTheLogin) {
    std::string folder = Folder("round");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    WriteScript(folder, Every(8, 16, 1, "click BodySlot_Armored") + Every(42, 46, 1, "click OverExitButton"));
    EXPECT_EQ(RunClient(folder, server.Port(), 47.0), 0);

    auto trace = e2e::ReadTrace(folder + "/trace.jsonl");
    EXPECT_EQ(Values(trace, "battle_state", "state"),
              (std::vector<std::string>{"Prewarming", "Started", "Finishing", "Finished"}));
    std::vector<std::string> games = Values(trace, "game_state", "state");
    auto battle = std::find(games.begin(), games.end(), "Battle");
    ASSERT_NE(battle, games.end());
    EXPECT_NE(std::find(battle, games.end(), "ReadyToConnect"), games.end());
    EXPECT_EQ(LastForm(trace), "LoginForm");
    std::vector<std::string> forms = Values(trace, "form_shown", "form");
    for (const char* form : {"SelectBodyForm", "BattleForm", "BattleOverForm"}) {
        EXPECT_NE(std::find(forms.begin(), forms.end(), form), forms.end()) << form;
    }
    // The bots fight: the round ends over the battle screen (its banner first), over the death
    // screen, or over the kill banner that leads to it.
    const bool banner = std::find(forms.begin(), forms.end(), "BattleOverMessageForm") != forms.end();
    const bool deathScreen = std::find(forms.begin(), forms.end(), "BattleResultForm") != forms.end();
    const bool killBanner = std::find(forms.begin(), forms.end(), "BattleKillMessageForm") != forms.end();
    EXPECT_TRUE(banner || deathScreen || killBanner);
    EXPECT_TRUE(Values(trace, "dialog_shown", "key").empty());

    // The last table before the end: the player with the chosen body and one Easy bot for each
    // selectable body nobody held.
    nlohmann::json rows;
    for (const auto& e : trace) {
        if (e.value("event", "") == "scoreboard") {
            rows = e["rows"];
        }
    }
    ASSERT_EQ(rows.size(), 5U) << rows.dump();
    std::vector<std::string> bodies;
    for (const auto& row : rows) {
        bodies.push_back(row.value("body", ""));
        if (row.value("control", -1) == 0) {
            EXPECT_EQ(row.value("name", ""), "Beetle");
            EXPECT_EQ(row.value("body", ""), "Armored");
        }
    }
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"Armored", "Infected", "Reaper", "Stalker", "Turbo"}));

    int battleEnds = 0;
    for (const auto& e : trace) {
        if (e.value("event", "") == "analytics" && e.value("name", "") == "BattleEnd") {
            ++battleEnds;
            EXPECT_GE(e["properties"].value("Place", 0), 1);
            EXPECT_LE(e["properties"].value("Place", 0), 5);
        }
    }
#ifdef NDEBUG
    EXPECT_EQ(battleEnds, 1);
#else
    // A debug build runs the game in test mode, which keeps analytics off.
    EXPECT_EQ(battleEnds, 0);
#endif
}

// A room whose manager never sends a map: the client gives up at 80 % of the loading bar before
// the game is in its battle, shows one connection-error dialog and ends on the login form.
TEST(BattleEndToEndTest, WithoutAMapTheClientGivesUpAndReturnsToTheLogin) {
    std::string folder = Folder("nomap");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    ScriptedPeer peer(server.Port());
    ASSERT_TRUE(peer.Joined());
    ASSERT_TRUE(peer.HoldManagerRole());
    WriteScript(folder, "");
    EXPECT_EQ(RunClient(folder, server.Port(), 26.0), 0);

    auto trace = e2e::ReadTrace(folder + "/trace.jsonl");
    EXPECT_EQ(Values(trace, "battle_state", "state"), (std::vector<std::string>{"ForceExit", "Finished"}));
    EXPECT_EQ(Values(trace, "dialog_shown", "key"), (std::vector<std::string>{"server_connection_error"}));
    std::vector<std::string> games = Values(trace, "game_state", "state");
    EXPECT_EQ(std::find(games.begin(), games.end(), "Battle"), games.end());
    EXPECT_EQ(games.back(), "ReadyToConnect");
    EXPECT_EQ(LastForm(trace), "LoginForm");
}

// Two players in one room: the first is its manager and makes Map_0 from the room's id, the
// second makes it from the manager's map record; both pass the round's states together, the
// manager alone asks once to close the room and broadcasts the clock, the second sees both humans
// and the manager's bots, and both leave through the battle-over form to the login form.
TEST(BattleEndToEndTest, TwoPlayersShareARoundMadeByTheRoomManager) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Two real-time clients in a sanitizer build stall for seconds at a time (the map's art is
    // painted when it loads), and their round outlasts the run; the release build checks the
    // round of two players.
    GTEST_SKIP() << "timing of two real-time clients is not meaningful in a sanitizer build";
#endif
    std::string first = Folder("pair-first");
    std::string second = Folder("pair-second");
    // The role stays with the first claim however long a client stalls.
    e2e::HoldManagerRoleLong(first);
    e2e::HoldManagerRoleLong(second);
    e2e::ServerProcess server(first);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    WriteScript(first, Every(8, 16, 1, "click BodySlot_Armored") + Every(42, 46, 1, "click OverExitButton"));
    WriteScript(second, Every(8, 16, 1, "click BodySlot_Turbo") + Every(41, 45, 1, "click OverExitButton"), "Hornet");
    ClientRun one(first, server.Port(), 47.0);
    // A little later, so that the first is in the room (and claims it) first as a rule; on a
    // loaded machine the second may claim first, so the map's origin tells which one manages.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ClientRun two(second, server.Port(), 46.0);
    EXPECT_EQ(one.Join(), 0);
    EXPECT_EQ(two.Join(), 0);
    auto managerTrace = one.Trace();
    auto otherTrace = two.Trace();
    std::string managerBody = "Armored";
    if (const nlohmann::json* map = FirstEvent(otherTrace, "map_loaded"); map && map->value("from", "") == "room") {
        std::swap(managerTrace, otherTrace);
        managerBody = "Turbo";
    }

    const nlohmann::json* managerMap = FirstEvent(managerTrace, "map_loaded");
    const nlohmann::json* otherMap = FirstEvent(otherTrace, "map_loaded");
    ASSERT_NE(managerMap, nullptr);
    ASSERT_NE(otherMap, nullptr);
    EXPECT_EQ(managerMap->value("map", ""), "Map_0");
    EXPECT_EQ(managerMap->value("from", ""), "room");
    EXPECT_EQ(otherMap->value("map", ""), "Map_0");
    EXPECT_EQ(otherMap->value("from", ""), "record");

    const auto managerStates = TimedStates(managerTrace);
    const auto otherStates = TimedStates(otherTrace);
    const std::vector<std::string> round{"Prewarming", "Started", "Finishing", "Finished"};
    ASSERT_EQ(managerStates.size(), round.size());
    ASSERT_EQ(otherStates.size(), round.size());
    for (std::size_t i = 0; i < round.size(); ++i) {
        EXPECT_EQ(managerStates[i].first, round[i]);
        EXPECT_EQ(otherStates[i].first, round[i]);
        // The start and the end of the round follow the manager's clock on both, each on its
        // first frame past the moment (a long frame on a loaded machine); each player's warm-up
        // begins when its own loading ends, and Finished follows its own exit click.
        if (round[i] == "Started" || round[i] == "Finishing") {
            EXPECT_LT(std::abs(managerStates[i].second - otherStates[i].second), 1.0) << round[i];
        }
    }
    EXPECT_EQ(LastForm(managerTrace), "LoginForm");
    EXPECT_EQ(LastForm(otherTrace), "LoginForm");
    for (const auto* trace : {&managerTrace, &otherTrace}) {
        std::vector<std::string> forms = Values(*trace, "form_shown", "form");
        EXPECT_NE(std::find(forms.begin(), forms.end(), "BattleOverForm"), forms.end());
    }

    // One close-room request, from the manager's connection, and its clock broadcast.
    std::string managerConnection;
    int closeRequests = 0;
    int clocks = 0;
    for (const e2e::RoomFrame& frame : e2e::InboundRoomFrames(server)) {
        if (frame.message.has_update_variables_request() && managerConnection.empty()) {
            managerConnection = frame.connection; // the first claim wins the lock
        }
        if (frame.message.has_set_stage_request()) {
            ++closeRequests;
            EXPECT_EQ(frame.connection, managerConnection);
        }
        ClientProtocolMessage content;
        if (frame.message.has_broadcast_message() &&
            WireRules::Decode(frame.message.broadcast_message().content(), content) &&
            content.has_u_room_battle_time()) {
            ++clocks;
            EXPECT_EQ(frame.connection, managerConnection);
        }
    }
    EXPECT_EQ(closeRequests, 1);
    EXPECT_GE(clocks, 1);

    // The second player's last table: both humans and one bot for each selectable body no
    // player held when the round started (the manager's body at least).
    nlohmann::json rows;
    for (const auto& e : otherTrace) {
        if (e.value("event", "") == "scoreboard") {
            rows = e["rows"];
        }
    }
    std::set<std::string> names;
    std::set<std::string> humanBodies;
    std::multiset<std::string> botBodies;
    for (const auto& row : rows) {
        const std::string name = row.value("name", "");
        names.insert(name);
        if (name == "Beetle" || name == "Hornet") {
            humanBodies.insert(row.value("body", ""));
        } else {
            botBodies.insert(row.value("body", ""));
        }
    }
    EXPECT_TRUE(names.count("Beetle") == 1 && names.count("Hornet") == 1) << rows.dump();
    EXPECT_EQ(humanBodies, (std::set<std::string>{"Armored", "Turbo"})) << rows.dump();
    std::set<std::string> all(botBodies.begin(), botBodies.end());
    EXPECT_EQ(all.size(), botBodies.size()) << "one bot per body: " << rows.dump();
    EXPECT_EQ(all.count(managerBody), 0U) << rows.dump();
    all.insert(humanBodies.begin(), humanBodies.end());
    EXPECT_EQ(all, (std::set<std::string>{"Armored", "Infected", "Reaper", "Stalker", "Turbo"})) << rows.dump();
}

// The play-again button of the battle-over form: the battle ends in Replay and the game looks
// for a room again.
TEST(BattleEndToEndTest, PlayAgainSearchesForANewRoom) {
    std::string folder = Folder("replay");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    WriteScript(folder, Every(8, 16, 1, "click BodySlot_Armored") + Every(41, 44, 1, "click PlayAgainButton"));
    EXPECT_EQ(RunClient(folder, server.Port(), 45.0), 0);

    auto trace = e2e::ReadTrace(folder + "/trace.jsonl");
    // The new search finds a room again: a second battle may begin before the run ends.
    std::vector<std::string> states = Values(trace, "battle_state", "state");
    ASSERT_GE(states.size(), 4U);
    states.resize(4);
    EXPECT_EQ(states, (std::vector<std::string>{"Prewarming", "Started", "Finishing", "Replay"}));
    std::vector<std::string> after = GameStatesAfter(trace, "Replay");
    ASSERT_GE(after.size(), 2U);
    EXPECT_EQ(after[0], "ReadyToReconnect");
    EXPECT_NE(std::find(after.begin(), after.end(), "LookingForGameRoom"), after.end());
}

// A player who never picks a body is sent out 20 s into the round: "you_are_miss_battle", and
// its OK leads to a new room search.
TEST(BattleEndToEndTest, APlayerWhoNeverPicksABodyIsSentOutAndSearchesAgain) {
    std::string folder = Folder("afk", 45);
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    std::string clicks;
    for (int second = 36; second <= 42; ++second) {
        clicks += std::to_string(second) + ".0 click Ok/OkButton\n";
    }
    WriteScript(folder, clicks);
    EXPECT_EQ(RunClient(folder, server.Port(), 47.0), 0);

    auto trace = e2e::ReadTrace(folder + "/trace.jsonl");
    // On the game's clock, which the rule sums frame by frame: its first frame counts the time
    // before the round started, and it fires on the first frame past 20 s, so the wait is 20 s
    // give or take a frame (a frame's step is at most MaxDeltaTime).
    auto gameTime = [&trace](const std::string& state) -> std::optional<double> {
        for (const auto& e : trace) {
            if (e.value("event", "") == "battle_state" && e.value("state", "") == state) {
                return e.value("game_time", -1.0);
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(gameTime("Started").has_value());
    ASSERT_TRUE(gameTime("PlayerNotResponse").has_value());
    const double idle = *gameTime("PlayerNotResponse") - *gameTime("Started");
    constexpr double Frame = engine::Time::MaxDeltaTime;
    EXPECT_GT(idle, 20.0 - Frame);
    EXPECT_LT(idle, 20.0 + 2 * Frame);
    EXPECT_EQ(Values(trace, "dialog_shown", "key"), (std::vector<std::string>{"you_are_miss_battle"}));
    std::vector<std::string> ended = Values(trace, "battle_state", "state");
    ASSERT_GE(ended.size(), 5U);
    ended.resize(5);
    EXPECT_EQ(ended, (std::vector<std::string>{"Prewarming", "Started", "PlayerNotResponse", "Finishing", "Replay"}));
    std::vector<std::string> after = GameStatesAfter(trace, "Replay");
    EXPECT_NE(std::find(after.begin(), after.end(), "LookingForGameRoom"), after.end());
}

// The server stops in the middle of the round: both players end the round (an orderly end of the
// stream finishes it, a reset forces the exit) and return to the login form.
TEST(BattleEndToEndTest, TheServerStoppedMidRoundSendsBothPlayersToTheLogin) {
    std::string first = Folder("stop-first");
    std::string second = Folder("stop-second");
    e2e::ServerProcess server(first);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    // The exit buttons of whatever the end shows, pressed until the run ends.
    std::string after = Every(8, 11, 1, "click BodySlot_Armored");
    for (int at = 12; at <= 40; at += 2) {
        after += std::to_string(at) + ".0 click OverExitButton\n" + std::to_string(at) + ".5 click Ok/OkButton\n";
    }
    WriteScript(first, after);
    WriteScript(second, after, "Hornet");
    ClientRun one(first, server.Port(), 42.0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ClientRun two(second, server.Port(), 41.0);
    // Stopped once both rounds run.
    auto started = [](const ClientRun& run) {
        std::vector<std::string> states = Values(run.Trace(), "battle_state", "state");
        return std::find(states.begin(), states.end(), "Started") != states.end();
    };
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    while (!(started(one) && started(two)) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(server.Pid(), SIGTERM);
    EXPECT_EQ(one.Join(), 0);
    EXPECT_EQ(two.Join(), 0);

    for (const ClientRun* run : {&one, &two}) {
        auto trace = run->Trace();
        std::vector<std::string> states = Values(trace, "battle_state", "state");
        ASSERT_GE(states.size(), 3U) << run->folder;
        EXPECT_EQ(states[0], "Prewarming") << run->folder;
        EXPECT_EQ(states[1], "Started") << run->folder;
        EXPECT_TRUE(states[2] == "Finishing" || states[2] == "ForceExit") << states[2];
        EXPECT_EQ(states.back(), "Finished") << run->folder;
        EXPECT_EQ(LastForm(trace), "LoginForm") << run->folder;
    }
}
