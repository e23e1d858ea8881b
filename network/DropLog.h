#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace network {

// Log lines for records dropped one by one, which a peer can send by the thousand: the first drop
// of a kind from a sender is written at once, later ones are counted and written as one line per
// second ("... 42 more in the last second") while they go on. Main thread only.
class DropLog {
public:
    // `prefix` starts every line, e.g. "Room link dropped".
    explicit DropLog(std::string prefix, engine::LogLevel level = engine::LogLevel::Warning);

    // One dropped record of `kind` (a fixed text) from `sender` (a room user id; -1: unknown).
    void Report(const char* kind, std::int32_t sender);
    // Writes the counts of every second that has passed; also done by Report.
    void Flush();
    // Forgets every kind and sender (a new room); pending counts are written first.
    void Clear();

    // Lines written so far (diagnostics, tests).
    std::size_t LinesWritten() const { return written; }

private:
    struct Entry {
        const char* kind;
        std::int32_t sender;
        double windowStart;
        std::uint64_t pending;
    };

    void Write(const Entry& entry, std::uint64_t count);
    static double Now();

    std::string prefix;
    engine::LogLevel level;
    std::vector<Entry> entries;
    std::size_t written = 0;
    double lastFlush = -1.0;
};

} // namespace network
