#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A command line that cannot be used, or a file or folder it names that cannot be used (a bad
// input script, a trace file that cannot be written, a data folder in use); main prints the text
// and exits with code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Screenshot {
    double seconds = 0.0;
    std::string file;
};

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool editor = false;
    std::int64_t frames = 0;
    double seconds = 0.0;
    double fixedDt = 0.0;
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> inputScript;
    std::optional<std::string> trace;
    std::vector<Screenshot> screenshots;
    std::optional<std::string> lobbyHost;
    int lobbyPort = 0;
    std::vector<std::pair<std::string, int>> remoteSettings;

    // Reads the arguments after the program name; throws UsageError naming the bad flag or value.
    static CommandLine Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

// Refuses (UsageError) a screenshot whose file cannot be written: its folder is missing or not
// writable, the name is a folder, or the file is there and not writable.
void CheckScreenshotFolders(const CommandLine& commandLine);
