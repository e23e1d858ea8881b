/*
 * Runs one game room on asio callbacks: it accepts TCP clients, wraps them in Sessions with user
 * ids of their own and relays their decoded messages. Open binds the endpoint and starts two
 * chains, the accept loop and the time-out of an empty room. Frames arrive through OnFrame and
 * departures through OnLeave, which closes the room with its last client. These callbacks share
 * clients_, variables_ and closed_ without a mutex, so they must run on one thread. A shared_ptr
 * must own the room before Open, because the callbacks take shared or weak pointers to it.
 */
#include "server/Room.h"

#include <chrono>

#include <algorithm>
#include <cmath>
#include <limits>

#include "protocol/WireRules.h"
#include "server/Session.h"

namespace server {

// Members are initialised in the order the header declares them, so createdAt_ is read from the
// clock parameter before clock_ takes it over; declaring clock_ earlier would call an emptied
// function.
Room::Room(asio::io_context& io, std::string host, int firstUserId, const messages::GameRoomProps& props, FrameLog* log,
           Clock clock, Print print, double unjoinedSeconds, ClosedHandler onClosed)
    : acceptor_(io),
      unjoinedTimer_(io),
      acceptRetry_(io),
      unjoinedSeconds_(unjoinedSeconds),
      host_(std::move(host)),
      nextUserId_(firstUserId),
      props_(props),
      createdAt_(clock()),
      log_(log),
      clock_(std::move(clock)),
      print_(std::move(print)),
      onClosed_(std::move(onClosed)) {}

bool Room::Open(std::string& error) {
    asio::error_code code;
    // Port 0 asks the system for a free port, which is read back once the acceptor is bound. The
    // host must be a literal address, as make_address looks up no names.
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address(host_, code), 0);
    if (code) {
        error = code.message();
        return false;
    }
    acceptor_.open(endpoint.protocol(), code);
    if (!code) {
        acceptor_.bind(endpoint, code);
    }
    if (!code) {
        acceptor_.listen(asio::socket_base::max_listen_connections, code);
    }
    if (code) {
        error = code.message();
        return false;
    }
    port_ = acceptor_.local_endpoint().port();
    print_("room listening on " + host_ + ":" + std::to_string(port_));
    Accept();
    WaitForFirstClient();
    return true;
}

// Restarting the timer cancels the wait before it, whose handler then ends on its error. The check
// of clients_ covers a time-out that was already queued when somebody joined. The weak pointer
// keeps a waiting timer from holding the room alive.
void Room::WaitForFirstClient() {
    unjoinedTimer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(unjoinedSeconds_)));
    std::weak_ptr<Room> weak = weak_from_this();
    unjoinedTimer_.async_wait([weak](const asio::error_code& error) {
        auto room = weak.lock();
        if (error || !room || room->closed_ || !room->clients_.empty()) {
            return;
        }
        room->CloseItself();
    });
}

void Room::Offered() {
    if (!closed_ && clients_.empty()) {
        WaitForFirstClient();
    }
}

void Room::CloseItself() {
    // Close and onClosed_ can drop the last other owner of the room, so this reference keeps it
    // alive to the end.
    auto self = shared_from_this();
    Close();
    if (onClosed_) {
        onClosed_(*this);
    }
}

void Room::Close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    asio::error_code ignored;
    acceptor_.close(ignored);
    unjoinedTimer_.cancel();
    acceptRetry_.cancel();
    // Closing a session calls back into OnLeave, which returns at once because closed_ is set. The
    // map is moved out first so that this loop walks sessions nobody else can erase.
    auto open = std::move(clients_);
    clients_.clear();
    for (auto& [id, session] : open) {
        session->Close();
    }
    print_("room closed " + host_ + ":" + std::to_string(port_));
}

messages::GameRoomProps Room::Props() const {
    messages::GameRoomProps result = props_;
    result.set_address(host_);
    result.set_port(port_);
    result.set_stage(stage_);
    result.set_active_players(static_cast<int>(clients_.size()));
    result.set_timefromstart(static_cast<float>(clock_() - createdAt_));
    return result;
}

bool Room::Fits(const messages::RequestGameRoom& request) const {
    if (closed_ || request.props().bundle_id() != props_.bundle_id() || request.props().version() != props_.version()) {
        return false;
    }
    return MeetsConditions(request.conditions(), stage_, static_cast<int>(clients_.size()));
}

bool Room::NewRoomFits(const messages::RequestGameRoom& request) { return MeetsConditions(request.conditions(), 0, 0); }

// Bounds are inclusive and an unset one lets anything pass: stage_min 2 with stage_max 4 takes
// stages 2 to 4. A new room is judged with 0 players, so players_min 1 already rules it out.
bool Room::MeetsConditions(const messages::GameRoomConditions& conditions, int stage, int players) {
    if (conditions.has_stage_min() && stage < conditions.stage_min()) {
        return false;
    }
    if (conditions.has_stage_max() && stage > conditions.stage_max()) {
        return false;
    }
    if (conditions.has_players_min() && players < conditions.players_min()) {
        return false;
    }
    if (conditions.has_players_max() && players > conditions.players_max()) {
        return false;
    }
    return true;
}

// One accept is pending at a time, and its handler starts the next. The handler owns the room, so
// an open room lives on through it until Close cancels the accept and the handler returns without
// a new one.
void Room::Accept() {
    auto self = shared_from_this();
    acceptor_.async_accept([self](const asio::error_code& error, asio::ip::tcp::socket socket) {
        if (self->closed_) {
            return;
        }
        if (error) {
            // Out of descriptors or the like: try again after a pause instead of spinning.
            self->print_("room:" + std::to_string(self->port_) + ": accept failed (" + error.message() +
                         "), trying again shortly");
            self->acceptRetry_.expires_after(std::chrono::milliseconds(100));
            self->acceptRetry_.async_wait([self](const asio::error_code& waited) {
                if (!waited && !self->closed_) {
                    self->Accept();
                }
            });
            return;
        }
        self->Join(std::move(socket));
        self->Accept();
    });
}

void Room::Join(asio::ip::tcp::socket socket) {
    // With a first id of 2147483647 one client still gets in; the counter then stands at
    // 2147483648, which a 32-bit int could not hold, and later connections are closed here.
    if (nextUserId_ > std::numeric_limits<int>::max()) {
        print_("room:" + std::to_string(port_) + ": no user ids left, connection refused");
        asio::error_code ignored;
        socket.close(ignored);
        return;
    }
    int id = static_cast<int>(nextUserId_++);
    auto session = std::make_shared<Session>(std::move(socket),
                                             "room:" + std::to_string(port_) + "#" + std::to_string(id), log_, print_);
    session->UserId = id;
    clients_[id] = session;
    unjoinedTimer_.cancel();
    // The room owns the session and the session owns these handlers, so a shared pointer here
    // would form a cycle.
    std::weak_ptr<Room> weak = weak_from_this();
    session->Start(
        [weak](Session& sender, const std::string& body) {
            if (auto room = weak.lock()) {
                room->OnFrame(sender, body);
            }
        },
        [weak](Session& closing) {
            if (auto room = weak.lock()) {
                room->OnLeave(closing);
            }
        });

    // The joining client learns its id before anything else, then the current variables.
    messages::GameRoomMessage entered;
    entered.mutable_user_entered()->set_id(id);
    session->Send(WireRules::Encode(entered));
    session->Send(WireRules::Encode(VariablesMessage(variables_)));
}

void Room::OnFrame(Session& sender, const std::string& body) {
    messages::GameRoomMessage message;
    if (!WireRules::Decode(body, message)) {
        print_(sender.Label() + ": malformed frame, connection closed");
        sender.Close();
        return;
    }
    switch (message.message_content_case()) {
    case messages::GameRoomMessage::kCommand:
    case messages::GameRoomMessage::kBroadcastMessage:
        RelayToOthers(sender, message);
        break;
    case messages::GameRoomMessage::kDirectMessage: {
        // A direct message to an id that is not in the room is dropped, and the sender is not
        // told.
        auto addressee = clients_.find(message.direct_message().user_id());
        if (addressee != clients_.end()) {
            message.set_userid(sender.UserId);
            addressee->second->Send(WireRules::Encode(message));
        }
        break;
    }
    case messages::GameRoomMessage::kUpdateVariablesRequest:
        UpdateVariables(sender, message.update_variables_request());
        break;
    case messages::GameRoomMessage::kSetStageRequest:
        stage_ = message.set_stage_request().stage();
        break;
    default:
        break;
    }
}

void Room::RelayToOthers(const Session& sender, messages::GameRoomMessage& message) {
    // The sender's id is written over whatever the client put there, and the message is encoded
    // once for all targets.
    message.set_userid(sender.UserId);
    std::string bytes = WireRules::Encode(message);
    // Copy first: a failing send closes its session, which leaves the map.
    std::vector<std::shared_ptr<Session>> targets;
    targets.reserve(clients_.size());
    for (const auto& [id, session] : clients_) {
        if (id != sender.UserId) {
            targets.push_back(session);
        }
    }
    for (const auto& target : targets) {
        target->Send(bytes);
    }
}

// Works on a copy, so a refused request leaves no key half applied. A key locked by somebody else
// is only skipped, and the other keys of the request still go through.
void Room::UpdateVariables(const Session& sender, const messages::UpdateRoomVariables& update) {
    double now = clock_();
    std::map<std::string, Variable> updated = variables_;
    bool changed = false;
    for (const auto& request : update.requests()) {
        float lock = request.lock_timeout();
        // A NaN would get through std::min below and make `now >= lockedUntil` false for good,
        // locking the key to its holder.
        if (!std::isfinite(lock)) {
            print_(sender.Label() + ": room variables refused: lock time-out of \"" + request.key() +
                   "\" is not finite");
            return;
        }
        auto [it, created] = updated.try_emplace(request.key());
        Variable& variable = it->second;
        bool granted =
            created || variable.holder == 0 || now >= variable.lockedUntil || variable.holder == sender.UserId;
        if (!granted) {
            continue;
        }
        if (created || variable.value != request.value()) {
            changed = true;
        }
        variable.value = request.value();
        variable.holder = sender.UserId;
        // A lock of 300 asked for at time 10 ends at 70, and the holder may renew it before then.
        // Zero or less leaves the key open to others at once.
        variable.lockedUntil = now + std::min(static_cast<double>(lock), MaxLockSeconds);
    }
    // The bounds apply to the result as a whole: a 65th key refuses the complete request,
    // including its changes to keys that exist.
    std::size_t bytes = VariablesMessage(updated).ByteSizeLong();
    if (updated.size() > MaxVariables || bytes > MaxVariablesBytes) {
        print_(sender.Label() + ": room variables refused: " + std::to_string(updated.size()) + " variables of " +
               std::to_string(bytes) + " bytes pass the bound of " + std::to_string(MaxVariables) + " and " +
               std::to_string(MaxVariablesBytes));
        return;
    }
    // Stored even when no value changed, since writing the same value still moves the holder and
    // the lock.
    variables_ = std::move(updated);
    if (!changed) {
        return;
    }
    // Unlike a relay this goes to the sender too, which thereby learns the values now in force.
    std::string encoded = WireRules::Encode(VariablesMessage(variables_));
    std::vector<std::shared_ptr<Session>> targets;
    for (const auto& [id, session] : clients_) {
        targets.push_back(session);
    }
    for (const auto& target : targets) {
        target->Send(encoded);
    }
}

messages::GameRoomMessage Room::VariablesMessage(const std::map<std::string, Variable>& values) {
    messages::GameRoomMessage message;
    messages::GameRoomVariables* list = message.mutable_room_variables();
    for (const auto& [key, variable] : values) {
        auto* entry = list->add_variables();
        entry->set_key(key);
        entry->set_value(variable.value);
    }
    return message;
}

void Room::OnLeave(Session& session) {
    if (closed_) {
        return;
    }
    clients_.erase(session.UserId);
    if (clients_.empty()) {
        CloseItself();
    }
}

} // namespace server
