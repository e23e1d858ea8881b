#include "server/FrameLog.h"

#include <cstdio>

#include "protocol/Framing.h"

namespace server {

bool FrameLog::Open(const std::string& path, Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
    file_.open(path, std::ios::out | std::ios::trunc);
    return file_.is_open();
}

void FrameLog::Write(std::string_view connection, bool inbound, std::string_view body) {
    std::lock_guard lock(mutex_);
    if (!file_.is_open()) {
        return;
    }
    std::string frame;
    frame.reserve(body.size() + framing::HeaderSize);
    if (!framing::AppendFrame(frame, body)) {
        return;
    }
    char time[32];
    std::snprintf(time, sizeof(time), "%.6f", clock_ ? clock_() : 0.0);
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(frame.size() * 3);
    for (char c : frame) {
        // Going through unsigned char makes a byte such as 0xF0 shift to index 15, not to a
        // negative one.
        auto byte = static_cast<unsigned char>(c);
        hex.push_back(' ');
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0F]);
    }
    file_ << time << ' ' << connection << (inbound ? " in" : " out") << hex << '\n';
    file_.flush();
}

} // namespace server
