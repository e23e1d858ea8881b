/*
 * Checks the lobby path against a real server process from two sides. The first two tests run the
 * headless client as a child process and judge it afterwards by the frame numbers and texts in its
 * trace. The fixture's tests drive the server link and the room connections inside the test
 * process, where network results are awaited by stepping the scene frame by frame. Each test works
 * in a run folder of its own name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "network/Connection.h"
#include "network/NetworkManager.h"
#include "network/ServerLink.h"
#include "network/TCPConnection.h"
#include "protocol/WireRules.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

using nettest::Eventually;
using nettest::ToHex;

namespace {

std::string TempFolder(const std::string& name) { return e2e::EmptyRunFolder(name); }

// Runs the headless client for a few seconds of real time against `lobby` and returns its trace.
std::vector<nlohmann::json> RunClient(const std::string& folder, const std::string& lobby) {
    std::string trace = folder + "/trace.jsonl";
    e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", "4.5", "--data-dir", folder + "/data",
                         "--lobby", lobby, "--trace", trace},
                        folder + "/client.err");
    // The gtest ASSERT macros need a void function, so a failed start is only recorded here and
    // the run carries on to the exit code and the trace.
    EXPECT_TRUE(client.Started());
    // The trace is read only after the client has ended, so its last events are in it.
    EXPECT_EQ(client.Wait(), 0);
    return e2e::ReadTrace(trace);
}

// Gives the frame of the first match, nullopt when nothing matches, and -1 for a matching event
// without a frame. The event name is tested first because json's value() throws when `key` holds
// something other than a string.
std::optional<std::int64_t> FrameOf(const std::vector<nlohmann::json>& trace, const std::string& event,
                                    const std::string& key, const std::string& value) {
    for (const auto& e : trace) {
        if (e.value("event", "") == event && e.value(key, "") == value) {
            return e.value("frame", std::int64_t{-1});
        }
    }
    return std::nullopt;
}

} // namespace

TEST(LobbyEndToEndTest, ClientReachesTheLoginStateInTheFrameTheLobbyIsSeenConnected) {
    std::string folder = TempFolder("lobby");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();

    auto trace = RunClient(folder, "127.0.0.1:" + std::to_string(server.Port()));
    auto connected = FrameOf(trace, "log", "text", "Server link connected");
    auto finished = FrameOf(trace, "log", "text", "Update checking has finished");
    auto update = FrameOf(trace, "game_state", "state", "Update");
    auto social = FrameOf(trace, "game_state", "state", "ConnectSocial");
    auto ready = FrameOf(trace, "game_state", "state", "ReadyToConnect");
    // The checks below dereference these optionals, so a missing event must end the test here. An
    // optional tests true by presence, so an event in frame 0 still counts.
    ASSERT_TRUE(connected && finished && update && social && ready);
    EXPECT_FALSE(FrameOf(trace, "game_state", "state", "NoConnection"));

    // None -> Update -> ConnectSocial -> ReadyToConnect all in the first step that sees Connected.
    EXPECT_EQ(*update, *social);
    EXPECT_EQ(*social, *ready);
    EXPECT_EQ(*finished, *ready);
    EXPECT_GE(*ready, *connected);
    // There is no break, so the last "game_run" event decides.
    std::int64_t firstStep = -1;
    for (const auto& e : trace) {
        if (e.value("event", "") == "game_run") {
            firstStep = e.value("frame", std::int64_t{-1});
        }
    }
    // The later of two frames: the one after the run event, or the one that logged the connection.
    // With the run event in frame 3, a connection in frame 2 gives 4 and one in frame 9 gives 9.
    EXPECT_EQ(*ready, std::max(firstStep + 1, *connected));
}

TEST(LobbyEndToEndTest, WithoutAServerTheClientShowsNoConnection) {
    std::string folder = TempFolder("nolobby");
    auto trace = RunClient(folder, "127.0.0.1:" + std::to_string(nettest::ClosedPort()));
    EXPECT_TRUE(FrameOf(trace, "log", "text", "Server link error"));
    EXPECT_TRUE(FrameOf(trace, "game_state", "state", "NoConnection"));
    EXPECT_TRUE(FrameOf(trace, "dialog_shown", "key", "server_connection_error"));
    EXPECT_FALSE(FrameOf(trace, "game_state", "state", "ReadyToConnect"));
}

// The lobby link in this process against the real server: the request frame as the server logs it.
class LobbyLinkAgainstServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        engine::Scene::ResetCurrent();
        manager = engine::Scene::Current().CreateObject("Network")->AddComponent<NetworkManager>();
    }
    void TearDown() override {
        engine::Scene::ResetCurrent();
        engine::Log::SetEchoToStderr(true);
    }
    // Time advances before the scene steps. The tests pass this to Eventually, since no main loop
    // runs in this process.
    void Frame() {
        engine::Time::BeginFrame();
        engine::Scene::Current().Frame();
    }
    NetworkManager* manager = nullptr;
};

TEST_F(LobbyLinkAgainstServerTest, RoomRequestIsExactlyTheRequestFrame) {
    std::string folder = TempFolder("request");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0);
    // The link below is given no address, so host and port are set before it connects.
    manager->HostName = "127.0.0.1";
    manager->PortNumber = server.Port();

    NetworkManager::ServerLink link;
    link.Connect();
    // Requested before any frame has run since Connect(), so the request may not depend on the
    // caller waiting for the connection.
    link.RequestGameRoom();
    ASSERT_TRUE(Eventually([&] { return link.IsRoomsListAvailable(); }, [&] { Frame(); }));
    EXPECT_EQ(link.State(), NetworkManager::ServerLink::LinkState::Connected);
    NetworkManager::ServerLink::GameRoomProperties room = link.GetRoom(0);
    EXPECT_EQ(room.Address, "127.0.0.1");
    EXPECT_GT(room.Port, 0);
    EXPECT_EQ(room.BundleId, engine::Application::Identifier());
    EXPECT_EQ(room.Version, engine::Application::Version());
    auto roomLine = server.ReadLine();
    ASSERT_TRUE(roomLine);
    EXPECT_EQ(*roomLine, "room listening on 127.0.0.1:" + std::to_string(room.Port));

    std::string body = WireRules::Encode(NetworkManager::ServerLink::BuildRoomRequest(engine::Application::Identifier(),
                                                                                      engine::Application::Version()));
    std::string frame = ToHex(nettest::Framed(body));
    std::vector<std::string> inbound;
    for (const auto& line : server.FrameLogLines()) {
        if (line.find(" lobby#1 in ") != std::string::npos) {
            // Skips the four characters of " in " and keeps the hex text after it.
            inbound.push_back(line.substr(line.find(" in ") + 4));
        }
    }
    // Comparing whole vectors also fails on a repeated or an additional inbound frame.
    EXPECT_EQ(inbound, std::vector<std::string>{frame});
}

TEST_F(LobbyLinkAgainstServerTest, TwoConnectionsRelayThroughARoom) {
    std::string folder = TempFolder("relay");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0);
    manager->HostName = "127.0.0.1";
    manager->PortNumber = server.Port();
    NetworkManager::ServerLink link;
    link.Connect();
    link.RequestGameRoom();
    ASSERT_TRUE(Eventually([&] { return link.IsRoomsListAvailable(); }, [&] { Frame(); }));
    int port = link.GetRoom(0).Port;

    std::vector<std::string> received[2];
    std::shared_ptr<NetworkManager::Connection> clients[2];
    for (int i = 0; i < 2; ++i) {
        clients[i] = manager->GetTCPConnection("127.0.0.1", port);
        // Added before Connect() so that the first messages are not missed; `i` is captured by
        // value because the loop changes it.
        clients[i]->OnReceivedData.Add([&received, i](const std::string& bytes) { received[i].push_back(bytes); });
        clients[i]->Connect();
        // user_entered and the variables first
        ASSERT_TRUE(Eventually([&] { return received[i].size() == 2; }, [&] { Frame(); }));
    }
    messages::GameRoomMessage entered;
    ASSERT_TRUE(WireRules::Decode(received[0][0], entered));
    int firstId = entered.user_entered().id();

    messages::GameRoomMessage broadcast;
    broadcast.set_userid(firstId);
    broadcast.mutable_broadcast_message()->set_content(nettest::Hex("22 00"));
    clients[0]->Send(WireRules::Encode(broadcast));
    ASSERT_TRUE(Eventually([&] { return received[1].size() == 3; }, [&] { Frame(); }));
    messages::GameRoomMessage relayed;
    // Index 2 is the first message after the two received on joining.
    ASSERT_TRUE(WireRules::Decode(received[1][2], relayed));
    EXPECT_EQ(relayed.userid(), firstId);
    EXPECT_EQ(ToHex(relayed.broadcast_message().content()), "22 00");
    for (auto& client : clients) {
        // The handlers refer to the local `received`, and a shared connection can outlive this
        // body, so they are removed before it ends.
        client->OnReceivedData.Clear();
    }
}
