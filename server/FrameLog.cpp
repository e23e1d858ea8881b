#include "server/FrameLog.h"

#include <cstdio>

#include "network/Framing.h"

namespace server {

bool FrameLog::Open(const std::string& path, Clock clock_)
{
    std::lock_guard lock(mutex);
    clock = std::move(clock_);
    file.open(path, std::ios::out | std::ios::trunc);
    return file.is_open();
}

void FrameLog::Write(std::string_view connection, bool inbound, std::string_view body)
{
    std::lock_guard lock(mutex);
    if (!file.is_open()) {
        return;
    }
    std::string frame;
    frame.reserve(body.size() + framing::HeaderSize);
    if (!framing::AppendFrame(frame, body)) {
        return;
    }
    char time[32];
    std::snprintf(time, sizeof(time), "%.6f", clock ? clock() : 0.0);
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(frame.size() * 3);
    for (char c : frame) {
        auto byte = static_cast<unsigned char>(c);
        hex.push_back(' ');
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0F]);
    }
    file << time << ' ' << connection << (inbound ? " in" : " out") << hex << '\n';
    file.flush();
}

} // namespace server
