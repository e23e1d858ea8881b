#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <asio.hpp>

namespace server {

class FrameLog;

// One client connection of the server: cuts the stream into frames (16-bit big-endian length and
// body) and writes framed bodies in order. Everything runs on the server's io_context thread.
class Session : public std::enable_shared_from_this<Session> {
public:
    // The largest frame body either way: what the 16-bit length can announce, and what clients send.
    static constexpr std::size_t MaxFrameBody = 0xFFFF;
    // A client that stops reading is dropped once this much waits to be written to it.
    static constexpr std::size_t MaxPendingWriteBytes = 8 * 1024 * 1024;

    using FrameHandler = std::function<void(Session&, std::string body)>;
    using CloseHandler = std::function<void(Session&)>;
    using Print = std::function<void(const std::string&)>;

    // `print` takes the session's log lines (refusals, dropped clients).
    Session(asio::ip::tcp::socket socket, std::string label, FrameLog* log, Print print);

    // Starts reading; handlers run on the io_context thread.
    void Start(FrameHandler onFrame, CloseHandler onClose);
    // Queues one body to be framed and written.
    void Send(const std::string& body);
    // The one way a session ends, whoever calls it and however often: closes the socket, drops the
    // queued writes and runs the close handler once. Every completion handler checks IsOpen first.
    void Close();

    const std::string& Label() const { return label; }
    bool IsOpen() const { return open; }

    // Room user id (0 on the lobby).
    int UserId = 0;

private:
    void ReadHeader();
    void ReadBody(std::size_t length);
    void ReadBodyPart();
    void WriteNext();

    asio::ip::tcp::socket socket;
    std::string label;
    FrameLog* log;
    Print print;
    FrameHandler onFrame;
    CloseHandler onClose;
    std::uint8_t header[2] = {0, 0};
    std::string body;
    std::size_t bodyLength = 0;
    std::deque<std::string> writes;
    std::size_t pendingBytes = 0;
    bool writing = false;
    bool open = true;
};

} // namespace server
