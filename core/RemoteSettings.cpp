/*
 * Keeps named integers in two maps and answers look-ups from the flags first, then the file's
 * values, then the caller's default. LoadFile rebuilds only the file map, so values from Set
 * survive a reload and may be set before or after it.
 */
#include "core/RemoteSettings.h"

#include "core/StorageFile.h"
#include "engine/Application.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>
#include <map>

namespace {

struct Values {
    std::map<std::string, int> flags;
    std::map<std::string, int> file;
};

Values& State() {
    static Values values;
    return values;
}

} // namespace

void RemoteSettings::Set(const std::string& name, int value) { State().flags[name] = value; }

bool RemoteSettings::SetFromArgument(const std::string& argument) {
    const auto equals = argument.find('=');
    // The name must not be empty. The first '=' splits, so "A=B=5" leaves "B=5", which then fails
    // as a number.
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    const std::string value = argument.substr(equals + 1);
    int number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The number must use up the whole value: "A=5" sets 5, while "A=5x", "A=", "A=+5" and numbers
    // beyond int are refused.
    if (ec != std::errc() || end != value.data() + value.size() || value.empty()) {
        return false;
    }
    Set(argument.substr(0, equals), number);
    return true;
}

int RemoteSettings::Get(const std::string& name, int defaultValue) {
    const Values& values = State();
    if (auto it = values.flags.find(name); it != values.flags.end()) {
        return it->second;
    }
    if (auto it = values.file.find(name); it != values.file.end()) {
        return it->second;
    }
    return defaultValue;
}

bool RemoteSettings::Has(const std::string& name) {
    return State().flags.count(name) != 0 || State().file.count(name) != 0;
}

void RemoteSettings::LoadFile(const std::filesystem::path& path) {
    // Cleared before any check, so a file that has since vanished or broken also takes its earlier
    // values away.
    State().file.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return;
    }
    std::string error;
    std::optional<std::string> text = StorageFile::ReadAll(path, error);
    if (!text) {
        engine::Log::Warning("Remote settings " + path.filename().string() + " ignored: cannot be read (" + error +
                             ")");
        return;
    }
    // With exceptions off, malformed JSON comes back as a discarded value, which the is_object
    // test rejects.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        engine::Log::Warning("Remote settings " + path.filename().string() + " ignored: not a JSON object");
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Read as 64 bits so that the range test precedes the narrowing: 3000000000 is skipped
        // with the warning below, as are 2.0 and "2", and the other entries still load.
        if (it->is_number_integer() && it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
            it->get<std::int64_t>() <= std::numeric_limits<int>::max()) {
            State().file[it.key()] = static_cast<int>(it->get<std::int64_t>());
        } else {
            engine::Log::Warning("Remote setting " + it.key() + " ignored: not an integer");
        }
    }
}

void RemoteSettings::LoadDefaultFile() { LoadFile(engine::Application::PersistentDataPath() / FileName); }

void RemoteSettings::Clear() {
    State().flags.clear();
    State().file.clear();
}
