#include "server/GameServer.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

#include <google/protobuf/io/coded_stream.h>

#include "network/proto/WireRules.h"
#include "network/proto/messages.pb.h"
#include "server/Room.h"
#include "server/Session.h"

namespace server {

namespace {
constexpr int AcceptRetryMilliseconds = 100;
} // namespace

using google::protobuf::io::CodedOutputStream;

GameServer::GameServer(asio::io_context& io_, Options options_, Clock clock_, Print print_)
    : io(io_), options(std::move(options_)), clock(std::move(clock_)), print(std::move(print_)), lobby(io_), acceptRetry(io_)
{
    if (!clock) {
        auto start = std::chrono::steady_clock::now();
        clock = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    }
    if (!print) {
        print = [](const std::string& line) { std::cout << line << std::endl; };
    }
}

GameServer::~GameServer()
{
    Stop();
}

bool GameServer::Start(std::string& error)
{
    if (!options.framesLog.empty() && !frameLog.Open(options.framesLog, clock)) {
        error = "cannot write the frames log " + options.framesLog;
        return false;
    }
    asio::error_code code;
    asio::ip::address address = asio::ip::make_address(options.host, code);
    if (code) {
        error = "bad host " + options.host + ": " + code.message();
        return false;
    }
    asio::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(options.lobbyPort));
    lobby.open(endpoint.protocol(), code);
    if (!code) {
        lobby.set_option(asio::socket_base::reuse_address(true), code);
    }
    if (!code) {
        lobby.bind(endpoint, code);
    }
    if (!code) {
        lobby.listen(asio::socket_base::max_listen_connections, code);
    }
    if (code) {
        error = "cannot listen on " + options.host + ":" + std::to_string(options.lobbyPort) + ": " + code.message();
        return false;
    }
    lobbyPort = lobby.local_endpoint().port();
    print("lobby listening on " + options.host + ":" + std::to_string(lobbyPort));
    AcceptLobby();
    return true;
}

void GameServer::Stop()
{
    if (stopped) {
        return;
    }
    stopped = true;
    asio::error_code ignored;
    lobby.close(ignored);
    acceptRetry.cancel();
    auto clients = std::move(lobbyClients);
    lobbyClients.clear();
    for (auto& client : clients) {
        client->Close();
    }
    auto open = std::move(rooms);
    rooms.clear();
    for (auto& room : open) {
        room->Close();
    }
}

void GameServer::AcceptLobby()
{
    lobby.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
        if (stopped) {
            return;
        }
        if (error) {
            AcceptLobbyLater(error);
            return;
        }
        auto session = std::make_shared<Session>(std::move(socket), "lobby#" + std::to_string(nextLobbyId++),
                                                 frameLog.IsOpen() ? &frameLog : nullptr, print);
        lobbyClients.push_back(session);
        session->Start([this](Session& sender, std::string body) { OnLobbyFrame(sender, body); },
                       [this](Session& closing) {
                           lobbyClients.remove_if([&](const auto& s) { return s.get() == &closing; });
                       });
        AcceptLobby();
    });
}

void GameServer::AcceptLobbyLater(const asio::error_code& error)
{
    print("lobby: accept failed (" + error.message() + "), trying again shortly");
    acceptRetry.expires_after(std::chrono::milliseconds(AcceptRetryMilliseconds));
    acceptRetry.async_wait([this](const asio::error_code& waited) {
        if (!waited && !stopped) {
            AcceptLobby();
        }
    });
}

void GameServer::OnLobbyFrame(Session& session, const std::string& body)
{
    messages::Packet packet;
    if (!WireRules::Decode(body, packet)) {
        print(session.Label() + ": malformed frame, connection closed");
        session.Close();
        return;
    }
    if (packet.packet_content_case() != messages::Packet::kRequestGameRoom) {
        return;
    }
    const messages::RequestGameRoom& request = packet.request_game_room();
    bool anyFits = std::any_of(rooms.begin(), rooms.end(), [&](const auto& room) { return room->Fits(request); });
    if (!anyFits && Room::NewRoomFits(request) && rooms.size() >= options.maxRooms) {
        print("lobby: " + std::to_string(rooms.size()) + " rooms are open, no new room for " + session.Label());
    } else if (!anyFits && Room::NewRoomFits(request)) {
        messages::GameRoomProps props;
        props.set_bundle_id(request.props().bundle_id());
        props.set_version(request.props().version());
        props.set_options(request.props().options());
        auto room = std::make_shared<Room>(io, options.host, options.firstUserId, props,
                                           frameLog.IsOpen() ? &frameLog : nullptr, clock, print,
                                           options.unjoinedRoomSeconds, [this](Room& closed) { RemoveRoom(closed); });
        std::string error;
        if (room->Open(error)) {
            rooms.push_back(room);
        } else {
            print("cannot open a room: " + error);
        }
    }
    session.Send(WireRules::Encode(RoomList(request)));
}

messages::Packet GameServer::RoomList(const messages::RequestGameRoom& request)
{
    std::vector<std::shared_ptr<Room>> fitting;
    for (const auto& room : rooms) {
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
        std::size_t entry = 1 + CodedOutputStream::VarintSize64(props.ByteSizeLong()) + props.ByteSizeLong();
        std::size_t total = listBytes + entry;
        if (1 + CodedOutputStream::VarintSize64(total) + total > Session::MaxFrameBody) {
            break;
        }
        listBytes = total;
        *list->add_rooms() = std::move(props);
        room->Offered();
    }
    return reply;
}

void GameServer::RemoveRoom(const Room& room)
{
    rooms.remove_if([&](const auto& r) { return r.get() == &room; });
}

} // namespace server
