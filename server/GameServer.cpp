#include "server/GameServer.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

#include <google/protobuf/io/coded_stream.h>

#include "protocol/WireRules.h"
#include "protocol/messages.pb.h"
#include "server/Room.h"
#include "server/Session.h"

namespace server {

namespace {
constexpr int AcceptRetryMilliseconds = 100;
} // namespace

using google::protobuf::io::CodedOutputStream;

GameServer::GameServer(asio::io_context& io, Options options, Clock clock, Print print)
    : io_(io),
      options_(std::move(options)),
      clock_(std::move(clock)),
      print_(std::move(print)),
      lobby_(io),
      acceptRetry_(io) {
    // Both defaults are settled here, so the rest of the class calls clock_ and print_ without
    // testing them.
    if (!clock_) {
        auto start = std::chrono::steady_clock::now();
        clock_ = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    }
    if (!print_) {
        print_ = [](const std::string& line) { std::cout << line << std::endl; };
    }
}

// NOLINTNEXTLINE(bugprone-exception-escape): Stop only closes sockets with error codes and clears lists
GameServer::~GameServer() { Stop(); }

bool GameServer::Start(std::string& error) {
    // The log opens before the first accept, because a session is given the log only if it is open
    // when the session is made.
    if (!options_.framesLog.empty() && !frameLog_.Open(options_.framesLog, clock_)) {
        error = "cannot write the frames log " + options_.framesLog;
        return false;
    }
    asio::error_code code;
    asio::ip::address address = asio::ip::make_address(options_.host, code);
    if (code) {
        error = "bad host " + options_.host + ": " + code.message();
        return false;
    }
    asio::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(options_.lobbyPort));
    lobby_.open(endpoint.protocol(), code);
    // Each step runs only while code is clear, so the message below reports the first failure.
    if (!code) {
        lobby_.set_option(asio::socket_base::reuse_address(true), code);
    }
    if (!code) {
        lobby_.bind(endpoint, code);
    }
    if (!code) {
        lobby_.listen(asio::socket_base::max_listen_connections, code);
    }
    if (code) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.lobbyPort) + ": " + code.message();
        return false;
    }
    // Read back from the socket, since with port 0 the system picks the number.
    lobbyPort_ = lobby_.local_endpoint().port();
    print_("lobby listening on " + options_.host + ":" + std::to_string(lobbyPort_));
    AcceptLobby();
    return true;
}

void GameServer::Stop() {
    if (stopped_) {
        return;
    }
    // Set before anything closes, so that accept and retry handlers running later return without
    // starting new work.
    stopped_ = true;
    asio::error_code ignored;
    lobby_.close(ignored);
    acceptRetry_.cancel();
    // Moved out before the loop: if closing a session runs its removal handler, that handler works
    // on the emptied member and not on the list being walked.
    auto clients = std::move(lobbyClients_);
    lobbyClients_.clear();
    for (auto& client : clients) {
        client->Close();
    }
    auto open = std::move(rooms_);
    rooms_.clear();
    for (auto& room : open) {
        room->Close();
    }
}

void GameServer::AcceptLobby() {
    lobby_.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
        if (stopped_) {
            return;
        }
        if (error) {
            AcceptLobbyLater(error);
            return;
        }
        auto session = std::make_shared<Session>(std::move(socket), "lobby#" + std::to_string(nextLobbyId_++),
                                                 frameLog_.IsOpen() ? &frameLog_ : nullptr, print_);
        // Listed before Start, so that the removal handler finds the session however early it
        // closes.
        lobbyClients_.push_back(session);
        session->Start(
            [this](Session& sender, const std::string& body) { OnLobbyFrame(sender, body); },
            [this](Session& closing) { lobbyClients_.remove_if([&](const auto& s) { return s.get() == &closing; }); });
        AcceptLobby();
    });
}

void GameServer::AcceptLobbyLater(const asio::error_code& error) {
    print_("lobby: accept failed (" + error.message() + "), trying again shortly");
    acceptRetry_.expires_after(std::chrono::milliseconds(AcceptRetryMilliseconds));
    acceptRetry_.async_wait([this](const asio::error_code& waited) {
        // A cancelled wait arrives with an error; stopped_ covers a wait that had already expired
        // when Stop cancelled it.
        if (!waited && !stopped_) {
            AcceptLobby();
        }
    });
}

void GameServer::OnLobbyFrame(Session& session, const std::string& body) {
    messages::Packet packet;
    if (!WireRules::Decode(body, packet)) {
        print_(session.Label() + ": malformed frame, connection closed");
        session.Close();
        return;
    }
    // Other kinds of packet are ignored and the connection stays open.
    if (packet.packet_content_case() != messages::Packet::kRequestGameRoom) {
        return;
    }
    const messages::RequestGameRoom& request = packet.request_game_room();
    bool anyFits = std::any_of(rooms_.begin(), rooms_.end(), [&](const auto& room) { return room->Fits(request); });
    // A room is opened only if the request would accept it at stage 0 with no players. A request
    // with players_min 1 therefore opens none, as the new room could not be listed for it.
    if (!anyFits && Room::NewRoomFits(request) && rooms_.size() >= options_.maxRooms) {
        print_("lobby: " + std::to_string(rooms_.size()) + " rooms are open, no new room for " + session.Label());
    } else if (!anyFits && Room::NewRoomFits(request)) {
        messages::GameRoomProps props;
        props.set_bundle_id(request.props().bundle_id());
        props.set_version(request.props().version());
        props.set_options(request.props().options());
        auto room = std::make_shared<Room>(io_, options_.host, options_.firstUserId, props,
                                           frameLog_.IsOpen() ? &frameLog_ : nullptr, clock_, print_,
                                           options_.unjoinedRoomSeconds, [this](Room& closed) { RemoveRoom(closed); });
        std::string error;
        if (room->Open(error)) {
            rooms_.push_back(room);
        } else {
            print_("cannot open a room: " + error);
        }
    }
    // A room request is answered in every case, with an empty list when nothing fits or the room
    // could not open.
    session.Send(WireRules::Encode(RoomList(request)));
}

messages::Packet GameServer::RoomList(const messages::RequestGameRoom& request) {
    std::vector<std::shared_ptr<Room>> fitting;
    for (const auto& room : rooms_) {
        if (room->Fits(request)) {
            fitting.push_back(room);
        }
    }
    // Rooms are kept in the order they opened, so a stable sort leaves the oldest first on a tie.
    std::stable_sort(fitting.begin(), fitting.end(),
                     [](const auto& a, const auto& b) { return a->ClientCount() > b->ClientCount(); });
    messages::Packet reply;
    messages::GameRoomList* list = reply.mutable_game_room_list();
    std::size_t listBytes = 0;
    for (const auto& room : fitting) {
        messages::GameRoomProps props = room->Props();
        // An entry is counted as one tag byte, the varint of its length and its content: 200 bytes
        // of props take 1 + 2 + 200 = 203.
        std::size_t entry = 1 + CodedOutputStream::VarintSize64(props.ByteSizeLong()) + props.ByteSizeLong();
        std::size_t total = listBytes + entry;
        // The same sum for the list inside the packet: a total of 300 makes 1 + 2 + 300 = 303. The
        // first entry that passes the bound ends the list, even if a later one were smaller.
        if (1 + CodedOutputStream::VarintSize64(total) + total > Session::MaxFrameBody) {
            break;
        }
        listBytes = total;
        *list->add_rooms() = std::move(props);
        // Listing a room restarts its wait for a first client; a room cut off by the size bound
        // keeps its earlier deadline.
        room->Offered();
    }
    return reply;
}

void GameServer::RemoveRoom(const Room& room) {
    // The match is by address. The room outlives its removal because CloseItself holds a pointer
    // to it during this call.
    rooms_.remove_if([&](const auto& r) { return r.get() == &room; });
}

} // namespace server
