#include "engine/InputScript.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

std::map<std::string, InputScript::Command>& Commands() {
    static std::map<std::string, InputScript::Command> commands;
    return commands;
}

float ToFloat(const std::string& text, int line) {
    try {
        std::size_t used = 0;
        float value = std::stof(text, &used);
        if (used != text.size()) {
            throw std::invalid_argument(text);
        }
        return value;
    } catch (const std::exception&) {
        throw std::invalid_argument("input script line " + std::to_string(line) + ": not a number: " + text);
    }
}

void Expect(const InputScript::Event& e, std::size_t count) {
    if (e.args.size() != count) {
        throw std::invalid_argument("input script line " + std::to_string(e.line) + ": " + e.command + " takes " +
                                    std::to_string(count) + " argument(s)");
    }
}

KeyCode Key(const InputScript::Event& e) {
    Expect(e, 1);
    KeyCode key = Input::KeyFromName(e.args[0]);
    if (key == KeyCode::None) {
        throw std::invalid_argument("input script line " + std::to_string(e.line) + ": unknown key: " + e.args[0]);
    }
    return key;
}

const std::map<std::string, std::size_t>& BuiltIns() {
    static const std::map<std::string, std::size_t> builtIns = {
        {"key_down", 1}, {"key_up", 1}, {"key", 1}, {"mouse_move", 2}, {"mouse_down", 1}, {"mouse_up", 1},
        {"touch_begin", 3}, {"touch_move", 3}, {"touch_end", 1}, {"accel", 3}, {"quit", 0},
    };
    return builtIns;
}

} // namespace

InputScript InputScript::Parse(const std::string& text) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double last = 0.0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string timeText;
        if (!(words >> timeText)) {
            continue;
        }
        Event e;
        e.line = number;
        e.time = ToFloat(timeText, number);
        if (e.time < last) {
            throw std::invalid_argument("input script line " + std::to_string(number) + ": events must be in time order");
        }
        last = e.time;
        if (!(words >> e.command)) {
            throw std::invalid_argument("input script line " + std::to_string(number) + ": missing command");
        }
        if (e.command == "text" || e.command == "type") {
            // The rest of the line, as typed (one leading space dropped).
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') {
                rest.erase(0, 1);
            }
            e.args.push_back(rest);
        } else {
            std::string word;
            while (words >> word) {
                e.args.push_back(word);
            }
        }
        if (auto it = BuiltIns().find(e.command); it != BuiltIns().end()) {
            Expect(e, it->second);
            if (e.command.rfind("key", 0) == 0) {
                Key(e);
            } else {
                // Every other built-in takes numbers only: refuse a bad one now, naming its line.
                for (const std::string& arg : e.args) {
                    ToFloat(arg, e.line);
                }
            }
        }
        script.events_.push_back(std::move(e));
    }
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::invalid_argument("cannot read input script " + path.string());
    }
    std::stringstream text;
    text << file.rdbuf();
    return Parse(text.str());
}

void InputScript::RegisterCommand(const std::string& name, Command command) { Commands()[name] = std::move(command); }

void InputScript::UnregisterCommand(const std::string& name) { Commands().erase(name); }

void InputScript::Apply(double now) {
    for (int key : pendingKeyUps_) {
        Input::ReleaseKey(static_cast<KeyCode>(key));
    }
    pendingKeyUps_.clear();
    while (next_ < events_.size() && events_[next_].time <= now) {
        Run(events_[next_]);
        ++next_;
    }
}

void InputScript::Run(const Event& e) {
    const auto& a = e.args;
    if (e.command == "key_down") {
        Input::PressKey(Key(e));
    } else if (e.command == "key_up") {
        Input::ReleaseKey(Key(e));
    } else if (e.command == "key") {
        KeyCode key = Key(e);
        Input::PressKey(key);
        pendingKeyUps_.push_back(static_cast<int>(key));
    } else if (e.command == "mouse_move") {
        Input::MoveMouse({ToFloat(a[0], e.line), ToFloat(a[1], e.line)});
    } else if (e.command == "mouse_down") {
        Input::PressMouse(static_cast<int>(ToFloat(a[0], e.line)));
    } else if (e.command == "mouse_up") {
        Input::ReleaseMouse(static_cast<int>(ToFloat(a[0], e.line)));
    } else if (e.command == "touch_begin") {
        Input::BeginTouch(static_cast<int>(ToFloat(a[0], e.line)), {ToFloat(a[1], e.line), ToFloat(a[2], e.line)});
    } else if (e.command == "touch_move") {
        Input::MoveTouch(static_cast<int>(ToFloat(a[0], e.line)), {ToFloat(a[1], e.line), ToFloat(a[2], e.line)});
    } else if (e.command == "touch_end") {
        Input::EndTouch(static_cast<int>(ToFloat(a[0], e.line)));
    } else if (e.command == "text") {
        Input::AddText(a[0]);
    } else if (e.command == "accel") {
        Input::SetAcceleration({ToFloat(a[0], e.line), ToFloat(a[1], e.line), ToFloat(a[2], e.line)});
    } else if (e.command == "quit") {
        Application::RequestQuit();
    } else if (auto it = Commands().find(e.command); it != Commands().end()) {
        it->second(a);
    } else {
        Log::Warning("input script line " + std::to_string(e.line) + ": unknown command " + e.command);
    }
}

} // namespace engine
