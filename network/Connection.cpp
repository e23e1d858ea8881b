#include "network/Connection.h"

#include <utility>

#include "network/SocketException.h"

NetworkManager::Connection::Core::Core(std::string host_, int port_, float timeOut_)
    : host(std::move(host_)), port(port_), timeOut(timeOut_)
{
}

void NetworkManager::Connection::Core::SetState(State state)
{
    if (socketState.exchange(state) != state) {
        onStateChanged.Invoke();
    }
}

bool NetworkManager::Connection::Core::ChangeState(State expected, State next)
{
    if (expected == next || !socketState.compare_exchange_strong(expected, next)) {
        return false;
    }
    onStateChanged.Invoke();
    return true;
}

void NetworkManager::Connection::Core::ProcessError(const std::string& message)
{
    {
        std::lock_guard lock(messageMutex);
        socketMessage = message;
    }
    SetState(State::Error);
}

bool NetworkManager::Connection::Core::MarkStopped()
{
    return !isStopped.exchange(true);
}

NetworkManager::Connection::Connection(std::string host, int port, NetworkManager* context_, float timeOut)
    : Connection(std::make_shared<Core>(std::move(host), port, timeOut), context_)
{
}

NetworkManager::Connection::Connection(std::shared_ptr<Core> core_, NetworkManager* context_)
    : OnStateChanged(core_->onStateChanged),
      OnReceivedData(core_->onReceivedData),
      OnOverLimitReceived(core_->onOverLimitReceived),
      core(std::move(core_)),
      context(context_)
{
}

NetworkManager::Connection::~Connection()
{
    Stop();
}

void NetworkManager::Connection::Connect()
{
    if (core->socketState.load() != State::None) {
        throw SocketException(SocketException::AlreadyConnected);
    }
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the overrides keep the bytes, by value they move them
void NetworkManager::Connection::Send(std::string /*bytes*/) {}

void NetworkManager::Connection::Stop()
{
    if (core->MarkStopped()) {
        core->WakeForStop();
    }
}

bool NetworkManager::Connection::IsStopped() const
{
    return core->isStopped.load();
}

NetworkManager::Connection::State NetworkManager::Connection::SocketState() const
{
    return core->socketState.load();
}

void NetworkManager::Connection::SetSocketState(State state)
{
    core->SetState(state);
}

void NetworkManager::Connection::ProcessData(const std::string& bytes)
{
    core->onReceivedData.Invoke(bytes);
}

void NetworkManager::Connection::ProcessError(const std::string& message)
{
    core->ProcessError(message);
}

std::string NetworkManager::Connection::SocketMessage() const
{
    std::lock_guard lock(core->messageMutex);
    return core->socketMessage;
}

const std::string& NetworkManager::Connection::Host() const
{
    return core->host;
}

int NetworkManager::Connection::Port() const
{
    return core->port;
}

float NetworkManager::Connection::TimeOut() const
{
    return core->timeOut;
}
