#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

#include <asio.hpp>

#include "protocol/messages.pb.h"
#include "server/FrameLog.h"

namespace server {

class Room;
class Session;

// The stand-in game server: one lobby endpoint that matches requests to rooms (making a new
// stage-0 room when none fits and such a room would) and one endpoint per room. Event-driven on one io_context thread;
// its handlers refer to it, so it is destroyed only once that io_context no longer runs.
class GameServer {
public:
    using Clock = std::function<double()>;
    using Print = std::function<void(const std::string&)>;

    struct Options {
        std::string host = "127.0.0.1";
        int lobbyPort = 0; // 0 picks a free port
        std::string framesLog;
        int firstUserId = 1;
        // A room that nobody joins within this many seconds of being offered closes.
        double unjoinedRoomSeconds = 30.0;
        // Rooms open at once; a request beyond it opens none (the fitting rooms are still listed).
        std::size_t maxRooms = 1000;
    };

    // Without a clock the server reads the monotonic system clock; without a printer it writes
    // each line to stdout.
    GameServer(asio::io_context& io, Options options, Clock clock = {}, Print print = {});
    // NOLINTNEXTLINE(bugprone-exception-escape): Stop only closes sockets with error codes and clears lists
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the lobby endpoint and prints "lobby listening on HOST:PORT"; false with the reason
    // on failure.
    bool Start(std::string& error);
    // Closes every endpoint and connection.
    void Stop();

    int LobbyPort() const { return lobbyPort_; }
    std::size_t RoomCount() const { return rooms_.size(); }

private:
    void AcceptLobby();
    // An accept that failed (e.g. no file descriptors left) is tried again after a pause, not at
    // once in a loop.
    void AcceptLobbyLater(const asio::error_code& error);
    void OnLobbyFrame(Session& session, const std::string& body);
    // The rooms that fit, best first (most players, then the oldest), as many as one frame holds.
    messages::Packet RoomList(const messages::RequestGameRoom& request);
    void RemoveRoom(const Room& room);

    asio::io_context& io_;
    Options options_;
    Clock clock_;
    Print print_;
    FrameLog frameLog_;
    asio::ip::tcp::acceptor lobby_;
    asio::steady_timer acceptRetry_;
    int lobbyPort_ = 0;
    int nextLobbyId_ = 1;
    bool stopped_ = false;
    std::list<std::shared_ptr<Session>> lobbyClients_;
    std::list<std::shared_ptr<Room>> rooms_;
};

} // namespace server
