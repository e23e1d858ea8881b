#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Thread-safe line log: every line goes to stderr, the log file (when set) and the sinks.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Writes one plain line at the given level.
    static void Write(LogLevel level, std::string_view line);
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }

    // Appends every later line to the file (created if missing; a regular file only, so that a
    // FIFO in its place cannot hang the game); an empty path closes it. A file that cannot be
    // opened is logged and false is returned: lines then go to stderr and the sinks only.
    static bool SetFile(const std::filesystem::path& path);
    // Turns the copy to stderr on or off (tests keep it quiet).
    static void SetEchoToStderr(bool echo);
    // Adds a listener of every line; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

} // namespace engine
