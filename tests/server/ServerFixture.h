/*
 * Runs a GameServer inside the test process and gives tests raw socket clients that speak its
 * framed protobuf messages. A test asks the lobby for a room's port, joins it, which uses up the
 * greeting, and then broadcasts and reads frames as a client. Once the io_context thread runs, the
 * server is reached by sockets or posted handlers; the clock value and the printed lines are
 * shared between the threads, one atomic and the other under a mutex.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/WireRules.h"
#include "protocol/messages.pb.h"
#include "server/GameServer.h"
#include "tests/network/NetTestSupport.h"

namespace servertest {

using nettest::Hex;
using nettest::RawSocket;
using nettest::ToHex;

inline messages::GameRoomMessage Decoded(const std::string& body) {
    messages::GameRoomMessage message;
    EXPECT_TRUE(WireRules::Decode(body, message)) << ToHex(body);
    return message;
}

// A raw room client: reads its user_entered and the variables sent on join.
struct Client {
    RawSocket socket;
    int id = 0;
    messages::GameRoomVariables joinVariables;

    bool Send(const messages::GameRoomMessage& message) { return socket.WriteFrame(WireRules::Encode(message)); }

    messages::GameRoomMessage Next() {
        std::string body;
        EXPECT_TRUE(socket.ReadFrame(body)) << "client " << id << " got no frame";
        return Decoded(body);
    }

    // Zero stands for the client's own id: client 3 calling Broadcast("x", 9) sends userid 9, and
    // 0 itself cannot be claimed.
    void Broadcast(const std::string& content, int claimedId = 0) {
        messages::GameRoomMessage message;
        message.set_userid(claimedId == 0 ? id : claimedId);
        message.mutable_broadcast_message()->set_content(content);
        ASSERT_TRUE(Send(message));
    }

    // Only sends the request; what the server answers is left in the stream for Next.
    void Claim(const std::string& value, float lock) {
        messages::GameRoomMessage message;
        message.set_userid(id);
        auto* request = message.mutable_update_variables_request()->add_requests();
        request->set_key("ManagerId");
        request->set_value(value);
        request->set_lock_timeout(lock);
        ASSERT_TRUE(Send(message));
    }
};

} // namespace servertest

// The server in-process on its own io_context thread, with a clock the test sets and its printed
// lines collected.
class GameServerTest : public ::testing::Test {
protected:
    using Client = servertest::Client;
    using RawSocket = servertest::RawSocket;

    void SetUp() override { StartServer(server::GameServer::Options{}); }

    // Not to be called while the server thread is running: assigning to a joinable std::thread
    // terminates the process.
    void StartServer(server::GameServer::Options options) {
        io = std::make_unique<asio::io_context>();
        gameServer = std::make_unique<server::GameServer>(
            *io, std::move(options), [this] { return now.load(); },
            [this](const std::string& line) {
                std::lock_guard lock(printMutex);
                printed.push_back(line);
            });
        std::string error;
        // Start and LobbyPort are called before the thread exists, so they cannot race with the
        // handlers it will run.
        ASSERT_TRUE(gameServer->Start(error)) << error;
        lobbyPort = gameServer->LobbyPort();
        thread = std::thread([this] { io->run(); });
    }

    void TearDown() override {
        // Stop is posted so that it runs on the server's thread, not beside its handlers; io->stop
        // then makes run return even with work pending, which lets join finish.
        asio::post(*io, [this] {
            gameServer->Stop();
            io->stop();
        });
        thread.join();
        gameServer.reset();
        io.reset();
    }

    // Read on the server's own thread.
    std::size_t RoomCount() {
        // The wait ends when the handler has run, so a call from the server's own thread would
        // wait for itself.
        std::promise<std::size_t> count;
        asio::post(*io, [&] { count.set_value(gameServer->RoomCount()); });
        return count.get_future().get();
    }

    bool PrintedLine(const std::string& wanted) {
        for (const auto& line : Printed()) {
            if (line == wanted) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> Printed() {
        std::lock_guard lock(printMutex);
        // A copy, so the caller can walk the lines unlocked while the server prints more.
        return printed;
    }

    messages::GameRoomList Request(RawSocket& lobby, const std::string& bundle = "b", const std::string& version = "1",
                                   bool withStageMax = true) {
        messages::GameRoomConditions conditions;
        if (withStageMax) {
            conditions.set_stage_max(0);
        }
        return Request(lobby, bundle, version, conditions);
    }

    messages::GameRoomList Request(RawSocket& lobby, const std::string& bundle, const std::string& version,
                                   const messages::GameRoomConditions& conditions) {
        messages::Packet packet;
        auto* request = packet.mutable_request_game_room();
        request->mutable_props()->set_bundle_id(bundle);
        request->mutable_props()->set_version(version);
        *request->mutable_conditions() = conditions;
        EXPECT_TRUE(lobby.WriteFrame(WireRules::Encode(packet)));
        std::string body;
        EXPECT_TRUE(lobby.ReadFrame(body));
        messages::Packet reply;
        EXPECT_TRUE(WireRules::Decode(body, reply));
        EXPECT_EQ(reply.packet_content_case(), messages::Packet::kGameRoomList);
        // For another kind of reply protobuf returns its empty default list here, so the caller
        // sees zero rooms.
        return reply.game_room_list();
    }

    int RoomPort(const std::string& bundle = "b", const std::string& version = "1") {
        RawSocket lobby = RawSocket::ConnectTo(lobbyPort);
        messages::GameRoomList list = Request(lobby, bundle, version);
        EXPECT_GE(list.rooms_size(), 1);
        // The EXPECT above does not stop the function, so an empty list gives port 0 instead of
        // reaching rooms(0).
        return list.rooms_size() > 0 ? list.rooms(0).port() : 0;
    }

    // Takes both greeting frames in their order, user_entered then room_variables, so a test's
    // first Next reads what came after them.
    Client Join(int port) {
        Client client;
        client.socket = RawSocket::ConnectTo(port);
        EXPECT_TRUE(client.socket.IsOpen());
        std::string body;
        EXPECT_TRUE(client.socket.ReadFrame(body));
        messages::GameRoomMessage entered = servertest::Decoded(body);
        EXPECT_EQ(entered.message_content_case(), messages::GameRoomMessage::kUserEntered);
        EXPECT_EQ(entered.userid(), 0);
        // Set before Next, whose failure message names the client by id.
        client.id = entered.user_entered().id();
        messages::GameRoomMessage variables = client.Next();
        EXPECT_EQ(variables.message_content_case(), messages::GameRoomMessage::kRoomVariables);
        client.joinVariables = variables.room_variables();
        return client;
    }

    // The next frame `receiver` gets is `marker` broadcast by `from`: nothing came before it.
    static void ExpectNothingBefore(Client& receiver, Client& from, const std::string& marker) {
        // Frames come in order, so an earlier one would be read in the marker's place and no wait
        // for silence is needed. The marker must differ from content sent before.
        from.Broadcast(marker);
        messages::GameRoomMessage next = receiver.Next();
        EXPECT_EQ(next.message_content_case(), messages::GameRoomMessage::kBroadcastMessage);
        EXPECT_EQ(next.broadcast_message().content(), marker);
    }

    std::unique_ptr<asio::io_context> io;
    // Set by the test and read by the server's clock callback on the other thread, hence atomic.
    std::atomic<double> now{0.0};
    // Destroyed before its io_context, which then only drops the handlers still pending.
    std::unique_ptr<server::GameServer> gameServer;
    std::thread thread;
    int lobbyPort = 0;
    std::mutex printMutex;
    std::vector<std::string> printed;
};
