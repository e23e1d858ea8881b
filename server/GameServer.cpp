#include "server/GameServer.h"

#include <chrono>
#include <iostream>

#include "network/proto/WireRules.h"
#include "network/proto/messages.pb.h"
#include "server/Room.h"
#include "server/Session.h"

namespace server {

GameServer::GameServer(asio::io_context& io_, Options options_, Clock clock_, Print print_)
    : io(io_), options(std::move(options_)), clock(std::move(clock_)), print(std::move(print_)), lobby(io_)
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
        if (!error) {
            auto session = std::make_shared<Session>(std::move(socket), "lobby#" + std::to_string(nextLobbyId++),
                                                     frameLog.IsOpen() ? &frameLog : nullptr, print);
            lobbyClients.push_back(session);
            session->Start([this](Session& sender, std::string body) { OnLobbyFrame(sender, body); },
                           [this](Session& closing) {
                               lobbyClients.remove_if([&](const auto& s) { return s.get() == &closing; });
                           });
        }
        AcceptLobby();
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
    messages::Packet reply;
    messages::GameRoomList* list = reply.mutable_game_room_list();
    for (const auto& room : rooms) {
        if (room->Fits(request)) {
            *list->add_rooms() = room->Props();
        }
    }
    if (list->rooms_size() == 0) {
        messages::GameRoomProps props;
        props.set_bundle_id(request.props().bundle_id());
        props.set_version(request.props().version());
        props.set_options(request.props().options());
        auto room = std::make_shared<Room>(io, options.host, options.firstUserId, props,
                                           frameLog.IsOpen() ? &frameLog : nullptr, clock, print,
                                           [this](Room& empty) { RemoveRoom(empty); });
        std::string error;
        if (!room->Open(error)) {
            print("cannot open a room: " + error);
            return;
        }
        rooms.push_back(room);
        *list->add_rooms() = room->Props();
    }
    session.Send(WireRules::Encode(reply));
}

void GameServer::RemoveRoom(const Room& room)
{
    rooms.remove_if([&](const auto& r) { return r.get() == &room; });
}

} // namespace server
