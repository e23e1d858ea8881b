#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Stand-in of an analytics event service: every event is appended as one JSON line
// ({"event": name, "properties": {...}}) to "analytics.jsonl" in the data folder. Events logged
// before Initialize are dropped. The project key is kept in memory only: never written to a log,
// the file or the trace. Main thread.
class AnalyticsService {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    // Its own logging: each event sent is also a log line (name only).
    static void SetLogging(bool enabled);
    static void Initialize(const std::string& projectKey);
    static bool IsInitialized();
    static void LogEvent(std::string_view name);
    // Properties in the order given (an object).
    static void LogEvent(std::string_view name, const nlohmann::ordered_json& properties);

    static std::filesystem::path FilePath();
    // Back to uninitialised, logging off (tests).
    static void ResetForTests();
};

} // namespace engine
