#include "server/Session.h"

#include <algorithm>

#include "server/FrameLog.h"

namespace server {

Session::Session(asio::ip::tcp::socket socket_, std::string label_, FrameLog* log_, Print print_)
    : socket(std::move(socket_)), label(std::move(label_)), log(log_), print(std::move(print_))
{
    asio::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
}

void Session::Start(FrameHandler onFrame_, CloseHandler onClose_)
{
    onFrame = std::move(onFrame_);
    onClose = std::move(onClose_);
    ReadHeader();
}

void Session::ReadHeader()
{
    auto self = shared_from_this();
    asio::async_read(socket, asio::buffer(header, 2), [self](const asio::error_code& error, std::size_t) {
        if (error || !self->open) {
            self->Close();
            return;
        }
        // Two length bytes cannot announce more than MaxFrameBody.
        std::size_t length = (static_cast<std::size_t>(self->header[0]) << 8) | self->header[1];
        self->ReadBody(length);
    });
}

void Session::ReadBody(std::size_t length)
{
    body.clear();
    if (length == 0) {
        // A frame of length 0 carries nothing: it is read and dropped.
        if (log != nullptr) {
            log->Write(label, true, body);
        }
        ReadHeader();
        return;
    }
    bodyLength = length;
    ReadBodyPart();
}

void Session::ReadBodyPart()
{
    // The body grows by what has arrived, so a header alone reserves nothing.
    auto self = shared_from_this();
    socket.async_wait(asio::socket_base::wait_read, [self](const asio::error_code& error) {
        if (error || !self->open) {
            self->Close();
            return;
        }
        asio::error_code code;
        std::size_t ready = self->socket.available(code);
        std::size_t had = self->body.size();
        std::size_t want = std::min(std::max<std::size_t>(ready, 1), self->bodyLength - had);
        self->body.resize(had + want);
        std::size_t got = self->socket.read_some(asio::buffer(self->body.data() + had, want), code);
        self->body.resize(had + got);
        if (code) {
            self->Close();
            return;
        }
        if (self->body.size() < self->bodyLength) {
            self->ReadBodyPart();
            return;
        }
        if (self->log != nullptr) {
            self->log->Write(self->label, true, self->body);
        }
        std::string frame = std::move(self->body);
        self->body.clear();
        if (self->onFrame) {
            self->onFrame(*self, std::move(frame));
        }
        if (self->open) {
            self->ReadHeader();
        }
    });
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
    framed.reserve(frameBody.size() + 2);
    framed.push_back(static_cast<char>((frameBody.size() >> 8) & 0xFF));
    framed.push_back(static_cast<char>(frameBody.size() & 0xFF));
    framed.append(frameBody);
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
