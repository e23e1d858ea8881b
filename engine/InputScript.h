#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// A timed list of input events for headless runs. One event per line:
//   <seconds> <command> [arguments]      (# starts a comment; seconds of unscaled game time)
// Built-in commands: key_down K, key_up K, key K (down now, up next frame), mouse_move X Y,
// mouse_down B (0..2), mouse_up B, touch_begin ID X Y, touch_move ID X Y, touch_end ID, text STRING,
// accel X Y Z, quit. Other commands go to handlers registered by name (the UI adds
// "click NAME" and "type TEXT"); a command that is neither is refused when the script is parsed.
class InputScript {
public:
    using Command = std::function<void(const std::vector<std::string>& args)>;

    struct Event {
        double time = 0.0;
        std::string command;
        std::vector<std::string> args;
        int line = 0;
    };

    // Parses a script; throws std::invalid_argument naming the line of a malformed event (times
    // are finite seconds from 0 up to 1e9, numbers finite and within their type, commands built
    // in or registered, with their arguments).
    static InputScript Parse(const std::string& text);
    // Reads and parses a regular file of at most 4 MiB; throws std::invalid_argument.
    static InputScript Load(const std::filesystem::path& path);

    // Registers a command beyond the built-in ones (replaces one of the same name); a line of it
    // with fewer than minArgs arguments is refused.
    static void RegisterCommand(const std::string& name, Command command, std::size_t minArgs = 0);
    static void UnregisterCommand(const std::string& name);

    // Applies every event due at `now`, in file order.
    void Apply(double now);
    bool Finished() const { return next_ >= events_.size(); }
    const std::vector<Event>& Events() const { return events_; }

private:
    void Run(const Event& event);

    std::vector<Event> events_;
    std::size_t next_ = 0;
    std::vector<int> pendingKeyUps_;
};

} // namespace engine
