/*
 * Drives a ServerLink over real loopback sockets, with the test itself playing the lobby at the
 * other end. A test connects the link, accepts its socket, writes frames to it or closes it, and
 * then checks the link's state, its room list and the log. The link takes its host and port from
 * the manager in the scene, so tests redirect it by changing those fields before Connect. Socket
 * progress is awaited by polling, while the age of a room list is moved by hand through the
 * fixture's clock.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "network/Connection.h"
#include "network/ServerLink.h"
#include "network/TCPConnection.h"
#include "protocol/WireRules.h"
#include "tests/network/NetFixture.h"

using nettest::Eventually;
using nettest::Hex;
using nettest::RawListener;
using nettest::RawSocket;
using nettest::ToHex;
using LinkState = NetworkManager::ServerLink::LinkState;

namespace {

// Only the port differs between rooms, so a test can tell by the port which list, and which entry
// of it, GetRoom returned.
std::string RoomList(std::initializer_list<int> ports) {
    messages::Packet packet;
    auto* list = packet.mutable_game_room_list();
    for (int port : ports) {
        auto* room = list->add_rooms();
        room->set_address("127.0.0.1");
        room->set_port(port);
        room->set_stage(0);
        room->set_version("v");
        room->set_active_players(2);
        room->set_bundle_id("b");
        room->set_options("o");
        room->set_timefromstart(1.5F);
    }
    return WireRules::Encode(packet);
}

} // namespace

class ServerLinkTest : public NetFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below already use the manager, and the
        // endpoint must be in place before a test calls Connect.
        NetFixture::SetUp();
        manager->HostName = "127.0.0.1";
        manager->PortNumber = listener.Port();
        link = std::make_unique<NetworkManager::ServerLink>();
    }
    void TearDown() override {
        // The link is destroyed before the base fixture takes down what the link works with.
        link.reset();
        NetFixture::TearDown();
    }

    // Connects the link and returns the lobby's end.
    RawSocket Open() {
        link->Connect();
        RawSocket peer = listener.Accept();
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a socket.
        EXPECT_TRUE(peer.IsOpen());
        EXPECT_TRUE(Eventually([&] { return link->State() == LinkState::Connected; }));
        return peer;
    }

    // Sends a frame and runs frames until the link has taken it.
    void Deliver(RawSocket& peer, const std::string& body) {
        ASSERT_TRUE(peer.WriteFrame(body));
        auto* tcp = dynamic_cast<NetworkManager::TCPConnection*>(link->Socket().get());
        ASSERT_NE(tcp, nullptr);
        ASSERT_TRUE(Eventually([&] { return tcp->PendingReceived() == 1; }));
        Frame();
    }

    RawListener listener;
    std::unique_ptr<NetworkManager::ServerLink> link;
};

TEST_F(ServerLinkTest, StartsEmpty) {
    EXPECT_EQ(link->State(), LinkState::None);
    EXPECT_FALSE(link->IsRoomsListAvailable());
    // Asking for a room before any list has arrived must give a default room, not fail.
    NetworkManager::ServerLink::GameRoomProperties room = link->GetRoom(0);
    EXPECT_EQ(room.Address, "");
    EXPECT_EQ(room.Port, 0);
    EXPECT_EQ(room.TimeFromStart, 0.0F);
}

TEST_F(ServerLinkTest, ConnectsAndSendsTheRoomRequestAsSoonAsTheSocketOpens) {
    link->Connect();
    // The exact state is left open, because a loopback connect may already have finished by now.
    EXPECT_NE(link->State(), LinkState::None);
    // Requested without waiting for Connected, so the link has to hold the request until the
    // socket can carry it.
    link->RequestGameRoom();
    RawSocket peer = listener.Accept();
    ASSERT_TRUE(Eventually([&] { return link->State() == LinkState::Connected; }));
    EXPECT_TRUE(Logged("Server link connected"));

    std::string body;
    ASSERT_TRUE(peer.ReadFrame(body));
    std::string expected = WireRules::Encode(NetworkManager::ServerLink::BuildRoomRequest(
        engine::Application::Identifier(), engine::Application::Version()));
    EXPECT_EQ(ToHex(body), ToHex(expected));
}

TEST_F(ServerLinkTest, RoomListIsUsableForThreeSecondsFromItsOwnArrival) {
    RawSocket peer = Open();
    Deliver(peer, RoomList({1000}));
    EXPECT_TRUE(link->IsRoomsListAvailable());
    EXPECT_EQ(link->GetRoom(0).Port, 1000);

    // The second list arrives at 2.0 s and so lasts until 5.0 s. At 4.5 s it is still usable,
    // though the first would have expired at 3.0 s; at 5.1 s it is not.
    clock.Advance(2.0);
    Deliver(peer, RoomList({2000, 2001}));
    clock.Advance(2.5); // 4.5 s after the first list, 2.5 s after the second
    EXPECT_TRUE(link->IsRoomsListAvailable());
    EXPECT_EQ(link->GetRoom(1).Port, 2001);
    clock.Advance(0.6);
    EXPECT_FALSE(link->IsRoomsListAvailable());

    // Expiry changes only the availability answer; the rooms of the last list can still be read.
    NetworkManager::ServerLink::GameRoomProperties room = link->GetRoom(0);
    EXPECT_EQ(room.Address, "127.0.0.1");
    EXPECT_EQ(room.Port, 2000);
    EXPECT_EQ(room.Version, "v");
    EXPECT_EQ(room.BundleId, "b");
    EXPECT_EQ(room.Options, "o");
    EXPECT_EQ(room.ActivePlayers, 2);
    EXPECT_FLOAT_EQ(room.TimeFromStart, 1.5F);
}

TEST_F(ServerLinkTest, EmptyListLeavesTheEarlierOneWithItsExpiry) {
    RawSocket peer = Open();
    Deliver(peer, RoomList({1000}));
    clock.Advance(2.0);
    Deliver(peer, Hex("1a 00"));
    EXPECT_TRUE(link->IsRoomsListAvailable());
    EXPECT_EQ(link->GetRoom(0).Port, 1000);
    // This is 3.1 s after the first list. Had the empty one restarted the three seconds, the list
    // would still be available.
    clock.Advance(1.1);
    EXPECT_FALSE(link->IsRoomsListAvailable());
}

TEST_F(ServerLinkTest, UndecodableFrameIsLoggedAndTheNextIsDelivered) {
    RawSocket peer = Open();
    Deliver(peer, Hex("1a 05 0a"));
    EXPECT_TRUE(Logged("did not decode"));
    // A bad body must not cost the connection: the same socket carries the next frame.
    Deliver(peer, RoomList({1000}));
    EXPECT_TRUE(link->IsRoomsListAvailable());
}

TEST_F(ServerLinkTest, DebugMessageIsLogged) {
    RawSocket peer = Open();
    messages::Packet packet;
    packet.set_debug_message("hello");
    Deliver(peer, WireRules::Encode(packet));
    EXPECT_TRUE(Logged("Debug message: hello"));
}

TEST_F(ServerLinkTest, ReconnectThrowsTheOldConnectionAwayAndItsStopChangesNothing) {
    RawSocket first = Open();
    // Holding a reference keeps the old connection alive for inspection once the link has replaced
    // it.
    std::shared_ptr<NetworkManager::Connection> old = link->Socket();

    // The new connection goes to a lobby whose backlog is full, so it stays Connecting.
    RawListener silent(0);
    std::vector<RawSocket> fillers;
    fillers.reserve(4);

    // These connects take up the backlog, and the vector keeps them open until the test ends.
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(RawSocket::StartConnect(silent.Port()));
    }
    manager->PortNumber = silent.Port();
    link->Connect();
    EXPECT_TRUE(old->IsStopped());
    EXPECT_EQ(manager->DeactivatedConnections().size(), 1U);
    EXPECT_EQ(link->State(), LinkState::Connecting);
    EXPECT_TRUE(first.ReadsEnd());
    ASSERT_TRUE(Eventually([&] { return old->SocketState() == NetworkManager::Connection::State::Disconnected; }));
    // Checked again once the old connection has fully stopped, as its late state change must not
    // overwrite the state of the new one.
    EXPECT_EQ(link->State(), LinkState::Connecting);
    EXPECT_FALSE(Logged("Server link disconnected"));
}

TEST_F(ServerLinkTest, RequestAfterAReconnectLeavesOnTheNewSocket) {
    RawSocket first = Open();
    link->Connect();
    link->RequestGameRoom();
    // Open already accepted the first socket, so this accept yields the one from the second
    // Connect.
    RawSocket second = listener.Accept();
    ASSERT_TRUE(second.IsOpen());
    ASSERT_TRUE(Eventually([&] { return link->State() == LinkState::Connected; }));
    std::string body;
    ASSERT_TRUE(second.ReadFrame(body));
    messages::Packet packet;
    ASSERT_TRUE(WireRules::Decode(body, packet));
    EXPECT_EQ(packet.packet_content_case(), messages::Packet::kRequestGameRoom);
    EXPECT_TRUE(first.ReadsEnd());
}

TEST_F(ServerLinkTest, LinkStatesFollowTheConnection) {
    struct Case {
        const char* name;
        bool refuse;
        LinkState expected;
        const char* log;
    };
    // The order matters: the second case starts from a link in Error and so also shows that it can
    // connect again.
    const std::vector<Case> cases = {
        {"refused", true, LinkState::Error, "Server link error"},
        {"closed by the lobby", false, LinkState::None, "Server link disconnected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refuse) {
            manager->PortNumber = nettest::ClosedPort();
            link->Connect();
        } else {
            manager->PortNumber = listener.Port();
            RawSocket peer = Open();
            peer.Close();
        }
        ASSERT_TRUE(Eventually([&] { return link->State() == c.expected; }));
        EXPECT_TRUE(Logged(c.log));
    }
}

TEST_F(ServerLinkTest, WithoutANetworkManagerTheLinkIsInError) {
    engine::Scene::Current().Clear();
    link->Connect();
    EXPECT_EQ(link->State(), LinkState::Error);
}

TEST_F(ServerLinkTest, FailedConnectLogsItsReasonOnce) {
    struct Case {
        const char* name;
        std::string host;
        int port;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"refused", "127.0.0.1", nettest::ClosedPort(), "Connection refused"},
        {"unresolvable", "no-such-host.invalid", 4000, "Socket exception: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->HostName = c.host;
        manager->PortNumber = c.port;
        link->Connect();
        ASSERT_TRUE(Eventually([&] { return link->State() == LinkState::Error; }));
        const std::string line = "Server link to " + c.host + ":" + std::to_string(c.port) + " failed: ";
        // A separate wait, as the log line may appear after the state has changed.
        ASSERT_TRUE(Eventually([&] { return Logged(line); }));
        EXPECT_TRUE(
            Logged(line + (std::string(c.reason) == "Socket exception: " ? "" : "Socket exception: ") + c.reason));
        // The watch's time-out replaces the connection's text later; it is not logged again.
        for (int i = 0; i < 3; ++i) {
            Frame(5.0);
        }
        EXPECT_EQ(CountLogged(line), 1);
    }
}

TEST_F(ServerLinkTest, TimedOutConnectLogsTheTimeOut) {
    RawListener full(0);
    std::vector<RawSocket> fillers;
    fillers.reserve(4);

    for (int i = 0; i < 4; ++i) {
        fillers.push_back(RawSocket::StartConnect(full.Port()));
    }
    manager->ConnectionTimeoutSeconds = 0;
    manager->PortNumber = full.Port();
    link->Connect();
    // Frames are run during this wait, unlike the other waits here, so the time-out can be
    // noticed.
    ASSERT_TRUE(Eventually([&] { return link->State() == LinkState::Error; }, [&] { Frame(); }));
    EXPECT_EQ(CountLogged("failed: The server did not respond. Connection was timed out"), 1);
}

TEST_F(ServerLinkTest, ReachesALobbyOnTheIPv6Loopback) {
    int probe = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    // The port is left at zero, so the system picks a free one, which getsockname reads back
    // below.
    bool hasLoopback = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       ::listen(probe, 4) == 0;
    if (!hasLoopback) {
        if (probe >= 0) {
            ::close(probe);
        }
        GTEST_SKIP() << "this machine has no IPv6 loopback";
    }
    socklen_t length = sizeof(address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin6_port);

    // The endpoint as the command line gives it for --lobby [::1]:PORT.
    NetworkManager::SetLobbyEndpoint("::1", port);
    engine::Scene::Current().Clear();
    engine::Scene::Current().CreateObject("Network")->AddComponent<NetworkManager>();
    link->Connect();
    int accepted = -1;
    ASSERT_TRUE(Eventually([&] {
        pollfd wait{probe, POLLIN, 0};
        // Polling with a zero time-out keeps accept from blocking the wait, and the check on
        // accepted takes just one connection.
        if (accepted < 0 && ::poll(&wait, 1, 0) > 0) {
            accepted = ::accept(probe, nullptr, nullptr);
        }
        return link->State() == LinkState::Connected;
    }));
    EXPECT_GE(accepted, 0);
    NetworkManager::ClearLobbyEndpoint();
    link.reset();
    ::close(accepted);
    ::close(probe);
}
