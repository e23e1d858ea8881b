#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <asio.hpp>

#include "protocol/messages.pb.h"

namespace server {

class FrameLog;
class Session;

// One game room: its own TCP endpoint, user ids that are never reused (a client that comes once
// they have run out is refused), relay of broadcasts, commands and direct messages, room variables
// with time-limited locks, and the stage. It closes itself when its last client leaves, or when
// nobody joins within the unjoined time-out of the last time the lobby offered it.
class Room : public std::enable_shared_from_this<Room> {
public:
    using Clock = std::function<double()>;
    using Print = std::function<void(const std::string&)>;
    using ClosedHandler = std::function<void(Room&)>;

    // Bounds of the room variables: everyone gets them in one frame on joining and on each change.
    static constexpr std::size_t MaxVariables = 64;
    static constexpr std::size_t MaxVariablesBytes = 16 * 1024;
    // Longest a variable stays locked to its holder, seconds.
    static constexpr double MaxLockSeconds = 60.0;

    // `onClosed` runs when the room closes itself (not after Close()).
    Room(asio::io_context& io, std::string host, int firstUserId, const messages::GameRoomProps& props, FrameLog* log,
         Clock clock, Print print, double unjoinedSeconds, ClosedHandler onClosed);

    // Opens the endpoint on a free port and starts accepting; false (with the reason) on failure.
    bool Open(std::string& error);
    // Closes the endpoint and every client.
    void Close();

    int Port() const { return port_; }
    int Stage() const { return stage_; }
    std::size_t ClientCount() const { return clients_.size(); }
    // The room's description as the lobby lists it.
    messages::GameRoomProps Props() const;
    // Whether the room fits a request's application and conditions.
    bool Fits(const messages::RequestGameRoom& request) const;
    // Whether a room made for the request (its application, stage 0, nobody in it) would fit it.
    static bool NewRoomFits(const messages::RequestGameRoom& request);
    // The lobby has named the room to a client: an empty room waits the unjoined time-out again.
    void Offered();

private:
    struct Variable {
        std::string value;
        int holder = 0;
        double lockedUntil = 0.0;
    };

    static bool MeetsConditions(const messages::GameRoomConditions& conditions, int stage, int players);
    void Accept();
    void WaitForFirstClient();
    void CloseItself();
    void Join(asio::ip::tcp::socket socket);
    void OnFrame(Session& sender, const std::string& body);
    void OnLeave(Session& session);
    void RelayToOthers(const Session& sender, messages::GameRoomMessage& message);
    void UpdateVariables(const Session& sender, const messages::UpdateRoomVariables& update);
    static messages::GameRoomMessage VariablesMessage(const std::map<std::string, Variable>& values);

    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer unjoinedTimer_;
    asio::steady_timer acceptRetry_;
    double unjoinedSeconds_;
    std::string host_;
    int port_ = 0;
    // Wide so that the id after the largest one is known to be out of range.
    std::int64_t nextUserId_;
    messages::GameRoomProps props_;
    int stage_ = 0;
    double createdAt_;
    FrameLog* log_;
    Clock clock_;
    Print print_;
    ClosedHandler onClosed_;
    bool closed_ = false;
    std::map<int, std::shared_ptr<Session>> clients_;
    std::map<std::string, Variable> variables_;
};

} // namespace server
