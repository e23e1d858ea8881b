#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/PeerSupport.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

// Every failure on the way into and out of a battle, against the real stand-in server started,
// stopped and started again on the same lobby port: each run must end on a screen with a button.
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// The stand-in server on a given lobby port (0: a free one), so that a restarted server is found
// where the game looks.
class Server {
public:
    Server(const std::string& folder, int port)
        : process_({BUGARENA_SERVER_PATH, "--host", "127.0.0.1", "--lobby-port", std::to_string(port)},
                   folder + "/server-" + std::to_string(++starts_) + ".err") {
        if (auto line = process_.ReadLine()) {
            auto colon = line->rfind(':');
            if (line->rfind("lobby listening on ", 0) == 0 && colon != std::string::npos) {
                port_ = std::stoi(line->substr(colon + 1));
            }
        }
    }
    int Port() const { return port_; }

private:
    static inline int starts_ = 0;
    e2e::Process process_;
    int port_ = 0;
};

// One headless client with a timed script; the test watches its trace while it runs.
class Client {
public:
    Client(const std::string& folder, const std::vector<std::string>& extra, double seconds, const std::string& script)
        : folder_(folder), trace_(folder + "/trace.jsonl") {
        std::ofstream(folder + "/input.txt") << script;
        std::vector<std::string> args{BUGARENA_CLIENT_PATH,
                                      "--headless",
                                      "--seconds",
                                      std::to_string(seconds),
                                      "--data-dir",
                                      folder + "/data",
                                      "--input-script",
                                      folder + "/input.txt",
                                      "--trace",
                                      trace_};
        args.insert(args.end(), extra.begin(), extra.end());
        process_.emplace(args, folder + "/client.err");
    }

    std::vector<Json> Trace() const { return e2e::ReadTrace(trace_); }

    // Polls the trace until `done` holds, at most `seconds` of real time.
    bool WaitFor(const std::function<bool(const std::vector<Json>&)>& done, double seconds = 40.0) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            if (done(Trace())) {
                return true;
            }
            // Reading its output also keeps the client from blocking on a full pipe.
            process_->ReadLine(100);
        }
        return false;
    }

    int Finish() { return process_->Wait(120000); }
    std::string Log() const {
        std::ifstream in(folder_ + "/data/bugarena.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string folder_;
    std::string trace_;
    std::optional<e2e::Process> process_;
};

// A raw room client that joins the room the game will be offered first and holds "ManagerId"
// for longer than the test runs, sending no map.
class ManagerPeer {
public:
    explicit ManagerPeer(int lobbyPort) {
        const int id = e2e::JoinFirstRoom(lobbyPort, room_);
        if (id == 0) {
            return;
        }
        UObjectId self;
        self.set_networkid(id);
        self.set_localid(1);
        messages::GameRoomMessage claim;
        claim.set_userid(id);
        auto* variable = claim.mutable_update_variables_request()->add_requests();
        variable->set_key("ManagerId");
        variable->set_value(WireRules::Encode(self));
        variable->set_lock_timeout(120.0F);
        joined_ = room_.WriteFrame(WireRules::Encode(claim));
        reader_ = std::thread([this] {
            std::string frame;
            while (!stop_) {
                if (!room_.ReadFrame(frame, 100)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
        });
    }
    ~ManagerPeer() {
        stop_ = true;
        if (reader_.joinable()) {
            reader_.join();
        }
    }
    bool Joined() const { return joined_; }

private:
    nettest::RawSocket room_;
    bool joined_ = false;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

std::vector<std::string> Values(const std::vector<Json>& trace, const std::string& event, const std::string& key) {
    std::vector<std::string> values;
    for (const auto& e : trace) {
        if (e.value("event", "") == event) {
            values.push_back(e.value(key, ""));
        }
    }
    return values;
}

long Count(const std::vector<std::string>& values, const std::string& value) {
    return std::count(values.begin(), values.end(), value);
}

bool Has(const std::vector<std::string>& values, const std::string& value) { return Count(values, value) > 0; }

std::function<bool(const std::vector<Json>&)> Seen(const std::string& event, const std::string& key,
                                                   const std::string& value, long times = 1) {
    return [=](const std::vector<Json>& trace) { return Count(Values(trace, event, key), value) >= times; };
}

// What the player has in front of them at the end: the last screen shown and the dialog over it
// (empty when the message window was put away).
struct Ending {
    std::string screen;
    std::string dialog;
};

Ending EndOf(const std::vector<Json>& trace) {
    Ending end;
    std::string lastKey;
    for (const auto& e : trace) {
        const std::string event = e.value("event", "");
        const std::string form = e.value("form", "");
        if (event == "dialog_shown") {
            lastKey = e.value("key", "");
        } else if (event == "form_shown" && form == "MessageWindow") {
            end.dialog = lastKey;
        } else if (event == "form_hidden" && form == "MessageWindow") {
            end.dialog.clear();
        } else if (event == "form_shown") {
            end.screen = form;
        }
    }
    return end;
}

// A run folder with the login tutorials done and a short round.
std::string Folder(const std::string& name) {
    return e2e::RunFolder("recovery-" + name,
                          R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":3,"DefaultRoundTimeSeconds":12})");
}

// `command` at every `step` seconds from `from` to `to`.
std::string Every(double from, double to, double step, const std::string& command) {
    std::string lines;
    for (double at = from; at <= to + 1e-9; at += step) {
        lines += std::to_string(at) + " " + command + "\n";
    }
    return lines;
}

std::string Login(double at) {
    return std::to_string(at) + " click NicknameField\n" + std::to_string(at + 0.2) + " type Beetle\n" +
           std::to_string(at + 0.4) + " key return\n" + std::to_string(at + 0.6) + " click LoginButton\n";
}

std::vector<std::string> Lobby(int port) { return {"--lobby", "127.0.0.1:" + std::to_string(port)}; }

const std::string ConnectionError = "server_connection_error";

} // namespace

// No server when the game starts: each OK retries, fails and brings the dialog back; once the
// server is up, the next OK reaches the login form.
TEST(RecoveryEndToEndTest, NoServerAtStartThenOkAfterTheServerStartsReachesTheLogin) {
    const std::string folder = Folder("no-server");
    const int port = nettest::ClosedPort();
    Client client(folder, Lobby(port), 24.0,
                  Every(6, 10, 2, "click Ok/OkButton") + Every(15, 21, 2, "click Ok/OkButton"));
    ASSERT_TRUE(client.WaitFor(Seen("dialog_shown", "key", ConnectionError, 4))) << "a dialog for each press";
    const long before = Count(Values(client.Trace(), "dialog_shown", "key"), ConnectionError);
    Server server(folder, port);
    ASSERT_EQ(server.Port(), port);
    EXPECT_EQ(client.Finish(), 0);

    const auto trace = client.Trace();
    EXPECT_EQ(before, 4) << "the first failure and one for each of three presses";
    EXPECT_TRUE(Has(Values(trace, "form_shown", "form"), "LoginForm"));
    const Ending end = EndOf(trace);
    EXPECT_EQ(end.screen, "LoginForm");
    EXPECT_EQ(end.dialog, "");
}

// "network.json" names a host that does not exist or a port nobody listens on: the dialog comes
// at each try; with the file put right (the server running) the next OK reaches the login.
TEST(RecoveryEndToEndTest, AWrongHostOrPortInTheSettingsFileShowsTheDialogUntilTheFileIsRight) {
    struct Case {
        std::string name;
        std::function<std::string(int closedPort)> settings;
    };
    const std::vector<Case> cases{
        {"unknown-host", [](int) { return std::string(R"({"HostName":"no-such-host.invalid","PortNumber":4000})"); }},
        {"wrong-port",
         [](int closed) { return R"({"HostName":"127.0.0.1","PortNumber":)" + std::to_string(closed) + "}"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder(c.name);
        Server server(folder, 0);
        ASSERT_GT(server.Port(), 0);
        std::ofstream(folder + "/data/network.json") << c.settings(nettest::ClosedPort());
        Client client(folder, {}, 20.0, Every(6, 10, 2, "click Ok/OkButton") + Every(14, 18, 2, "click Ok/OkButton"));
        ASSERT_TRUE(client.WaitFor(Seen("dialog_shown", "key", ConnectionError, 4)));
        std::ofstream(folder + "/data/network.json")
            << R"({"HostName":"127.0.0.1","PortNumber":)" << server.Port() << "}";
        EXPECT_EQ(client.Finish(), 0);

        const auto trace = client.Trace();
        const Ending end = EndOf(trace);
        EXPECT_EQ(end.screen, "LoginForm");
        EXPECT_EQ(end.dialog, "");
        EXPECT_NE(client.Log().find("failed"), std::string::npos) << "the log names the failed endpoint";
    }
}

// The server stops while the player is on the login form: Play shows the dialog; with the server
// back, OK returns to the login form and Play finds a room.
TEST(RecoveryEndToEndTest, AServerLostInTheLobbyShowsTheDialogAndTheRetryReachesTheLogin) {
    const std::string folder = Folder("lobby");
    std::optional<Server> server;
    server.emplace(folder, 0);
    const int port = server->Port();
    ASSERT_GT(port, 0);
    Client client(folder, Lobby(port), 26.0,
                  Login(8) + Every(14, 18, 2, "click Ok/OkButton") + "21.0 click LoginButton\n");
    ASSERT_TRUE(client.WaitFor(Seen("form_shown", "form", "LoginForm")));
    server.reset();
    ASSERT_TRUE(client.WaitFor(Seen("dialog_shown", "key", ConnectionError)));
    server.emplace(folder, port);
    ASSERT_EQ(server->Port(), port);
    EXPECT_EQ(client.Finish(), 0);

    const auto trace = client.Trace();
    const auto games = Values(trace, "game_state", "state");
    const auto noConnection = std::find(games.begin(), games.end(), "NoConnection");
    ASSERT_NE(noConnection, games.end());
    EXPECT_NE(std::find(noConnection, games.end(), "ReadyToConnect"), games.end());
    EXPECT_NE(std::find(noConnection, games.end(), "LookingForGameRoom"), games.end()) << "Play works again";
    EXPECT_EQ(Count(Values(trace, "dialog_shown", "key"), ConnectionError), 1);
}

// The server stops while the game waits in a room for its map (a peer holds the manager's role and
// sends none): the game goes back to the login form, whose Play then shows the dialog; the
// restarted server lets OK reach the login form.
TEST(RecoveryEndToEndTest, AServerLostInTheRoomSearchLeadsBackToTheLoginAndTheDialog) {
    const std::string folder = Folder("search");
    std::optional<Server> server;
    server.emplace(folder, 0);
    const int port = server->Port();
    ASSERT_GT(port, 0);
    std::optional<ManagerPeer> peer;
    peer.emplace(port);
    ASSERT_TRUE(peer->Joined());
    const std::string script = Login(5) + Every(6, 7, 1, "click LoginButton") + "16.0 click LoginButton\n" +
                               Every(20, 24, 2, "click Ok/OkButton");
    Client client(folder, Lobby(port), 26.0, script);
    ASSERT_TRUE(client.WaitFor(Seen("game_state", "state", "ShowRooms")));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    peer.reset();
    server.reset();
    ASSERT_TRUE(client.WaitFor(Seen("dialog_shown", "key", ConnectionError)));
    server.emplace(folder, port);
    ASSERT_EQ(server->Port(), port);
    EXPECT_EQ(client.Finish(), 0);

    const auto trace = client.Trace();
    const auto games = Values(trace, "game_state", "state");
    const auto rooms = std::find(games.begin(), games.end(), "ShowRooms");
    ASSERT_NE(rooms, games.end());
    EXPECT_FALSE(Has(games, "Battle"));
    const auto back = std::find(rooms, games.end(), "ReadyToConnect");
    ASSERT_NE(back, games.end());
    EXPECT_NE(std::find(back, games.end(), "NoConnection"), games.end());
    const Ending end = EndOf(trace);
    EXPECT_EQ(end.screen, "LoginForm");
    EXPECT_EQ(end.dialog, "");
}

// The server stops mid-round. An orderly close ends the round without the round-over banner and
// without an ad, and a message over the final results says that the connection was lost; Play
// again then meets the stopped lobby (the dialog). A reset forces the exit with the connection
// error, whose button leads to the login form, where Play meets the dialog. With the server back,
// OK leads to the login form.
TEST(RecoveryEndToEndTest, AServerLostMidBattleSaysSoAndEndsOnTheLoginOnceTheServerIsBack) {
    const std::string folder = Folder("battle");
    std::optional<Server> server;
    server.emplace(folder, 0);
    const int port = server->Port();
    ASSERT_GT(port, 0);
    // After the forced exit the login form is there at 24 s; after the finished round the dialog
    // of the stopped lobby covers the loading form, and the press finds no login button.
    const std::string script = Login(5) + Every(6, 8, 1, "click LoginButton") +
                               Every(9, 14, 1, "click BodySlot_Armored") + "20.0 click Ok/OkButton\n" +
                               "21.0 click PlayAgainButton\n24.0 click LoginButton\n" +
                               Every(27, 31, 2, "click Ok/OkButton");
    Client client(folder, Lobby(port), 33.0, script);
    ASSERT_TRUE(client.WaitFor(Seen("battle_state", "state", "Started")));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    server.reset();
    ASSERT_TRUE(client.WaitFor([](const std::vector<Json>& trace) {
        const auto states = Values(trace, "battle_state", "state");
        return Has(states, "Finishing") || Has(states, "ForceExit");
    }));
    const bool finished = Has(Values(client.Trace(), "battle_state", "state"), "Finishing");
    ASSERT_TRUE(client.WaitFor(Seen("dialog_shown", "key", ConnectionError, finished ? 1 : 2)));
    server.emplace(folder, port);
    ASSERT_EQ(server->Port(), port);
    EXPECT_EQ(client.Finish(), 0);

    const auto trace = client.Trace();
    const auto states = Values(trace, "battle_state", "state");
    const auto dialogs = Values(trace, "dialog_shown", "key");
    const auto forms = Values(trace, "form_shown", "form");
    EXPECT_FALSE(Has(forms, "BattleOverMessageForm")) << "no round-over banner";
    EXPECT_TRUE(Values(trace, "ads_interstitial", "event").empty()) << "no ad for a round cut short";
    if (finished) {
        EXPECT_TRUE(Has(dialogs, "connection_lost_battle"));
        EXPECT_TRUE(Has(forms, "BattleOverForm"));
        EXPECT_TRUE(Has(states, "Replay"));
    } else {
        EXPECT_EQ(Count(dialogs, ConnectionError), 2);
        EXPECT_EQ(states.back(), "Finished");
    }
    const Ending end = EndOf(trace);
    EXPECT_EQ(end.screen, "LoginForm");
    EXPECT_EQ(end.dialog, "");
}

// The server stops while the final results are shown: Play again meets the stopped lobby (the
// dialog); with the server back, OK leads to the login form.
TEST(RecoveryEndToEndTest, AServerLostDuringTheResultsLeadsPlayAgainToTheDialogThenTheLogin) {
    const std::string folder = Folder("results");
    std::optional<Server> server;
    server.emplace(folder, 0);
    const int port = server->Port();
    ASSERT_GT(port, 0);
    const std::string script = Login(5) + Every(6, 8, 1, "click LoginButton") +
                               Every(9, 14, 1, "click BodySlot_Armored") + Every(30, 34, 2, "click PlayAgainButton") +
                               Every(38, 42, 2, "click Ok/OkButton");
    Client client(folder, Lobby(port), 44.0, script);
    ASSERT_TRUE(client.WaitFor(Seen("battle_state", "state", "Finishing"), 60.0));
    server.reset();
    ASSERT_TRUE(client.WaitFor(Seen("dialog_shown", "key", ConnectionError), 40.0));
    server.emplace(folder, port);
    ASSERT_EQ(server->Port(), port);
    EXPECT_EQ(client.Finish(), 0);

    const auto trace = client.Trace();
    const auto states = Values(trace, "battle_state", "state");
    ASSERT_GE(states.size(), 4U);
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 4),
              (std::vector<std::string>{"Prewarming", "Started", "Finishing", "Replay"}));
    EXPECT_FALSE(Has(Values(trace, "dialog_shown", "key"), "connection_lost_battle")) << "the round had finished";
    const Ending end = EndOf(trace);
    EXPECT_EQ(end.screen, "LoginForm");
    EXPECT_EQ(end.dialog, "");
}

// A version older than the oldest the configuration allows: the game stops before the login with
// a message that says so, and its button quits.
TEST(RecoveryEndToEndTest, AVersionTooOldSaysSoAndItsButtonQuits) {
#ifndef NDEBUG
    GTEST_SKIP() << "a debug build runs in test mode, which reads no remote settings";
#endif
    const std::string folder = Folder("version");
    Server server(folder, 0);
    ASSERT_GT(server.Port(), 0);
    std::vector<std::string> args = Lobby(server.Port());
    args.insert(args.end(), {"--remote-setting", "MinimalVersion=100000", "--remote-setting", "ActualVersion=100000"});
    Client client(folder, args, 30.0, Every(8, 10, 1, "click Ok/OkButton"));
    const auto started = Clock::now();
    EXPECT_EQ(client.Finish(), 0);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - started).count(), 25.0) << "the button quit the game";

    const auto trace = client.Trace();
    EXPECT_EQ(Values(trace, "dialog_shown", "key"), (std::vector<std::string>{"update_msg_required"}));
    EXPECT_FALSE(Has(Values(trace, "form_shown", "form"), "LoginForm"));
}

// A second game on the same data folder is refused at once with the reason, while the first one
// goes on from its login form into a room search.
TEST(RecoveryEndToEndTest, ASecondInstanceOnTheSameFolderIsRefusedAndTheFirstPlaysOn) {
    const std::string folder = Folder("two");
    Server server(folder, 0);
    ASSERT_GT(server.Port(), 0);
    Client first(folder, Lobby(server.Port()), 14.0, Login(9) + "10.0 click LoginButton\n");
    ASSERT_TRUE(first.WaitFor(Seen("form_shown", "form", "LoginForm")));
    e2e::Process second({BUGARENA_CLIENT_PATH, "--headless", "--frames", "2", "--data-dir", folder + "/data"},
                        folder + "/second.err");
    EXPECT_EQ(second.Wait(20000), 2);
    std::ifstream err(folder + "/second.err");
    const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("is in use by another instance of the game"), std::string::npos) << said;
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_TRUE(Has(Values(first.Trace(), "game_state", "state"), "LookingForGameRoom"));
}

// A map file of the game's own data that is missing or not valid: the log names the file and the
// reason once, the player is told that the data is damaged and which map, and OK leads back
// through the loading form to the login form.
TEST(RecoveryEndToEndTest, ADamagedMapIsNamedToThePlayerAndLoggedOnce) {
    struct Case {
        std::string name;
        std::function<void(const fs::path& map)> damage;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"missing", [](const fs::path& map) { fs::remove(map); }, "Map_0.json cannot be read"},
        {"garbage", [](const fs::path& map) { std::ofstream(map) << "{\"Width\": [not json"; }, "Map_0.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder("map-" + c.name);
        fs::copy(BUGARENA_ASSETS_SOURCE, folder + "/assets", fs::copy_options::recursive);
        c.damage(fs::path(folder) / "assets" / "maps" / "Map_0.json");
        Server server(folder, 0);
        ASSERT_GT(server.Port(), 0);
        std::vector<std::string> args = Lobby(server.Port());
        args.insert(args.end(), {"--assets", folder + "/assets"});
        Client client(folder, args, 18.0,
                      Login(5) + Every(6, 7, 1, "click LoginButton") + Every(12, 14, 2, "click Ok/OkButton"));
        EXPECT_EQ(client.Finish(), 0);

        const auto trace = client.Trace();
        std::string text;
        for (const auto& e : trace) {
            if (e.value("event", "") == "dialog_shown") {
                EXPECT_EQ(e.value("key", ""), "map_data_damaged");
                text = e.value("text", "");
            }
        }
        EXPECT_NE(text.find("Map_0"), std::string::npos) << text;
        long named = 0;
        for (const auto& e : trace) {
            const std::string line = e.value("text", "");
            if (e.value("event", "") == "log" && e.value("level", "") == "error") {
                named += line.find(c.reason) != std::string::npos ? 1 : 0;
                EXPECT_EQ(line.find("no template"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(named, 1) << "the file and the reason, once";
        const Ending end = EndOf(trace);
        EXPECT_EQ(end.screen, "LoginForm");
        EXPECT_EQ(end.dialog, "");
    }
}
