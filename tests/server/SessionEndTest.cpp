#include <functional>
#include <string>
#include <vector>

#include "tests/server/ServerFixture.h"

using servertest::Client;
using servertest::Hex;
using servertest::RawSocket;

namespace {

// What a client does before it goes, while the server may still be writing its greeting.
struct EarlyExit {
    const char* name;
    std::function<void(RawSocket&)> act;
};

} // namespace

// Clients that go before their greeting has been written, many times over, while a resident client
// keeps the room open; the room still relays afterwards.
TEST_F(GameServerTest, ClientsThatGoBeforeTheGreetingLeaveTheServerServing) {
    const std::vector<EarlyExit> cases = {
        {"close at once", [](RawSocket& s) { s.Close(); }},
        {"reset at once", [](RawSocket& s) { s.Reset(); }},
        {"malformed frame",
         [](RawSocket& s) {
             s.Write(Hex("00 03 1a 05 0a"));
             s.Close();
         }},
        {"largest header, short body",
         [](RawSocket& s) {
             s.Write(Hex("ff ff 0a 00"));
             s.Close();
         }},
        {"malformed frame, reset",
         [](RawSocket& s) {
             s.Write(Hex("00 03 1a 05 0a"));
             s.Reset();
         }},
    };
    int port = RoomPort();
    Client resident = Join(port);
    for (const EarlyExit& exit : cases) {
        for (int i = 0; i < 200; ++i) {
            RawSocket early = RawSocket::ConnectTo(port);
            ASSERT_TRUE(early.IsOpen()) << exit.name << " #" << i;
            exit.act(early);
        }
        Client other = Join(port);
        resident.Broadcast(std::string("after ") + exit.name);
        EXPECT_EQ(other.Next().broadcast_message().content(), std::string("after ") + exit.name);
    }
}

// Six clients that each broadcast and go at the same moment: the relays to those already gone are
// still being written when they go.
TEST_F(GameServerTest, SixClientsLeavingTogetherLeaveTheServerServing) {
    for (int round = 0; round < 30; ++round) {
        // A room of its own each round: the last round's may still be closing.
        int port = RoomPort("six" + std::to_string(round));
        std::vector<Client> six;
        six.reserve(6);

        for (int i = 0; i < 6; ++i) {
            six.push_back(Join(port));
        }
        for (Client& client : six) {
            client.Broadcast(std::string(512, 'x'));
        }
        for (Client& client : six) {
            client.socket.Close();
        }
    }
    int port = RoomPort();
    Client a = Join(port);
    Client b = Join(port);
    a.Broadcast("still serving");
    EXPECT_EQ(b.Next().broadcast_message().content(), "still serving");
}
