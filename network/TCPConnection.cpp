#include "network/TCPConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/Log.h"
#include "engine/Time.h"
#include "network/ConcurrentQueue.h"
#include "network/SocketException.h"
#include "protocol/Framing.h"

namespace network {

namespace {

const char* const TimedOutText = "The server did not respond. Connection was timed out";

std::string SocketErrorText(int error) { return std::string("Socket exception: ") + std::strerror(error); }

void SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

} // namespace

struct TCPConnection::TcpCore final : Connection::Core {
    TcpCore(std::string host_, int port_, float timeOut_) : Core(std::move(host_), port_, timeOut_) {
        int fds[2];
        if (pipe(fds) == 0) {
            wakeRead = fds[0];
            wakeWrite = fds[1];
            SetNonBlocking(wakeRead);
            SetNonBlocking(wakeWrite);
        }
    }

    ~TcpCore() override {
        if (socket >= 0) {
            close(socket);
        }
        if (wakeRead >= 0) {
            close(wakeRead);
        }
        if (wakeWrite >= 0) {
            close(wakeWrite);
        }
    }

    void WakeForStop() override {
        if (wakeWrite >= 0) {
            char byte = 1;
            // The pipe stays readable once written: every later poll returns at once.
            [[maybe_unused]] ssize_t written = write(wakeWrite, &byte, 1);
        }
        { std::lock_guard lock(socketMutex); }
        socketReady.notify_all();
        outMessages.Notify();
    }

    bool WakeRequested() const { return isStopped.load() || ended.load(); }

    // Reading thread.
    void ListenForData();
    int OpenSocket();
    void ReadFrames(int fd);
    void QueueBody(std::string body);

    // Writing thread.
    void SendData();
    // Writes one frame (header and body), sleeping in poll while the socket's buffer is full;
    // false on failure with errno set. After the stop it gives up at the flush deadline.
    bool WriteFrame(int fd, const std::string& frame);
    void FinishAfterStop();

    // Main-thread routine steps.
    bool ReceiveStep();
    bool WaitStep();
    void StopNow() {
        if (MarkStopped()) {
            WakeForStop();
        }
    }

    ConcurrentQueue<std::string> incMessages;
    std::atomic<std::size_t> incBytes{0};
    std::atomic<std::size_t> receivedBytes{0};
    ConcurrentQueue<std::string> outMessages; // whole frames, header included
    std::atomic<bool> isOverLimitedFlag{false};
    // Set when the stream ended (closed by the peer or failed): nothing more is written.
    std::atomic<bool> ended{false};
    double messageLastReceivedTime = 0.0; // reading thread only
    // On the machine's monotonic clock, not the game clock: a fixed-step run's manual clock can
    // race ahead of the wall time the server answers in.
    std::chrono::steady_clock::time_point connectStartTime;             // main thread only
    std::optional<std::chrono::steady_clock::time_point> flushDeadline; // writing thread only

    std::mutex socketMutex;
    std::condition_variable socketReady;
    int socket = -1;      // guarded by socketMutex once stored
    bool closing = false; // guarded by socketMutex: the writer has taken the socket to close it
    int wakeRead = -1;
    int wakeWrite = -1;
};

TCPConnection::TCPConnection(std::string host, int port, NetworkManager* context_, float timeOut)
    : TCPConnection(std::make_shared<TcpCore>(std::move(host), port, timeOut), context_) {}

TCPConnection::TCPConnection(std::shared_ptr<TcpCore> tcpCore, NetworkManager* context_)
    : Connection(tcpCore, context_), tcp(std::move(tcpCore)) {}

TCPConnection::~TCPConnection() { StopAndJoin(); }

void TCPConnection::StopAndJoin() {
    Stop();
    for (std::thread* thread : {&clientReceiveThread, &clientSendThread}) {
        if (!thread->joinable()) {
            continue;
        }
        // A listener running on one of the threads may drop the last reference: the thread then
        // owns the shared core and finishes on its own.
        if (thread->get_id() == std::this_thread::get_id()) {
            thread->detach();
        } else {
            thread->join();
        }
    }
}

void TCPConnection::Connect() {
    Connection::Connect();
    if (clientReceiveThread.joinable() || clientSendThread.joinable()) {
        throw SocketException(SocketException::AlreadyConnected);
    }
    tcp->connectStartTime = std::chrono::steady_clock::now();
    std::shared_ptr<TcpCore> shared = tcp;
    clientReceiveThread = std::thread([shared] { shared->ListenForData(); });
    clientSendThread = std::thread([shared] { shared->SendData(); });
    if (NetworkManager* manager = context.Get()) {
        manager->StartRoutine(ReceiveData(shared));
        manager->StartRoutine(WaitForConnection(shared));
    }
}

void TCPConnection::Send(std::string_view bytes) {
    if (IsStopped() || tcp->ended.load()) {
        return;
    }
    // Each sending thread frames into a buffer of its own, which goes round the queue's slots.
    thread_local std::string frame;
    frame.clear();
    if (!framing::AppendFrame(frame, bytes)) {
        engine::Log::Error(framing::OversizeText(bytes.size()) + "; not sent");
        return;
    }
    tcp->outMessages.PushSwap(frame);
}

bool TCPConnection::ReceiveDataStep() { return tcp->ReceiveStep(); }

bool TCPConnection::WaitForConnectionStep() { return tcp->WaitStep(); }

bool TCPConnection::IsOverLimitedFlag() { return tcp->isOverLimitedFlag.exchange(false); }

void TCPConnection::SetOverLimitedFlag() { tcp->isOverLimitedFlag.store(true); }

double TCPConnection::CurrentTime() { return engine::Time::RealtimeSinceStartup(); }

std::size_t TCPConnection::PendingReceived() const { return tcp->incMessages.Size(); }

std::size_t TCPConnection::PendingSend() const { return tcp->outMessages.Size(); }

std::size_t TCPConnection::ReceivedBytes() const { return tcp->receivedBytes.load(); }

// ---- main-thread routines ----

engine::Routine TCPConnection::ReceiveData(std::shared_ptr<TcpCore> shared) {
    while (shared->ReceiveStep()) {
        co_await engine::NextFrame{};
    }
}

engine::Routine TCPConnection::WaitForConnection(std::shared_ptr<TcpCore> shared) {
    while (shared->WaitStep()) {
        co_await engine::NextFrame{};
    }
}

bool TCPConnection::TcpCore::ReceiveStep() {
    if (isStopped.load()) {
        // Nothing received is delivered after the stop.
        std::string body;
        while (incMessages.TryPop(body)) {
            incBytes -= body.size();
        }
        return false;
    }
    if (isOverLimitedFlag.exchange(false)) {
        onOverLimitReceived.Invoke();
    }
    // Only what was waiting when the step began, so a flood cannot hold the frame.
    std::size_t count = std::min(incMessages.Size(), MaxMessagesPerStep);
    std::string body;
    for (std::size_t i = 0; i < count && !isStopped.load(); ++i) {
        if (!incMessages.TryPop(body)) {
            break;
        }
        incBytes -= body.size();
        onReceivedData.Invoke(body);
    }
    return true;
}

bool TCPConnection::TcpCore::WaitStep() {
    // A stopped connection has nothing left to watch (its owner may already have dropped it).
    if (isStopped.load() || socketState.load() == State::Connected) {
        return false;
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - connectStartTime;
    if (elapsed.count() < static_cast<double>(timeOut)) {
        return true;
    }
    ProcessError(TimedOutText);
    StopNow();
    return false;
}

// ---- reading thread ----

void TCPConnection::TcpCore::ListenForData() {
    int fd = OpenSocket();
    if (fd < 0) {
        return;
    }
    {
        std::lock_guard lock(socketMutex);
        if (closing || isStopped.load()) {
            // The connect completed after the stop: close it and report nothing.
            close(fd);
            return;
        }
        socket = fd;
    }
    socketReady.notify_all();
    ChangeState(State::None, State::Connected);
    ReadFrames(fd);
}

int TCPConnection::TcpCore::OpenSocket() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    int resolved = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (resolved != 0) {
        if (!isStopped.load()) {
            ended = true;
            ProcessError(std::string("Socket exception: ") + gai_strerror(resolved));
        }
        return -1;
    }
    int lastError = ECONNREFUSED;
    int result = -1;
    for (addrinfo* address = found; address != nullptr && result < 0; address = address->ai_next) {
        int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        SetNonBlocking(fd);
        if (connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
            result = fd;
            break;
        }
        if (errno != EINPROGRESS) {
            lastError = errno;
            close(fd);
            continue;
        }
        pollfd waits[2] = {{fd, POLLOUT, 0}, {wakeRead, POLLIN, 0}};
        while (poll(waits, 2, -1) < 0 && errno == EINTR) {
        }
        if (isStopped.load()) {
            close(fd);
            freeaddrinfo(found);
            return -1;
        }
        int error = 0;
        socklen_t length = sizeof(error);
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error == 0) {
            result = fd;
        } else {
            lastError = error;
            close(fd);
        }
    }
    freeaddrinfo(found);
    if (result < 0) {
        if (!isStopped.load()) {
            ended = true;
            ProcessError(SocketErrorText(lastError));
        }
        return -1;
    }
    int on = 1;
    setsockopt(result, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return result;
}

void TCPConnection::TcpCore::ReadFrames(int fd) {
    framing::FrameReader reader;
    char buffer[64 * 1024];
    pollfd waits[2] = {{fd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    while (!isStopped.load()) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (isStopped.load()) {
            return;
        }
        ssize_t received = recv(fd, buffer, sizeof(buffer), 0);
        if (received < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                continue;
            }
            int error = errno;
            if (!isStopped.load()) {
                ended = true;
                outMessages.Notify();
                ProcessError(SocketErrorText(error));
            }
            return;
        }
        if (received == 0) {
            // Orderly close by the peer.
            if (!isStopped.load()) {
                ended = true;
                outMessages.Notify();
                ChangeState(State::Connected, State::Disconnected);
            }
            return;
        }
        receivedBytes += static_cast<std::size_t>(received);
        bool accepted = reader.Feed(std::string_view(buffer, static_cast<std::size_t>(received)));
        std::string body;
        while (reader.Next(body)) {
            // An empty frame is read and dropped.
            if (!body.empty()) {
                QueueBody(std::move(body));
            }
        }
        if (!accepted || reader.Failed()) {
            if (!isStopped.load()) {
                engine::Log::Error("Stream from " + host + ":" + std::to_string(port) + " refused: " + reader.Error());
                ended = true;
                outMessages.Notify();
                ProcessError(reader.Error());
            }
            return;
        }
    }
}

void TCPConnection::TcpCore::QueueBody(std::string body) {
    double now = CurrentTime();
    std::size_t bytes = (incBytes += body.size());
    std::size_t size = incMessages.Push(std::move(body));
    bool backlog = size > static_cast<std::size_t>(messagesOverLimitCount) &&
                   now - messageLastReceivedTime > messagesOverLimitTime;
    bool overCap = size > MaxQueuedMessages || bytes > MaxQueuedBytes;
    if (backlog || overCap) {
        std::string dropped;
        std::size_t count = 0;
        while (incMessages.TryPop(dropped)) {
            incBytes -= dropped.size();
            ++count;
        }
        isOverLimitedFlag = true;
        if (overCap) {
            engine::Log::Warning("Receive queue of " + host + ":" + std::to_string(port) +
                                 " over its cap: " + std::to_string(count) + " messages discarded");
        }
    }
    messageLastReceivedTime = now;
}

// ---- writing thread ----

void TCPConnection::TcpCore::SendData() {
    int fd = -1;
    {
        std::unique_lock lock(socketMutex);
        socketReady.wait(lock, [this] { return socket >= 0 || WakeRequested(); });
        fd = socket;
    }
    if (fd >= 0) {
        std::string message;
        while (outMessages.WaitPop(message, [this] { return WakeRequested(); })) {
            if (!WriteFrame(fd, message) && !isStopped.load() && !ended.load()) {
                ProcessError(SocketErrorText(errno));
            }
        }
    }
    {
        std::unique_lock lock(socketMutex);
        socketReady.wait(lock, [this] { return isStopped.load(); });
    }
    FinishAfterStop();
}

bool TCPConnection::TcpCore::WriteFrame(int fd, const std::string& frame) {
    std::size_t done = 0;
    while (done < frame.size()) {
        ssize_t sent = send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (sent >= 0) {
            done += static_cast<std::size_t>(sent);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return false;
        }
        // The socket's buffer is full: sleep until it drains, or until the stop's flush bound.
        if (isStopped.load() && !flushDeadline) {
            flushDeadline =
                std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(StopFlushSeconds));
        }
        int timeout = -1;
        if (flushDeadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*flushDeadline -
                                                                              std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                errno = ETIMEDOUT;
                return false;
            }
            timeout = static_cast<int>(left.count());
        }
        pollfd waits[2] = {{fd, POLLOUT, 0}, {wakeRead, POLLIN, 0}};
        // Once stopped the wake pipe stays readable, so only the socket is watched.
        poll(waits, flushDeadline ? 1 : 2, timeout);
    }
    return true;
}

void TCPConnection::TcpCore::FinishAfterStop() {
    int fd = -1;
    {
        std::lock_guard lock(socketMutex);
        closing = true;
        fd = socket;
    }
    if (fd >= 0 && !ended.load()) {
        // Write what was queued before the stop, within the flush bound.
        std::string message;
        while (outMessages.TryPop(message)) {
            if (!WriteFrame(fd, message)) {
                break;
            }
        }
    }
    outMessages.Clear();
    if (fd >= 0) {
        // A socket stored but not yet reported Connected still ends as Disconnected.
        if (!ChangeState(State::Connected, State::Disconnected)) {
            ChangeState(State::None, State::Disconnected);
        }
        // The peer sees the close now and the blocked reader wakes; the descriptor itself is
        // released with the core, after both threads are done with it.
        shutdown(fd, SHUT_RDWR);
    }
    onStateChanged.Clear();
    onReceivedData.Clear();
}

} // namespace network
