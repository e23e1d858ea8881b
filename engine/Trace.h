#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string_view>

namespace engine {

// Observable events as JSON lines: {"frame":N,"time":REAL,"game_time":GAME,"event":NAME, ...fields}
// (real seconds since start, and the scaled game time the rules run on; a background thread's
// log line has no game time).
// Main thread; log lines from other threads are queued and written by the main thread.
class Trace {
public:
    // Starts writing to the file (truncated); throws std::runtime_error when it cannot be opened.
    static void Open(const std::filesystem::path& path);
    static void Close();
    static bool IsOpen();
    // Writes one event; the fields object may be empty.
    static void Write(std::string_view event, const nlohmann::json& fields = nlohmann::json::object());
    // Writes log lines that other threads queued (called once per frame).
    static void Flush();
};

} // namespace engine
