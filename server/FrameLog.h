#pragma once

#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

// Writes every frame in and out, one line each:
//   <seconds since start> <connection> <in|out> <frame bytes in hex, length prefix included>
class FrameLog {
public:
    using Clock = std::function<double()>;

    FrameLog() = default;
    // Opens (truncates) the file; false when it cannot be written.
    bool Open(const std::string& path, Clock clock);
    bool IsOpen() const { return file_.is_open(); }

    // Logs `body` as the frame that carries it; a body too large to be framed is not a frame and
    // writes no line.
    void Write(std::string_view connection, bool inbound, std::string_view body);

private:
    std::mutex mutex_;
    std::ofstream file_;
    Clock clock_;
};

} // namespace server
