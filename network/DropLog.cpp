/*
 * Turns floods of dropped records into a few log lines. Report finds or creates one entry per kind
 * and sender, Flush sends out counts that no later drop pushes out, and Clear empties the table;
 * they share the entries, and each line goes through Write.
 */
#include "network/DropLog.h"

#include <cstring>
#include <utility>

#include "engine/Time.h"

namespace network {

namespace {

constexpr double Window = 1.0;

} // namespace

DropLog::DropLog(std::string linePrefix, engine::LogLevel lineLevel)
    : prefix(std::move(linePrefix)), level(lineLevel) {}

double DropLog::Now() { return engine::Time::RealtimeSinceStartup(); }

void DropLog::Report(const char* kind, std::int32_t sender) {
    const double now = Now();
    for (Entry& entry : entries) {
        // Kinds match by text, but the entry keeps the caller's pointer, so the text must outlive
        // it.
        if (entry.sender != sender || std::strcmp(entry.kind, kind) != 0) {
            continue;
        }
        if (now - entry.windowStart >= Window) {
            // A quiet second (or more) since the window opened: its count goes out, this drop
            // opens the next one.
            if (entry.pending > 0) {
                Write(entry, entry.pending);
            }
            entry.pending = 0;
            entry.windowStart = now;
        }
        ++entry.pending;
        return;
    }
    // Pending starts at 0 because this drop gets its own line now.
    entries.push_back({kind, sender, now, 0});
    Write(entries.back(), 0);
}

void DropLog::Flush() {
    // Scans are at least a quarter window apart; a negative lastFlush means none has run.
    const double now = Now();
    // Cheap when called every frame: the entries are looked at once per window at most.
    if (lastFlush >= 0.0 && now - lastFlush < Window * 0.25) {
        return;
    }
    lastFlush = now;
    for (Entry& entry : entries) {
        if (entry.pending > 0 && now - entry.windowStart >= Window) {
            Write(entry, entry.pending);
            entry.pending = 0;
            entry.windowStart = now;
        }
    }
}

void DropLog::Clear() {
    for (const Entry& entry : entries) {
        if (entry.pending > 0) {
            Write(entry, entry.pending);
        }
    }
    entries.clear();
}

void DropLog::Write(const Entry& entry, std::uint64_t count) {
    std::string line = prefix + " ";
    if (count > 0) {
        line += std::to_string(count) + " more of ";
    }
    line += entry.kind;
    if (entry.sender >= 0) {
        line += " from user " + std::to_string(entry.sender);
    }
    if (count > 0) {
        line += " in the last second";
    }
    engine::Log::Write(level, line);
    ++written;
}

} // namespace network
