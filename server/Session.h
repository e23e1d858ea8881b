#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <asio.hpp>

#include "protocol/Framing.h"

namespace server {

class FrameLog;

// One client connection of the server: cuts the stream into frames with framing::FrameReader and
// writes framed bodies in order. Everything runs on the server's io_context thread.
class Session : public std::enable_shared_from_this<Session> {
public:
    // The largest frame body either way: what the 16-bit length can announce, and what clients send.
    static constexpr std::size_t MaxFrameBody = framing::MaxFrameSize;
    // A client that stops reading is dropped once this much waits to be written to it.
    static constexpr std::size_t MaxPendingWriteBytes = 8 * 1024 * 1024;
    // The most one read takes from the socket.
    static constexpr std::size_t ReadChunk = 16 * 1024;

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

    const std::string& Label() const { return label_; }
    bool IsOpen() const { return open_; }

    // Room user id (0 on the lobby).
    int UserId = 0;

private:
    void ReadSome();
    // Hands on every whole frame fed so far; false once the session closed.
    bool TakeFrames();
    void WriteNext();

    asio::ip::tcp::socket socket_;
    std::string label_;
    FrameLog* log_;
    Print print_;
    FrameHandler onFrame_;
    CloseHandler onClose_;
    // The reader grows only with bytes that arrived, so a header alone reserves nothing.
    framing::FrameReader reader_;
    std::deque<std::string> writes_;
    std::size_t pendingBytes_ = 0;
    bool writing_ = false;
    bool open_ = true;
};

} // namespace server
