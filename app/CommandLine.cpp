/*
 * Turns the program's arguments into a CommandLine value and refuses, with a UsageError naming the
 * flag, what the run could not use. Parse walks the arguments once, left to right, and passes
 * values to small helpers that convert them strictly. The check that needs two flags together runs
 * after the walk, so their order on the line does not matter. Parse never touches the file system;
 * CheckScreenshotFolders does, as a separate step on the finished value.
 */
#include "app/CommandLine.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// Gives the shortest text that reads back as the same double, whatever the locale. That form fits
// in 32 characters for any double, so the error code is not looked at. 1e9 comes out as 1e+09.
std::string Text(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A file or folder named by a flag: an empty text would silently mean the current folder.
std::string PathValue(const std::string& flag, const std::string& text) {
    if (text.empty()) {
        throw UsageError("bad value for " + flag + ": must not be empty");
    }
    return text;
}

// Strict integer parse: from_chars skips no blanks and takes no leading plus, and for an unsigned
// T no minus either, so --seed -1 is refused instead of wrapping round.
template <class T>
T Number(const std::string& flag, const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The end check refuses trailing text: 12x parses as 12 but stops before the x. A number too
    // large for T comes back as an error code.
    if (ec != std::errc() || ptr != end || text.empty()) {
        throw UsageError("bad value for " + flag + ": '" + text + "'");
    }
    return value;
}

// Longest span of game time a flag may name: the game clock counts nanoseconds in 64 bits.
constexpr double MaxSeconds = 1e9;
// Longest fixed frame step: the frame delta is capped at a third of a second anyway.
constexpr double MaxFixedStep = 1.0;

// max is inclusive. Zero passes only with allowZero: a screenshot may be taken at 0 s, while for
// the other times 0 is the default that stands for a flag not given.
double Seconds(const std::string& flag, const std::string& text, bool allowZero, double max) {
    double value = 0.0;
    try {
        std::size_t used = 0;
        value = std::stod(text, &used);
        // stod stops at the first character it cannot use, so 1.5s would read as 1.5. The throw
        // lands in the catch below, which gives all parse failures one message.
        if (used != text.size()) {
            throw std::invalid_argument(text);
        }
    } catch (const std::exception&) {
        throw UsageError("bad value for " + flag + ": '" + text + "'");
    }
    // stod also reads nan and inf. A nan compares false with everything and would get past the
    // limit below.
    if (!std::isfinite(value) || value < 0.0 || (!allowZero && value == 0.0)) {
        throw UsageError("bad value for " + flag + ": '" + text + "' (must be a positive number)");
    }
    if (value > max) {
        throw UsageError("bad value for " + flag + ": '" + text + "' (at most " + Text(max) + ")");
    }
    return value;
}

} // namespace

std::string CommandLine::Usage() {
    return "Usage: bugarena [options]\n"
           "  --help                 show this text\n"
           "  --headless             run without a window (sound on SDL's dummy driver)\n"
           "  --frames N             stop after N frames\n"
           "  --seconds S            stop after S seconds of game time\n"
           "  --fixed-dt D           step every frame by D seconds (deterministic runs)\n"
           "  --data-dir DIR         folder of the stored records, logs and settings\n"
           "  --assets DIR           folder of the game's assets (default: the build's assets/)\n"
           "  --seed N               seed of the random generator\n"
           "  --input-script FILE    feed input from a timed script\n"
           "  --trace FILE           write observable events as JSON lines\n"
           "  --screenshot-at S:FILE render a PNG at S seconds of game time (repeatable)\n"
           "  --lobby HOST:PORT      lobby endpoint of the game server ([IPV6]:PORT for IPv6)\n"
           "  --remote-setting K=V   remote-settings integer (repeatable)\n"
           "  --editor               development run: start at once, skip the configuration refresh\n";
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the next argument and moves i onto it, so that the loop does not read it again as
        // a flag; a branch must call it just once. The reference points into args and stays valid
        // for the whole walk.
        auto value = [&]() -> const std::string& {
            // A flag where its value should be means the value was left out.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                throw UsageError("missing value for " + flag);
            }
            return args[++i];
        };
        if (flag == "--help" || flag == "-h") {
            cl.help = true;
        } else if (flag == "--headless") {
            cl.headless = true;
        } else if (flag == "--editor") {
            cl.editor = true;
        } else if (flag == "--frames") {
            cl.frames = Number<std::int64_t>(flag, value());
            // A single dash does not make a flag for value(), so --frames -5 arrives here as -5.
            if (cl.frames <= 0) {
                throw UsageError("bad value for --frames: must be at least 1");
            }
        } else if (flag == "--seconds") {
            cl.seconds = Seconds(flag, value(), false, MaxSeconds);
        } else if (flag == "--fixed-dt") {
            cl.fixedDt = Seconds(flag, value(), false, MaxFixedStep);
        } else if (flag == "--data-dir") {
            cl.dataDir = PathValue(flag, value());
        } else if (flag == "--assets") {
            cl.assetsDir = PathValue(flag, value());
        } else if (flag == "--seed") {
            cl.seed = Number<std::uint64_t>(flag, value());
        } else if (flag == "--input-script") {
            cl.inputScript = PathValue(flag, value());
        } else if (flag == "--trace") {
            cl.trace = PathValue(flag, value());
        } else if (flag == "--screenshot-at") {
            const std::string& text = value();
            // The first colon splits, so the file name may hold more of them: 2.5:out/a:b.png
            // means 2.5 s and out/a:b.png. With nothing before the colon, Seconds refuses the
            // empty text.
            auto colon = text.find(':');
            if (colon == std::string::npos || colon + 1 >= text.size()) {
                throw UsageError("bad value for --screenshot-at: '" + text + "' (expected SECONDS:FILE)");
            }
            cl.screenshots.push_back({Seconds(flag, text.substr(0, colon), true, MaxSeconds), text.substr(colon + 1)});
        } else if (flag == "--lobby") {
            const std::string& text = value();
            // An IPv6 address comes in brackets, [::1]:4000; the host is what is inside them.
            std::size_t colon = std::string::npos;
            std::string host;
            if (!text.empty() && text.front() == '[') {
                auto close = text.find(']');
                // For [::1]:4000 the bracket closes at 4 and the colon is at 5, so the host is ::1
                // and the port text 4000. close > 1 refuses empty brackets. A miss leaves colon at
                // npos, the one failure sign tested below.
                if (close != std::string::npos && close > 1 && close + 1 < text.size() && text[close + 1] == ':') {
                    colon = close + 1;
                    host = text.substr(1, close - 1);
                }
            } else {
                colon = text.rfind(':');
                if (colon != std::string::npos && colon > 0) {
                    host = text.substr(0, colon);
                } else {
                    colon = std::string::npos;
                }
            }
            if (colon == std::string::npos) {
                throw UsageError("bad value for --lobby: '" + text + "' (expected HOST:PORT or [IPV6]:PORT)");
            }
            int port = Number<int>(flag, text.substr(colon + 1));
            if (port < 1 || port > 65535) {
                throw UsageError("bad value for --lobby: port must be 1..65535");
            }
            cl.lobbyHost = host;
            cl.lobbyPort = port;
        } else if (flag == "--remote-setting") {
            const std::string& text = value();
            auto eq = text.find('=');
            if (eq == std::string::npos || eq == 0) {
                throw UsageError("bad value for --remote-setting: '" + text + "' (expected NAME=VALUE)");
            }
            cl.remoteSettings.emplace_back(text.substr(0, eq), Number<int>(flag, text.substr(eq + 1)));
        } else {
            throw UsageError("unknown option: " + flag);
        }
    }
    // The run stops at --seconds: a later screenshot would never be taken.
    for (const Screenshot& shot : cl.screenshots) {
        // seconds is 0 when no limit was given, and then any time passes. A shot at exactly the
        // limit is allowed.
        if (cl.seconds > 0.0 && shot.seconds > cl.seconds) {
            throw UsageError("bad value for --screenshot-at: " + Text(shot.seconds) + " s is past --seconds " +
                             Text(cl.seconds));
        }
    }
    return cl;
}

void CheckScreenshotFolders(const CommandLine& commandLine) {
    for (const Screenshot& shot : commandLine.screenshots) {
        const std::filesystem::path file(shot.file);
        std::filesystem::path folder = file.parent_path();
        // A bare name such as shot.png has no parent path; it goes to the current folder.
        if (folder.empty()) {
            folder = ".";
        }
        // The overloads with an error code return false on failure instead of throwing, so a file
        // system error does not leave as another exception type, which main would answer with exit
        // code 1 instead of 2.
        std::error_code error;
        if (std::filesystem::is_directory(file, error)) {
            throw UsageError("cannot write screenshot " + shot.file + ": it is a folder");
        }
        if (!std::filesystem::is_directory(folder, error)) {
            throw UsageError("cannot write screenshot " + shot.file + ": no folder " + folder.string());
        }
        if (std::filesystem::exists(file, error) && ::access(file.c_str(), W_OK) != 0) {
            throw UsageError("cannot write screenshot " + shot.file + ": the file is not writable");
        }
        if (::access(folder.c_str(), W_OK) != 0) {
            throw UsageError("cannot write screenshot " + shot.file + ": the folder " + folder.string() +
                             " is not writable");
        }
    }
}
