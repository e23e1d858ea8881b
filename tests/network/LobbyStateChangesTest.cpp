#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/Application.h"
#include "network/ServerLink.h"
#include "tests/network/NetFixture.h"

using nettest::Eventually;
using nettest::RawListener;
using LinkState = NetworkManager::ServerLink::LinkState;

namespace {

class LobbyStateChangesTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        link = std::make_unique<NetworkManager::ServerLink>();
    }
    void TearDown() override {
        link.reset();
        NetFixture::TearDown();
    }

    // Waits until the link has reported `last`, then takes every change it queued.
    std::vector<LinkState> ChangesUntil(LinkState last) {
        EXPECT_TRUE(Eventually([&] { return link->State() == last; }));
        std::vector<LinkState> taken;
        while (std::optional<LinkState> change = link->TakeStateChange()) {
            taken.push_back(*change);
        }
        return taken;
    }

    std::unique_ptr<NetworkManager::ServerLink> link;
};

// A connect that fails at once has already left Connecting when the main thread looks: the change
// is still there to be taken, before the failure.
TEST_F(LobbyStateChangesTest, AFailedConnectStillReportsConnectingFirst) {
    manager->HostName = "127.0.0.1";
    manager->PortNumber = nettest::ClosedPort();
    for (int attempt = 0; attempt < 3; ++attempt) {
        link->Connect();
        EXPECT_EQ(ChangesUntil(LinkState::Error), (std::vector<LinkState>{LinkState::Connecting, LinkState::Error}));
    }
    RawListener lobby;
    manager->PortNumber = lobby.Port();
    link->Connect();
    EXPECT_EQ(ChangesUntil(LinkState::Connected),
              (std::vector<LinkState>{LinkState::Connecting, LinkState::Connected}));
}

// What the old connection left untaken is dropped by the next connect: it speaks of a connection
// that is gone.
TEST_F(LobbyStateChangesTest, AConnectForgetsTheChangesOfTheConnectionItThrowsAway) {
    manager->HostName = "127.0.0.1";
    manager->PortNumber = nettest::ClosedPort();
    link->Connect();
    ASSERT_TRUE(Eventually([&] { return link->State() == LinkState::Error; }));
    RawListener lobby;
    manager->PortNumber = lobby.Port();
    link->Connect();
    EXPECT_EQ(ChangesUntil(LinkState::Connected),
              (std::vector<LinkState>{LinkState::Connecting, LinkState::Connected}));
}

// A corrected "network.json" is read again by the next connect, so the retry button can reach
// the lobby without a restart; the command line's endpoint still wins.
TEST_F(LobbyStateChangesTest, EachConnectReadsTheLobbyEndpointOfTheSettingsFileAgain) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bugarena-lobby-endpoint-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(folder);
    RawListener lobby;
    std::ofstream(folder / "network.json") << R"({"HostName": "no-such-host.invalid", "PortNumber": 4000})";
    link->Connect();
    EXPECT_EQ(manager->GetAvailableServerLink(), (std::pair<std::string, int>{"no-such-host.invalid", 4000}));
    EXPECT_EQ(ChangesUntil(LinkState::Error), (std::vector<LinkState>{LinkState::Connecting, LinkState::Error}));
    std::ofstream(folder / "network.json") << R"({"HostName": "127.0.0.1", "PortNumber": )" << lobby.Port() << "}";
    link->Connect();
    EXPECT_EQ(ChangesUntil(LinkState::Connected),
              (std::vector<LinkState>{LinkState::Connecting, LinkState::Connected}));

    NetworkManager::SetLobbyEndpoint("127.0.0.1", nettest::ClosedPort());
    std::ofstream(folder / "network.json") << R"({"HostName": "no-such-host.invalid", "PortNumber": 4000})";
    link->Connect();
    EXPECT_EQ(manager->GetAvailableServerLink().first, "127.0.0.1") << "the command line is not read again";
    NetworkManager::ClearLobbyEndpoint();
    engine::Application::SetPersistentDataPath(previous);
    std::filesystem::remove_all(folder);
}

} // namespace
