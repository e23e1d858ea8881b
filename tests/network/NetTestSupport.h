/*
 * Test helpers for talking to a network client over real loopback TCP, plus hex conversion for
 * writing expected bytes. A test opens a RawListener, points the client under test at Port(), and
 * takes the client's connection as a RawSocket from Accept. It then exchanges length-framed bodies
 * through WriteFrame and ReadFrame, which rely on the framing code for the header. Both socket
 * classes own one descriptor and close it on destruction. Waits are bounded by the real steady
 * clock, so a test that replaces the engine's time source does not stretch or shorten them.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/Time.h"
#include "protocol/Framing.h"

namespace nettest {

// "0a 04 08 05" -> bytes.
inline std::string Hex(std::string_view text) {
    std::string out;
    // Holds the first digit of a pair, or -1 when none is waiting. For "0a", high becomes 0, then
    // the value 10 completes the byte 0 * 16 + 10 = 0x0A. Characters that are not hex digits are
    // skipped, so spacing does not matter; a last digit without a partner adds no byte.
    int high = -1;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            continue;
        }
        int value = std::isdigit(static_cast<unsigned char>(c)) != 0
                        ? c - '0'
                        : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (high < 0) {
            high = value;
        } else {
            out.push_back(static_cast<char>(high * 16 + value));
            high = -1;
        }
    }
    return out;
}

inline std::string ToHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        // The unsigned conversion keeps the shift below in range: 0xC8 gives the indexes 12 and 8,
        // while a signed char would give a negative one.
        auto b = static_cast<unsigned char>(c);
        if (!out.empty()) {
            out.push_back(' ');
        }
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

// One frame of `body`, header included.
inline std::string Framed(std::string_view body) {
    std::string frame;
    framing::AppendFrame(frame, body);
    return frame;
}

// Waits (sleeping, not spinning) until the condition holds or a generous real-time bound passes.
inline bool Eventually(const std::function<bool()>& condition, const std::function<void()>& each = {}) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // Runs before the condition is tested, so it happens at least once even when the condition
        // already holds.
        if (each) {
            each();
        }
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look after the deadline, for a condition that became true during the final sleep.
    return condition();
}

// A raw TCP socket on 127.0.0.1 used as the peer of a client under test.
class RawSocket {
public:
    RawSocket() = default;
    explicit RawSocket(int fd) : fd_(fd) {}
    // The source is left at -1 so that its destructor does not close the descriptor that now
    // belongs here.
    RawSocket(RawSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    RawSocket& operator=(RawSocket&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;
    ~RawSocket() { Close(); }

    // Starts a connect without waiting for it (fills a listener's backlog).
    static RawSocket StartConnect(int port) {
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // With SOCK_NONBLOCK the call returns while the handshake may still be running, so its
        // result says nothing about success.
        [[maybe_unused]] int started = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        return RawSocket(s);
    }

    static RawSocket ConnectTo(int port) {
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(s);
            return RawSocket();
        }
        int on = 1;
        // Sends small frames at once instead of letting Nagle's algorithm hold them back to merge
        // them with later ones.
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        return RawSocket(s);
    }

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            // Makes a second Close, or the destructor after Close, do nothing. A stale number
            // could by then belong to another socket.
            fd_ = -1;
        }
    }

    // Closes with a reset instead of an orderly close.
    void Reset() {
        // Linger switched on with a time of zero makes close() drop unsent data and send a reset.
        linger option{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &option, sizeof(option));
        Close();
    }

    // The peer reads end of stream after the bytes already sent, while this side can still read
    // its answers.
    void ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }

    bool Write(std::string_view bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
            // to a closed peer into an error return; otherwise SIGPIPE would end the test process.
            ssize_t sent = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(sent);
        }
        return true;
    }

    bool WriteFrame(std::string_view body) { return Write(Framed(body)); }

    // Reads exactly n bytes; returns fewer on end of stream, error or the time bound.
    std::string Read(std::size_t n, int timeoutMs = 10000) {
        std::string out;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < n) {
            // Recomputed on each turn, so many small reads share one time bound.
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            pollfd wait{fd_, POLLIN, 0};
            if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            char buffer[65536];
            // Asking for no more than is missing leaves the following bytes in the socket for the
            // next read.
            std::size_t want = std::min(sizeof(buffer), n - out.size());
            ssize_t got = ::recv(fd_, buffer, want, 0);
            if (got <= 0) {
                break;
            }
            out.append(buffer, static_cast<std::size_t>(got));
        }
        return out;
    }

    // Reads one whole frame and nothing past it; false on end of stream, error or the time bound.
    bool ReadFrame(std::string& body, int timeoutMs = 10000) {
        framing::FrameReader reader;
        while (reader.Wanted() > 0) {
            std::string part = Read(reader.Wanted(), timeoutMs);
            if (part.empty()) {
                return false;
            }
            reader.Feed(part);
        }
        return reader.Next(body);
    }

    // True when the peer closed the stream (end of stream or reset) within the bound.
    bool ReadsEnd(int timeoutMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd wait{fd_, POLLIN, 0};
            // Polls in slices of 100 ms so that the deadline is looked at again. Data that arrives
            // first is read and thrown away, because the end of the stream only shows after it.
            if (poll(&wait, 1, 100) <= 0) {
                continue;
            }
            char buffer[4096];
            ssize_t got = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                return true;
            }
        }
        return false;
    }

private:
    int fd_ = -1;
};

// A listening socket on 127.0.0.1 with a free port.
class RawListener {
public:
    explicit RawListener(int backlog = 16) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port 0 lets the kernel choose a free port; getsockname below reads back which one it
        // chose.
        address.sin_port = 0;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // NOLINTNEXTLINE(bugprone-unused-return-value): listen() binds an unbound socket to a free port anyway
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(fd_, backlog);
        socklen_t length = sizeof(address);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~RawListener() { Close(); }
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;

    int Port() const { return port_; }

    RawSocket Accept(int timeoutMs = 10000) {
        pollfd wait{fd_, POLLIN, 0};
        // On a timeout or a failed accept the caller gets a socket whose IsOpen() is false. A
        // client's connect can complete before this call, since the kernel finishes handshakes in
        // the backlog.
        if (poll(&wait, 1, timeoutMs) <= 0) {
            return RawSocket();
        }
        int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            int on = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        }
        return RawSocket(client);
    }

    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens.
inline int ClosedPort() {
    // The listener is closed on return, after its port has been read, so a connect to that number
    // is refused.
    RawListener listener;
    return listener.Port();
}

} // namespace nettest
