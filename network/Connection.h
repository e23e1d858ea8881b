#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "network/ConcurrentListenerList.h"

class NetworkManager;

namespace network {

// One client link to a server endpoint. Socket failures never leave it as exceptions: they become
// the state Error with a stored text. A connection is used for one connect only.
class Connection {
public:
    enum class State { None = 0, Connected = 1, Disconnected = 2, Error = 3 };

    // Receive backlog rule: more than this many waiting messages ...
    static constexpr int messagesOverLimitCount = 30;
    // ... when a message arrives more than this many seconds after the previous one.
    static constexpr double messagesOverLimitTime = 2.0;

    Connection(std::string host, int port, NetworkManager* context, float timeOut);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // Stops the connection.
    virtual ~Connection();

    // Throws SocketException(AlreadyConnected) unless the state is None.
    virtual void Connect();
    // Queues a copy of one serialised message (without the length prefix).
    virtual void Send(std::string_view bytes);

    // Ends the connection for good; safe from any thread, any number of times.
    void Stop();
    bool IsStopped() const;

    State SocketState() const;
    // Stores a new state and tells the OnStateChanged listeners on this thread; the same value
    // again does nothing.
    void SetSocketState(State state);
    // Gives the bytes to every OnReceivedData listener.
    void ProcessData(const std::string& bytes);
    // State Error (reported once) and the failure text (the newest wins).
    void ProcessError(const std::string& message);
    // Text of the last failure.
    std::string SocketMessage() const;

    const std::string& Host() const;
    int Port() const;
    float TimeOut() const;
    // The manager that hosts the routines, or none once it is destroyed.
    NetworkManager* Context() const { return context.Get(); }

    // The lists live in the core, which the threads keep alive.
    // Told of every state change, on the thread that made it.
    ConcurrentListenerList<>& OnStateChanged;
    // Given each received message body, on the main thread.
    ConcurrentListenerList<const std::string&>& OnReceivedData;
    // Told on the main thread that a receive backlog was discarded.
    ConcurrentListenerList<>& OnOverLimitReceived;

protected:
    // What the connection shares with its threads and routines: they keep it alive, so stopping
    // or destroying the connection never pulls state from under a running thread.
    struct Core {
        Core(std::string host, int port, float timeOut);
        virtual ~Core() = default;
        Core(const Core&) = delete;
        Core& operator=(const Core&) = delete;

        void SetState(State state);
        // Moves from `expected` to `next` only if the state is still `expected`; reports it.
        bool ChangeState(State expected, State next);
        void ProcessError(const std::string& message);
        // Sets the stop flag; returns true the first time.
        bool MarkStopped();
        // Wakes the threads after the stop flag was set.
        virtual void WakeForStop() {}

        const std::string host;
        const int port;
        const float timeOut;
        std::atomic<bool> isStopped{false};
        std::atomic<State> socketState{State::None};
        std::mutex stateMutex;
        mutable std::mutex messageMutex;
        std::string socketMessage;
        ConcurrentListenerList<> onStateChanged;
        ConcurrentListenerList<const std::string&> onReceivedData;
        ConcurrentListenerList<> onOverLimitReceived;
    };

    Connection(std::shared_ptr<Core> core, NetworkManager* context);

    std::shared_ptr<Core> core;
    // A handle: Connect may come frames after the connection was made, the manager gone by then.
    engine::Handle<NetworkManager> context;
};

} // namespace network

// The game spells this class NetworkManager::Connection too; the alias lives in NetworkManager.
#include "network/NetworkManager.h"
