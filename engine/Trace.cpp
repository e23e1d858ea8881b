/*
 * Writes events as JSON lines to one file that the whole process shares through State(). Write
 * goes straight to the file, while log lines from threads other than the one that called Open wait
 * in a queue until Flush. Open also hooks a sink into Log, so log output lands among the events.
 * The mutex is not recursive: the Locked helpers expect it held, and Write and Flush take it
 * themselves.
 */
#include "engine/Trace.h"

#include "engine/Log.h"
#include "engine/RegularFile.h"
#include "engine/Time.h"

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

struct TraceState {
    std::mutex mutex;
    int file = -1;
    std::thread::id mainThread;
    int sink = 0;
    std::vector<nlohmann::json> queued;
};

TraceState& State() {
    static TraceState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Info:
        break;
    }
    return "info";
}

void WriteLocked(TraceState& s, const nlohmann::json& line) {
    // Invalid UTF-8 is replaced, since dump would otherwise throw on it; the indent of -1 keeps
    // each event on one line.
    RegularFile::WriteAll(s.file, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
}

void CloseLocked(TraceState& s) {
    if (s.file >= 0) {
        ::close(s.file);
        s.file = -1;
    }
}

nlohmann::json Line(std::string_view event, const nlohmann::json& fields) {
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = Time::FrameCount();
    line["time"] = Time::RealtimeSinceStartup();
    line["event"] = event;
    // Copied last, so a field named "time" overrides the built-in value; anything but an object is
    // ignored.
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            line[it.key()] = it.value();
        }
    }
    return line;
}

} // namespace

void Trace::Open(const std::filesystem::path& path) {
    TraceState& s = State();
    {
        // Released before Write below, which locks the same mutex.
        std::lock_guard lock(s.mutex);
        CloseLocked(s);
        std::string error;
        // Not only regular files (a pipe may take the trace), but never waiting for a reader.
        s.file = RegularFile::OpenForWriting(path, false, false, error);
        if (s.file < 0) {
            throw std::runtime_error("cannot write trace file " + path.string() + ": " + error);
        }
        s.mainThread = std::this_thread::get_id();
    }
    // Where "time" 0 lies on the machine's steady clock, so that the traces of two processes
    // can be laid on one clock.
    const double steady = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // With a steady clock of 500 and a real time of 2 the origin is 498, so an event at time 3.5
    // lies at 501.5.
    Write("trace_opened", {{"steady_origin", steady - Time::RealtimeSinceStartup()}});
    if (s.sink == 0) {
        s.sink = Log::AddSink([](LogLevel level, std::string_view text) {
            TraceState& st = State();
            nlohmann::json fields = {{"level", LevelName(level)}, {"text", std::string(text)}};
            if (std::this_thread::get_id() == st.mainThread) {
                Write("log", fields);
            } else {
                std::lock_guard lock(st.mutex);
                // Frame and time are taken now, not at the flush, so this line may follow later
                // ones in the file.
                nlohmann::json line = Line("log", fields);
                line["thread"] = "background";
                st.queued.push_back(std::move(line));
            }
        });
    }
}

void Trace::Close() {
    TraceState& s = State();
    // The sink goes before the flush, and the flush before the file is closed, or queued lines
    // would be lost.
    if (s.sink != 0) {
        Log::RemoveSink(s.sink);
        s.sink = 0;
    }
    Flush();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
}

bool Trace::IsOpen() {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    return s.file >= 0;
}

void Trace::Write(std::string_view event, const nlohmann::json& fields) {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file >= 0) {
        nlohmann::json line = Line(event, fields);
        // The game's own clock, which the rules run on (the main thread's; background lines lack it).
        line["game_time"] = Time::TimeSinceStart();
        WriteLocked(s, line);
    }
}

void Trace::Flush() {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    for (const auto& line : s.queued) {
        if (s.file >= 0) {
            WriteLocked(s, line);
        }
    }
    // Cleared even with no file open: those lines are dropped.
    s.queued.clear();
}

} // namespace engine
