#include "server/Session.h"

#include <array>

#include "server/FrameLog.h"

namespace server {

Session::Session(asio::ip::tcp::socket socket, std::string label, FrameLog* log, Print print)
    : socket_(std::move(socket)), label_(std::move(label)), log_(log), print_(std::move(print)) {
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Reads happen once the socket is readable and must never wait there.
    socket_.non_blocking(true, ignored);
}

void Session::Start(FrameHandler onFrame, CloseHandler onClose) {
    onFrame_ = std::move(onFrame);
    onClose_ = std::move(onClose);
    ReadSome();
}

void Session::ReadSome() {
    // Waits for bytes, then reads what is there into a buffer on the stack: an idle or stalled
    // session holds no read buffer, only the bytes its reader was fed.
    auto self = shared_from_this();
    socket_.async_wait(asio::socket_base::wait_read, [self](const asio::error_code& error) {
        if (error || !self->open_) {
            self->Close();
            return;
        }
        std::array<char, ReadChunk> chunk;
        asio::error_code code;
        std::size_t got = self->socket_.read_some(asio::buffer(chunk), code);
        if (code == asio::error::would_block) {
            self->ReadSome();
            return;
        }
        if (code) {
            self->Close();
            return;
        }
        // Sixteen length bits cannot announce more than MaxFrameBody, so the reader refuses nothing.
        if (!self->reader_.Feed(std::string_view(chunk.data(), got))) {
            self->print_(self->label_ + ": " + self->reader_.Error() + ", connection closed");
            self->Close();
            return;
        }
        if (self->TakeFrames()) {
            self->ReadSome();
        }
    });
}

bool Session::TakeFrames() {
    std::string frame;
    while (open_ && reader_.Next(frame)) {
        if (log_ != nullptr) {
            log_->Write(label_, true, frame);
        }
        // A frame of length 0 carries nothing: it is read and dropped.
        if (!frame.empty() && onFrame_) {
            onFrame_(*this, std::move(frame));
        }
        frame.clear();
    }
    return open_;
}

void Session::Send(const std::string& frameBody) {
    if (!open_) {
        return;
    }
    if (frameBody.size() > MaxFrameBody) {
        print_(label_ + ": outgoing message of " + std::to_string(frameBody.size()) +
               " bytes exceeds the largest frame (" + std::to_string(MaxFrameBody) + "), not sent");
        return;
    }
    if (log_ != nullptr) {
        log_->Write(label_, false, frameBody);
    }
    std::string framed;
    framed.reserve(frameBody.size() + framing::HeaderSize);
    framing::AppendFrame(framed, frameBody);
    pendingBytes_ += framed.size();
    writes_.push_back(std::move(framed));
    if (pendingBytes_ > MaxPendingWriteBytes) {
        print_(label_ + ": client does not read, connection closed");
        Close();
        return;
    }
    if (!writing_) {
        WriteNext();
    }
}

void Session::WriteNext() {
    if (writes_.empty() || !open_) {
        writing_ = false;
        return;
    }
    writing_ = true;
    auto self = shared_from_this();
    asio::async_write(socket_, asio::buffer(writes_.front()), [self](const asio::error_code& error, std::size_t) {
        // Close() may have run while the write was in flight and emptied the queue.
        if (error || !self->open_) {
            self->Close();
            return;
        }
        self->pendingBytes_ -= self->writes_.front().size();
        self->writes_.pop_front();
        self->WriteNext();
    });
}

void Session::Close() {
    if (!open_) {
        return;
    }
    open_ = false;
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    writes_.clear();
    pendingBytes_ = 0;
    CloseHandler handler = std::move(onClose_);
    onClose_ = nullptr;
    onFrame_ = nullptr;
    if (handler) {
        handler(*this);
    }
}

} // namespace server
