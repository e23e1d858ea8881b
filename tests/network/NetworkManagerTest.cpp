/*
 * Tests the connections NetworkManager hands out and the settings it takes from network.json and
 * SetLobbyEndpoint. NetworkManagerTest uses the manager its fixture has made and moves game time
 * with Frame, while socket threads work in real time, so what they change is awaited with
 * Eventually. NetworkSettingsTest makes its own managers, because settings are taken while the
 * component is created and the file has to be in place first. The lobby endpoint and the data path
 * outlive a manager, so its TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "network/Connection.h"
#include "network/TCPConnection.h"
#include "tests/network/NetFixture.h"

using nettest::Eventually;
using nettest::RawListener;
using nettest::RawSocket;
using State = NetworkManager::Connection::State;

class NetworkManagerTest : public NetFixture {};

TEST_F(NetworkManagerTest, InstanceIsTheSceneComponent) {
    EXPECT_EQ(NetworkManager::Instance(), manager);
    // No frame is run here: Instance must be null as soon as the scene is cleared.
    engine::Scene::Current().Clear();
    EXPECT_EQ(NetworkManager::Instance(), nullptr);
}

TEST_F(NetworkManagerTest, ConnectionOutlivingItsManagerNoLongerReachesIt) {
    RawListener listener;
    auto connection = manager->GetTCPConnection("127.0.0.1", listener.Port());
    EXPECT_EQ(connection->Context(), manager);
    engine::Scene::Current().Destroy(&manager->GetSceneObject());
    // Destroy is followed by a frame before the result is checked. From here on the fixture's
    // manager pointer must not be used.
    Frame();
    EXPECT_EQ(connection->Context(), nullptr);
    // Its threads still connect; the routines are not started on a freed manager.
    connection->Connect();
    RawSocket peer = listener.Accept();
    EXPECT_TRUE(peer.IsOpen());
    connection->Stop();
}

TEST_F(NetworkManagerTest, NewConnectionsAreListedAndNotConnected) {
    // Nothing needs to listen on these ports, because getting a connection does not open it.
    auto first = manager->GetTCPConnection("127.0.0.1", 1000);
    auto second = manager->GetUDPConnection("127.0.0.1", 1001);
    ASSERT_EQ(manager->ActiveConnections().size(), 2U);
    EXPECT_EQ(manager->ActiveConnections()[0], first);
    EXPECT_EQ(manager->ActiveConnections()[1], second);
    EXPECT_EQ(first->SocketState(), State::None);
    EXPECT_FLOAT_EQ(first->TimeOut(), 7.0F);
    EXPECT_EQ(first->Port(), 1000);
    EXPECT_EQ(first->Host(), "127.0.0.1");
    EXPECT_NE(dynamic_cast<NetworkManager::TCPConnection*>(first.get()), nullptr);
}

TEST_F(NetworkManagerTest, ThrownConnectionsStopAtOnceAndAreForgottenTogether) {
    auto first = manager->GetTCPConnection("127.0.0.1", 1000);
    auto second = manager->GetTCPConnection("127.0.0.1", 1001);
    manager->ThrowConnection(first);
    EXPECT_TRUE(first->IsStopped());
    EXPECT_EQ(manager->ActiveConnections().size(), 1U);
    EXPECT_EQ(manager->DeactivatedConnections().size(), 1U);

    for (int i = 0; i < 12; ++i) { // 3 s of game time
        Frame(0.25);
    }
    manager->ThrowConnection(second);
    EXPECT_EQ(manager->DeactivatedConnections().size(), 2U);
    for (int i = 0; i < 7; ++i) { // 4.75 s after the first throw
        Frame(0.25);
    }
    EXPECT_EQ(manager->DeactivatedConnections().size(), 2U);
    // Game time reaches 5 s after the first throw, then 5.25 s, so the check does not depend on
    // whether the limit itself counts. By then the second connection was thrown only 2.25 s ago,
    // yet it goes too: the list is emptied as a whole.
    Frame(0.25);
    Frame(0.25);
    EXPECT_TRUE(manager->DeactivatedConnections().empty());
    EXPECT_TRUE(manager->ActiveConnections().empty());
}

TEST_F(NetworkManagerTest, QuitStopsEveryLiveConnection) {
    RawListener listener;
    auto connection = manager->GetTCPConnection("127.0.0.1", listener.Port());
    int delivered = 0;
    connection->OnReceivedData.Add([&](const std::string&) { ++delivered; });
    connection->Connect();
    RawSocket peer = listener.Accept();
    ASSERT_TRUE(Eventually([&] { return connection->SocketState() == State::Connected; }));
    ASSERT_TRUE(peer.WriteFrame("x"));
    auto* tcp = dynamic_cast<NetworkManager::TCPConnection*>(connection.get());
    // No frame runs between the write and Quit, so the message is received but stays queued. That
    // lets the test show that a frame after the quit no longer delivers it.
    ASSERT_TRUE(Eventually([&] { return tcp->PendingReceived() == 1; }));

    engine::Application::Quit();
    EXPECT_TRUE(connection->IsStopped());
    // Quit stops the connection but does not take it off the active list.
    EXPECT_EQ(manager->ActiveConnections().size(), 1U);
    EXPECT_TRUE(peer.ReadsEnd());
    Frame();
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(Eventually([&] { return connection->SocketState() == State::Disconnected; }));
}

class NetworkSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        engine::Scene::ResetCurrent();
        previous = engine::Application::PersistentDataPath();
        // The process id keeps test processes running side by side out of each other's
        // network.json.
        folder = std::filesystem::temp_directory_path() / ("bugarena-net-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine::Application::SetPersistentDataPath(folder);
        logSink =
            engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        engine::Log::RemoveSink(logSink);
        // The endpoint is static and would otherwise override the file in later tests.
        NetworkManager::ClearLobbyEndpoint();
        engine::Scene::ResetCurrent();
        engine::Application::SetPersistentDataPath(previous);
        std::filesystem::remove_all(folder);
        engine::Log::SetEchoToStderr(true);
    }
    NetworkManager* Create() {
        // Each call adds another object to the same scene, so one test can compare managers made
        // under different settings.
        return engine::Scene::Current().CreateObject("Network")->AddComponent<NetworkManager>();
    }

    int CountLogged(const std::string& text) const {
        int count = 0;
        for (const std::string& line : logLines) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::filesystem::path previous;
    std::filesystem::path folder;
    int logSink = 0;
    std::vector<std::string> logLines;
};

TEST_F(NetworkSettingsTest, DefaultsWithoutFileOrCommandLine) {
    NetworkManager* manager = Create();
    EXPECT_EQ(manager->GetAvailableServerLink(), (std::pair<std::string, int>{"", 0}));
    EXPECT_EQ(manager->ConnectionTimeoutSeconds, 7);
    EXPECT_EQ(manager->ThrownSocketsRemoveTimeout, 5);
    EXPECT_EQ(manager->DisconnectedPlayersTimeout, 5);
    EXPECT_EQ(manager->RoomManagerClaimTime, 4);
}

TEST_F(NetworkSettingsTest, FileGivesTheEndpointAndTheCommandLineWins) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Create reads it.
    std::ofstream(folder / "network.json")
        << R"({"HostName": "10.0.0.2", "PortNumber": 4100, "ConnectionTimeoutSeconds": 3})";
    NetworkManager* fromFile = Create();
    EXPECT_EQ(fromFile->GetAvailableServerLink(), (std::pair<std::string, int>{"10.0.0.2", 4100}));
    EXPECT_EQ(fromFile->ConnectionTimeoutSeconds, 3);

    // The file is unchanged, so the endpoint set here replaces its host and port while the timeout
    // of 3 still comes from it.
    NetworkManager::SetLobbyEndpoint("127.0.0.1", 4200);
    NetworkManager* fromCommandLine = Create();
    EXPECT_EQ(fromCommandLine->GetAvailableServerLink(), (std::pair<std::string, int>{"127.0.0.1", 4200}));
    EXPECT_EQ(fromCommandLine->ConnectionTimeoutSeconds, 3);
}

TEST_F(NetworkSettingsTest, BrokenFileIsLoggedAndIgnored) {
    std::ofstream(folder / "network.json") << "{ not json";
    NetworkManager* manager = Create();
    EXPECT_EQ(manager->PortNumber, 0);
}

TEST_F(NetworkSettingsTest, AFileThatIsNotRegularIsRefusedWithoutWaiting) {
    // Opening a FIFO with no writer would block for good; a folder never parses.
    ASSERT_EQ(mkfifo((folder / "network.json").c_str(), 0600), 0);
    // Create has to return although no one writes to the FIFO, which rules out a plain blocking
    // open.
    NetworkManager* manager = Create();
    EXPECT_EQ(manager->PortNumber, 0);
    EXPECT_EQ(CountLogged("not a regular file"), 1);
}

TEST_F(NetworkSettingsTest, NumbersOutsideTheirRangeKeepTheDefaultWithOneLogLine) {
    struct Case {
        const char* json;
        int port;
        int connectTimeout;
        bool logged;
    };
    // 2147483647 is the largest int and passes while one more is refused; 65535 and 65536 do the
    // same for the port. 7.9 comes out as 7, which is also the default, so the absent log line is
    // what shows it was accepted. With port -1 the timeout of 4 is still taken: a bad value costs
    // only its own setting.
    const Case cases[] = {
        {R"({"PortNumber": 4100, "ConnectionTimeoutSeconds": 3})", 4100, 3, false},
        {R"({"ConnectionTimeoutSeconds": 1e10})", 0, 7, true},
        {R"({"ConnectionTimeoutSeconds": -1e300})", 0, 7, true},
        {R"({"ConnectionTimeoutSeconds": 2147483648})", 0, 7, true},
        {R"({"ConnectionTimeoutSeconds": 18446744073709551615})", 0, 7, true},
        {R"({"ConnectionTimeoutSeconds": 2147483647})", 0, 2147483647, false},
        {R"({"ConnectionTimeoutSeconds": 7.9})", 0, 7, false},
        {R"({"ConnectionTimeoutSeconds": "7"})", 0, 7, true},
        {R"({"PortNumber": 65536})", 0, 7, true},
        {R"({"PortNumber": -1, "ConnectionTimeoutSeconds": 4})", 0, 4, true},
        {R"({"PortNumber": 65535})", 65535, 7, false},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "network.json") << c.json;
        // logLines keeps growing over the cases, so only the difference belongs to this one.
        int before = CountLogged("network.json: ");
        NetworkManager* manager = Create();
        EXPECT_EQ(manager->PortNumber, c.port) << c.json;
        EXPECT_EQ(manager->ConnectionTimeoutSeconds, c.connectTimeout) << c.json;
        EXPECT_EQ(CountLogged("network.json: ") - before, c.logged ? 1 : 0) << c.json;
    }
}

TEST_F(NetworkSettingsTest, EveryTimeOutIsRangeChecked) {
    // Three values lie outside int, 1e19 even outside a signed 64-bit integer. Each gives its own
    // log line, and the HostName beside them is still read.
    std::ofstream(folder / "network.json")
        << R"({"ThrownSocketsRemoveTimeout": 1e10, "DisconnectedPlayersTimeout": -1e10,
        "RoomManagerClaimTime": 1e19, "HostName": "h"})";
    NetworkManager* manager = Create();
    EXPECT_EQ(manager->ThrownSocketsRemoveTimeout, 5);
    EXPECT_EQ(manager->DisconnectedPlayersTimeout, 5);
    EXPECT_EQ(manager->RoomManagerClaimTime, 4);
    EXPECT_EQ(manager->HostName, "h");
    EXPECT_EQ(CountLogged("network.json: "), 3);
}
