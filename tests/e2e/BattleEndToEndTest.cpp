#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "network/proto/WireRules.h"
#include "network/proto/client_protocol.pb.h"
#include "network/proto/messages.pb.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

namespace {

std::string Folder(const std::string& name)
{
    auto folder = std::filesystem::temp_directory_path() / ("bugarena-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data");
    // A short round with the state broadcasts on.
    std::ofstream(folder / "data" / "GameData.json")
        << R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":3,"DefaultRoundTimeSeconds":25})";
    return folder.string();
}

// Login with a nickname, then the given timed script lines.
void WriteScript(const std::string& folder, const std::string& after)
{
    std::ofstream script(folder + "/input.txt");
    script << "5.0 mouse_move 640 390\n"
              "5.0 mouse_down 0\n"
              "5.1 mouse_up 0\n"
              "5.2 type Beetle\n"
              "5.4 key return\n"
              "5.6 click LoginButton\n"
           << after;
}

int RunClient(const std::string& folder, int lobbyPort, double seconds)
{
    e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", std::to_string(seconds), "--data-dir",
                         folder + "/data", "--lobby", "127.0.0.1:" + std::to_string(lobbyPort), "--input-script",
                         folder + "/input.txt", "--trace", folder + "/trace.jsonl"},
                        folder + "/client.err");
    return client.Started() ? client.Wait(120000) : -1;
}

std::vector<std::string> Values(const std::vector<nlohmann::json>& trace, const std::string& event, const std::string& key)
{
    std::vector<std::string> values;
    for (const auto& e : trace) {
        if (e.value("event", "") == event) {
            values.push_back(e.value(key, ""));
        }
    }
    return values;
}

std::string LastForm(const std::vector<nlohmann::json>& trace)
{
    std::vector<std::string> shown = Values(trace, "form_shown", "form");
    return shown.empty() ? std::string() : shown.back();
}

// A raw room client of the stand-in server that joins the room the game will be offered first.
class ScriptedPeer {
public:
    explicit ScriptedPeer(int lobbyPort)
    {
        nettest::RawSocket lobby = nettest::RawSocket::ConnectTo(lobbyPort);
        messages::Packet packet;
        auto* request = packet.mutable_request_game_room();
        request->mutable_props()->set_bundle_id(engine::Application::Identifier());
        request->mutable_props()->set_version(engine::Application::Version());
        request->mutable_conditions()->set_stage_max(0);
        std::string body;
        messages::Packet reply;
        if (!lobby.WriteFrame(WireRules::Encode(packet)) || !lobby.ReadFrame(body) || !WireRules::Decode(body, reply)
            || reply.game_room_list().rooms_size() == 0) {
            return;
        }
        room = nettest::RawSocket::ConnectTo(reply.game_room_list().rooms(0).port());
        messages::GameRoomMessage entered;
        if (!room.ReadFrame(body) || !WireRules::Decode(body, entered)) {
            return;
        }
        id = entered.user_entered().id();
    }
    ~ScriptedPeer()
    {
        stop = true;
        if (reader.joinable()) {
            reader.join();
        }
    }

    bool Joined() const { return id > 0; }

    // Holds "ManagerId" for longer than the test runs and answers nothing; reads what comes.
    bool HoldManagerRole()
    {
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
TEST(BattleEndToEndTest, ARoundRunsFromTheLoginBackToTheLogin)
{
    std::string folder = Folder("round");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    WriteScript(folder, "8.0 click BodySlot_Armored\n"
                        "42.0 click OverExitButton\n");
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
    for (const char* form : {"SelectBodyForm", "BattleForm", "BattleOverMessageForm", "BattleOverForm"}) {
        EXPECT_NE(std::find(forms.begin(), forms.end(), form), forms.end()) << form;
    }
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
            EXPECT_EQ(e["properties"].value("Place", 0), 1);
        }
    }
    EXPECT_EQ(battleEnds, 1);
}

// A room whose manager never sends a map: the client gives up at 80 % of the loading bar before
// the game is in its battle, shows one connection-error dialog and ends on the login form.
TEST(BattleEndToEndTest, WithoutAMapTheClientGivesUpAndReturnsToTheLogin)
{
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
