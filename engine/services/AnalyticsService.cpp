/*
 * Turns each logged event into one JSON line appended to a file in the data folder. Both LogEvent
 * forms go through Send, which does nothing until Initialize has run. The file write comes first;
 * the trace entry and the optional log line follow only when it succeeds. Settings live in one
 * static State.
 */
#include "engine/services/AnalyticsService.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/RegularFile.h"
#include "engine/Trace.h"

#include <string>

namespace engine {

namespace {

struct State {
    bool logging = false;
    bool initialized = false;
    std::string key;
};

State& Current() {
    static State state;
    return state;
}

void Send(std::string_view name, const nlohmann::ordered_json* properties) {
    State& state = Current();
    if (!state.initialized) {
        return;
    }
    // The ordered type keeps "event" before "properties"; without properties the line is just
    // {"event":"start"}.
    nlohmann::ordered_json line;
    line["event"] = name;
    if (properties != nullptr) {
        line["properties"] = *properties;
    }
    // Only a regular file, opened without waiting: a FIFO in its place must not stop the game.
    std::string error;
    if (!RegularFile::Write(AnalyticsService::FilePath(), line.dump() + "\n", true, error)) {
        Log::Error("Analytics event " + std::string(name) + " not sent: cannot append to " +
                   AnalyticsService::FilePath().string() + " (" + error + ")");
        return;
    }
    nlohmann::json traced = {{"name", name}};
    if (properties != nullptr) {
        // The trace uses the plain json type, so the properties are converted through text, and
        // their keys end up sorted there rather than in the order given.
        traced["properties"] = nlohmann::json::parse(properties->dump());
    }
    Trace::Write("analytics", traced);
    if (state.logging) {
        Log::Info("Analytics event sent: " + std::string(name));
    }
}

} // namespace

void AnalyticsService::SetLogging(bool enabled) { Current().logging = enabled; }

void AnalyticsService::Initialize(const std::string& projectKey) {
    Current().key = projectKey;
    Current().initialized = true;
}

bool AnalyticsService::IsInitialized() { return Current().initialized; }

void AnalyticsService::LogEvent(std::string_view name) { Send(name, nullptr); }

void AnalyticsService::LogEvent(std::string_view name, const nlohmann::ordered_json& properties) {
    Send(name, &properties);
}

std::filesystem::path AnalyticsService::FilePath() { return Application::PersistentDataPath() / FileName; }

// Clears the key too, but leaves lines already in the file.
void AnalyticsService::ResetForTests() { Current() = State(); }

} // namespace engine
