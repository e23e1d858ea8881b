/*
 * Sends each log line to stderr, an optional file and a list of listeners. One process-wide state,
 * guarded by one mutex, holds the settings; Write does its own output under that lock, then calls
 * a copy of the sinks on the caller's thread after letting go of it.
 */
#include "engine/Log.h"

#include "engine/RegularFile.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    int file = -1;
    bool echo = true;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    case LogLevel::Info:
        break;
    }
    return "";
}

} // namespace

void Log::Write(LogLevel level, std::string_view line) {
    LogState& state = State();
    std::vector<std::pair<int, Sink>> sinks;
    {
        std::lock_guard lock(state.mutex);
        if (state.echo) {
            // The length is passed because a string_view need not end in a null character.
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
        }
        if (state.file >= 0) {
            RegularFile::WriteAll(state.file, std::string(Prefix(level)) + std::string(line) + '\n');
        }
        sinks = state.sinks;
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (auto& [id, sink] : sinks) {
        // Working from the copy, a sink removed during this loop still gets the current line. A
        // line logged by a sink goes to the sinks again, itself included, so a sink must not log
        // unconditionally.
        sink(level, line);
    }
}

bool Log::SetFile(const std::filesystem::path& path) {
    LogState& state = State();
    std::string error;
    {
        std::lock_guard lock(state.mutex);
        if (state.file >= 0) {
            ::close(state.file);
            state.file = -1;
        }
        if (path.empty()) {
            return true;
        }
        state.file = RegularFile::OpenForWriting(path, true, true, error);
        if (state.file >= 0) {
            return true;
        }
    }
    // Called after the scope above has released the mutex: Write locks the same one, which is not
    // recursive.
    Warning("Log file " + path.string() + " cannot be opened (" + error + "); lines go to stderr only");
    return false;
}

void Log::SetEchoToStderr(bool echo) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Ids count up from 1 and are not reused after a removal.
    int id = state.nextSinkId++;
    state.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.sinks, [id](const auto& entry) { return entry.first == id; });
}

} // namespace engine
