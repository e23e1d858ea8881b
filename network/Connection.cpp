/*
 * Keeps the state, failure text and listener lists of one link in a Core held by shared pointer,
 * so code that shares the Core can go on using them after the Connection is gone. The public
 * methods forward to that Core. The base Connect only checks the state and the base Send does
 * nothing, so moving bytes is left to derived classes.
 */
#include "network/Connection.h"

#include <utility>

#include "network/SocketException.h"

namespace network {

Connection::Core::Core(std::string host_, int port_, float timeOut_)
    : host(std::move(host_)), port(port_), timeOut(timeOut_) {}

void Connection::Core::SetState(State state) {
    // The exchange compares and stores in one step: of two threads that set Error together, just
    // one sees the old value and calls the listeners.
    if (socketState.exchange(state) != state) {
        onStateChanged.Invoke();
    }
}

bool Connection::Core::ChangeState(State expected, State next) {
    if (expected == next || !socketState.compare_exchange_strong(expected, next)) {
        return false;
    }
    onStateChanged.Invoke();
    return true;
}

void Connection::Core::ProcessError(const std::string& message) {
    {
        // Stored before the state changes, so a listener told of Error can already read it. The
        // lock ends first because SocketMessage takes the same mutex.
        std::lock_guard lock(messageMutex);
        socketMessage = message;
    }
    SetState(State::Error);
}

bool Connection::Core::MarkStopped() { return !isStopped.exchange(true); }

Connection::Connection(std::string host, int port, NetworkManager* context_, float timeOut)
    : Connection(std::make_shared<Core>(std::move(host), port, timeOut), context_) {}

// The references bind through core_ before it is moved from, since they are declared ahead of
// core.
Connection::Connection(std::shared_ptr<Core> core_, NetworkManager* context_)
    : OnStateChanged(core_->onStateChanged),
      OnReceivedData(core_->onReceivedData),
      OnOverLimitReceived(core_->onOverLimitReceived),
      core(std::move(core_)),
      context(context_) {}

Connection::~Connection() { Stop(); }

void Connection::Connect() {
    if (core->socketState.load() != State::None) {
        throw SocketException(SocketException::AlreadyConnected);
    }
}

void Connection::Send(std::string_view /*bytes*/) {}

void Connection::Stop() {
    if (core->MarkStopped()) {
        core->WakeForStop();
    }
}

bool Connection::IsStopped() const { return core->isStopped.load(); }

Connection::State Connection::SocketState() const { return core->socketState.load(); }

void Connection::SetSocketState(State state) { core->SetState(state); }

void Connection::ProcessData(const std::string& bytes) { core->onReceivedData.Invoke(bytes); }

void Connection::ProcessError(const std::string& message) { core->ProcessError(message); }

std::string Connection::SocketMessage() const {
    std::lock_guard lock(core->messageMutex);
    return core->socketMessage;
}

const std::string& Connection::Host() const { return core->host; }

int Connection::Port() const { return core->port; }

float Connection::TimeOut() const { return core->timeOut; }

} // namespace network
