/*
 * Turns a text of timed commands into a time-ordered event list and plays it into Input,
 * Application or registered handlers. Parse cuts each line into time, command and arguments, and
 * converts the arguments of built-in commands just to reject bad ones; the event keeps them as
 * text, and Run converts them again once Apply finds the event due. The handler table is shared by
 * all scripts and consulted both when parsing and when running, so a handler has to be registered
 * before a script that names it is parsed.
 */
#include "engine/InputScript.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RegularFile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include <map>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

struct Registered {
    InputScript::Command command;
    std::size_t minArgs = 0;
};

// Built on first use, so registering from a static initializer of another source file works too.
std::map<std::string, Registered>& Commands() {
    static std::map<std::string, Registered> commands;
    return commands;
}

// Seconds of game time a script may name: the game clock counts nanoseconds in 64 bits.
constexpr double MaxTime = 1e9;
// 4 * 1,048,576 = 4,194,304 bytes; a file of exactly this size is still read.
constexpr std::size_t MaxScriptBytes = 4U << 20U;
// The mouse buttons Input keeps: 0 primary, 1 secondary, 2 middle.
constexpr int MouseButtons = 3;

[[noreturn]] void Refuse(int line, const std::string& what) {
    throw std::invalid_argument("input script line " + std::to_string(line) + ": " + what);
}

// A finite number of the text; refuses anything else, naming the line.
double ToNumber(const std::string& text, int line) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole word has to be used up: "1.5x" stops at the x and is refused.
    if (text.empty() || ptr != end || ec == std::errc::invalid_argument) {
        Refuse(line, "not a number: " + text);
    }
    if (ec == std::errc::result_out_of_range) {
        Refuse(line, "number out of range: " + text);
    }
    // from_chars takes "inf" and "nan" without reporting an error.
    if (!std::isfinite(value)) {
        Refuse(line, "not a number: " + text);
    }
    return value;
}

float ToFloat(const std::string& text, int line) {
    const double value = ToNumber(text, line);
    // 1e39 is a finite double but above the largest float (about 3.4e38). Converting it would be
    // undefined, so the check comes before the cast.
    if (std::abs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        Refuse(line, "number out of range: " + text);
    }
    return static_cast<float>(value);
}

// Goes through double, so "2.0" and "2e0" both give 2 while "2.5" is refused. A double holds every
// 32-bit int exactly, so the limits compare without rounding.
int ToInt(const std::string& text, int line, int min, int max) {
    const double value = ToNumber(text, line);
    if (value != std::trunc(value)) {
        Refuse(line, "not a whole number: " + text);
    }
    if (value < min || value > max) {
        Refuse(line, "number out of range: " + text + " (" + std::to_string(min) + ".." + std::to_string(max) + ")");
    }
    return static_cast<int>(value);
}

int Button(const std::string& text, int line) { return ToInt(text, line, 0, MouseButtons - 1); }

// Finger ids are free labels: any int is accepted, negative ones included.
int Finger(const std::string& text, int line) {
    return ToInt(text, line, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Parse calls this before Check, because Check and Run index the arguments of built-in commands
// without looking at their number.
void Expect(const InputScript::Event& e, std::size_t count) {
    if (e.args.size() != count) {
        throw std::invalid_argument("input script line " + std::to_string(e.line) + ": " + e.command + " takes " +
                                    std::to_string(count) + " argument(s)");
    }
}

// KeyCode::None stands for an unknown name, so no script can press it.
KeyCode Key(const InputScript::Event& e) {
    Expect(e, 1);
    KeyCode key = Input::KeyFromName(e.args[0]);
    if (key == KeyCode::None) {
        throw std::invalid_argument("input script line " + std::to_string(e.line) + ": unknown key: " + e.args[0]);
    }
    return key;
}

// Exact argument counts. Parse and Run both try the built-in names first, so a handler registered
// under one of these is never reached by a script.
const std::map<std::string, std::size_t>& BuiltIns() {
    static const std::map<std::string, std::size_t> builtIns = {
        {"key_down", 1},    {"key_up", 1},     {"key", 1},       {"mouse_move", 2}, {"mouse_down", 1}, {"mouse_up", 1},
        {"touch_begin", 3}, {"touch_move", 3}, {"touch_end", 1}, {"accel", 3},      {"quit", 0},
    };
    return builtIns;
}

// Reads every argument of a built-in command as Run will.
void Check(const InputScript::Event& e) {
    const auto& a = e.args;
    // The prefix covers key, key_down and key_up. Only built-in names get here, so a registered
    // name that starts with "key" is not caught.
    if (e.command.rfind("key", 0) == 0) {
        Key(e);
    } else if (e.command == "mouse_down" || e.command == "mouse_up") {
        Button(a[0], e.line);
    } else if (e.command == "touch_begin" || e.command == "touch_move" || e.command == "touch_end") {
        Finger(a[0], e.line);
        for (std::size_t i = 1; i < a.size(); ++i) {
            ToFloat(a[i], e.line);
        }
    } else {
        // Left are mouse_move and accel, all floats, and quit, whose empty list passes.
        for (const std::string& arg : a) {
            ToFloat(arg, e.line);
        }
    }
}

} // namespace

InputScript InputScript::Parse(const std::string& text) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double last = 0.0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number matches the line in the file.
        ++number;
        // Cut before any splitting, so a # ends typed text as well.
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
        e.time = ToNumber(timeText, number);
        // The limit of 1e9 seconds is 1e18 nanoseconds, below the signed 64-bit maximum of about
        // 9.2e18.
        if (e.time < 0.0 || e.time > MaxTime) {
            Refuse(number, "time out of range: " + timeText);
        }
        // Apply stops at the first event that is not due, so an event at 1.0 listed after one at
        // 2.0 would wait until 2.0. Equal times are allowed.
        if (e.time < last) {
            throw std::invalid_argument("input script line " + std::to_string(number) +
                                        ": events must be in time order");
        }
        last = e.time;
        if (!(words >> e.command)) {
            throw std::invalid_argument("input script line " + std::to_string(number) + ": missing command");
        }
        if (e.command == "text" || e.command == "type") {
            // The rest of the line, as typed (one leading space dropped).
            std::string rest;
            // Further spaces are kept: two spaces before "hi" give " hi". With nothing typed, the
            // event still gets one empty argument.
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
        // Refuse a bad line now, naming it, rather than when its time comes (or never).
        if (auto it = BuiltIns().find(e.command); it != BuiltIns().end()) {
            Expect(e, it->second);
            Check(e);
        } else if (auto registered = Commands().find(e.command); registered == Commands().end()) {
            Refuse(number, "unknown command: " + e.command);
        } else if (e.args.size() < registered->second.minArgs) {
            Refuse(number,
                   e.command + " takes at least " + std::to_string(registered->second.minArgs) + " argument(s)");
        }
        script.events_.push_back(std::move(e));
    }
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& path) {
    std::string error;
    // A failed read throws the same exception type as a malformed line, so callers can handle both
    // in one place.
    std::optional<std::string> text = RegularFile::Read(path, MaxScriptBytes, error);
    if (!text) {
        throw std::invalid_argument("cannot read input script " + path.string() + ": " + error);
    }
    return Parse(*text);
}

// Run looks the handler up by name each time, so replacing it also affects scripts already parsed;
// minArgs is checked only while parsing.
void InputScript::RegisterCommand(const std::string& name, Command command, std::size_t minArgs) {
    Commands()[name] = {std::move(command), minArgs};
}

void InputScript::UnregisterCommand(const std::string& name) { Commands().erase(name); }

void InputScript::Apply(double now) {
    // Releases the keys that "key" pressed during the previous call. Doing this after the loop
    // below would release new presses in the very call that made them.
    for (int key : pendingKeyUps_) {
        Input::ReleaseKey(static_cast<KeyCode>(key));
    }
    pendingKeyUps_.clear();
    // Catches up after a long frame: with events at 0.50 and 0.52, a call at 0.55 runs both.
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
        Input::PressMouse(Button(a[0], e.line));
    } else if (e.command == "mouse_up") {
        Input::ReleaseMouse(Button(a[0], e.line));
    } else if (e.command == "touch_begin") {
        Input::BeginTouch(Finger(a[0], e.line), {ToFloat(a[1], e.line), ToFloat(a[2], e.line)});
    } else if (e.command == "touch_move") {
        Input::MoveTouch(Finger(a[0], e.line), {ToFloat(a[1], e.line), ToFloat(a[2], e.line)});
    } else if (e.command == "touch_end") {
        Input::EndTouch(Finger(a[0], e.line));
    } else if (e.command == "text") {
        Input::AddText(a[0]);
    } else if (e.command == "accel") {
        Input::SetAcceleration({ToFloat(a[0], e.line), ToFloat(a[1], e.line), ToFloat(a[2], e.line)});
    } else if (e.command == "quit") {
        Application::RequestQuit();
    } else if (auto it = Commands().find(e.command); it != Commands().end()) {
        it->second.command(a);
    } else {
        // Parse refuses unknown names, so a parsed command lands here when its handler was
        // unregistered afterwards.
        Log::Warning("input script line " + std::to_string(e.line) + ": unknown command " + e.command);
    }
}

} // namespace engine
