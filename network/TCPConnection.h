#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/Routine.h"
#include "network/Connection.h"

namespace network {

// A TCP client connection, framed as protocol/Framing.h says.
// The reading thread opens the socket and cuts the stream into bodies; the writing thread frames
// and writes queued messages. Neither spins: the reader sleeps in poll() on the socket and a wake
// pipe, the writer on a condition variable.
//
// End of stream: an orderly close by the server gives Disconnected; a reset or any other failure
// gives Error with "Socket exception: " and the error text. After Stop, failures are not reported.
class TCPConnection : public Connection {
public:
    // Receive queue caps: past either, the waiting messages are discarded as by the backlog rule.
    static constexpr std::size_t MaxQueuedMessages = 4096;
    static constexpr std::size_t MaxQueuedBytes = 16 * 1024 * 1024;
    // Most messages one ReceiveData step delivers (only those waiting when the step began).
    static constexpr std::size_t MaxMessagesPerStep = 1024;
    // How long a stop may spend writing what is already queued before the socket closes.
    static constexpr double StopFlushSeconds = 1.0;

    // With a context, Connect starts the routines on it; without one the owner calls the steps.
    TCPConnection(std::string host, int port, NetworkManager* context, float timeOut);
    // Stops and waits for both threads (bounded by the stop flush).
    ~TCPConnection() override;
    // What destruction does, earlier: afterwards the state is final.
    void StopAndJoin();

    void Connect() override;
    // Refuses (with a log line) a message longer than framing::MaxFrameSize; drops it when stopped.
    void Send(std::string_view bytes) override;

    // One frame of the ReceiveData routine; false once the routine is over.
    bool ReceiveDataStep();
    // One frame of the WaitForConnection routine; false once the watch is over. The time-out
    // counts on std::chrono::steady_clock, also when the game clock is a manual one.
    bool WaitForConnectionStep();

    // Reads and clears the over-limit flag.
    bool IsOverLimitedFlag();
    void SetOverLimitedFlag();

    // Monotonic seconds used by the backlog rule (the engine's real time since start-up).
    static double CurrentTime();

    // Received bodies not yet delivered / messages not yet written (diagnostics and tests).
    std::size_t PendingReceived() const;
    std::size_t PendingSend() const;
    // Bytes the reading thread has taken from the socket so far.
    std::size_t ReceivedBytes() const;

    struct TcpCore;

private:
    TCPConnection(std::shared_ptr<TcpCore> tcpCore, NetworkManager* context);
    // The frame-stepped routines; they hold the core, not the connection.
    static engine::Routine ReceiveData(std::shared_ptr<TcpCore> shared);
    static engine::Routine WaitForConnection(std::shared_ptr<TcpCore> shared);

    std::shared_ptr<TcpCore> tcp;
    std::thread clientReceiveThread;
    std::thread clientSendThread;
};

} // namespace network
