#include "server/Session.h"

#include <array>

#include "server/FrameLog.h"

namespace server {

Session::Session(asio::ip::tcp::socket socket_, std::string label_, FrameLog* log_, Print print_)
    : socket(std::move(socket_)), label(std::move(label_)), log(log_), print(std::move(print_))
{
    asio::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Reads happen once the socket is readable and must never wait there.
    socket.non_blocking(true, ignored);
}

void Session::Start(FrameHandler onFrame_, CloseHandler onClose_)
{
    onFrame = std::move(onFrame_);
    onClose = std::move(onClose_);
    ReadSome();
}

void Session::ReadSome()
{
    // Waits for bytes, then reads what is there into a buffer on the stack: an idle or stalled
    // session holds no read buffer, only the bytes its reader was fed.
    auto self = shared_from_this();
    socket.async_wait(asio::socket_base::wait_read, [self](const asio::error_code& error) {
        if (error || !self->open) {
            self->Close();
            return;
        }
        std::array<char, ReadChunk> chunk;
        asio::error_code code;
        std::size_t got = self->socket.read_some(asio::buffer(chunk), code);
        if (code == asio::error::would_block) {
            self->ReadSome();
            return;
        }
        if (code) {
            self->Close();
            return;
        }
        // Sixteen length bits cannot announce more than MaxFrameBody, so the reader refuses nothing.
        if (!self->reader.Feed(std::string_view(chunk.data(), got))) {
            self->print(self->label + ": " + self->reader.Error() + ", connection closed");
            self->Close();
            return;
        }
        if (self->TakeFrames()) {
            self->ReadSome();
        }
    });
}

bool Session::TakeFrames()
{
    std::string frame;
    while (open && reader.Next(frame)) {
        if (log != nullptr) {
            log->Write(label, true, frame);
        }
        // A frame of length 0 carries nothing: it is read and dropped.
        if (!frame.empty() && onFrame) {
            onFrame(*this, std::move(frame));
        }
        frame.clear();
    }
    return open;
}

void Session::Send(const std::string& frameBody)
{
    if (!open) {
        return;
    }
    if (frameBody.size() > MaxFrameBody) {
        print(label + ": outgoing message of " + std::to_string(frameBody.size()) + " bytes exceeds the largest frame ("
              + std::to_string(MaxFrameBody) + "), not sent");
        return;
    }
    if (log != nullptr) {
        log->Write(label, false, frameBody);
    }
    std::string framed;
    framed.reserve(frameBody.size() + framing::HeaderSize);
    framing::AppendFrame(framed, frameBody);
    pendingBytes += framed.size();
    writes.push_back(std::move(framed));
    if (pendingBytes > MaxPendingWriteBytes) {
        print(label + ": client does not read, connection closed");
        Close();
        return;
    }
    if (!writing) {
        WriteNext();
    }
}

void Session::WriteNext()
{
    if (writes.empty() || !open) {
        writing = false;
        return;
    }
    writing = true;
    auto self = shared_from_this();
    asio::async_write(socket, asio::buffer(writes.front()), [self](const asio::error_code& error, std::size_t) {
        // Close() may have run while the write was in flight and emptied the queue.
        if (error || !self->open) {
            self->Close();
            return;
        }
        self->pendingBytes -= self->writes.front().size();
        self->writes.pop_front();
        self->WriteNext();
    });
}

void Session::Close()
{
    if (!open) {
        return;
    }
    open = false;
    asio::error_code ignored;
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    writes.clear();
    pendingBytes = 0;
    CloseHandler handler = std::move(onClose);
    onClose = nullptr;
    onFrame = nullptr;
    if (handler) {
        handler(*this);
    }
}

} // namespace server
