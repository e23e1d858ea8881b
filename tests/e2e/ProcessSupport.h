#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern char** environ;

namespace e2e {

// A child process whose stdout is read line by line; stderr goes to a file.
class Process {
public:
    Process(const std::vector<std::string>& args, const std::string& stderrPath) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv;
        argv.reserve(args.size());

        for (const auto& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        stdoutFd_ = out[0];
    }
    ~Process() {
        Kill();
        if (stdoutFd_ >= 0) {
            close(stdoutFd_);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return pid_ > 0; }
    // Closes our end of its stdout, as a reader that goes away does.
    void CloseStdout() {
        if (stdoutFd_ >= 0) {
            close(stdoutFd_);
            stdoutFd_ = -1;
        }
    }
    // Still running (not yet ended)?
    bool Running() {
        // WNOWAIT: an ended child stays to be reaped by Wait or Stop.
        siginfo_t info{};
        return pid_ > 0 && waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }
    pid_t Pid() const { return pid_; }

    // The next line of its stdout, waiting at most timeoutMs.
    std::optional<std::string> ReadLine(int timeoutMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            auto newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            pollfd wait{stdoutFd_, POLLIN, 0};
            if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char chunk[4096];
            ssize_t got = read(stdoutFd_, chunk, sizeof(chunk));
            if (got <= 0) {
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Waits for the exit; returns the exit status, or -1 after the bound (then it is killed).
    int Wait(int timeoutMs = 60000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (pid_ > 0) {
            int status = 0;
            pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > deadline) {
                Kill();
                return -1;
            }
            DrainStdout(20);
        }
        return -1;
    }

    // Sends a signal (SIGTERM, SIGINT...) to the running process.
    void Signal(int signal) {
        if (pid_ > 0) {
            kill(pid_, signal);
        }
    }

    // How Stop ended the process.
    struct Stopped {
        int status = -1;     // the exit status, or 128 + the signal
        bool killed = false; // it outlived the bound after SIGTERM and took SIGKILL
    };

    // SIGTERM, a bounded wait, then SIGKILL; says on stderr which it took.
    Stopped Stop(int timeoutMs = 5000) {
        Stopped stopped;
        if (pid_ <= 0) {
            return stopped;
        }
        kill(pid_, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                std::fprintf(stderr, "e2e: process %d still ran %d ms after SIGTERM: SIGKILL\n", static_cast<int>(pid_),
                             timeoutMs);
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                stopped.killed = true;
                break;
            }
            DrainStdout(10);
        }
        if (!stopped.killed) {
            std::fprintf(stderr, "e2e: process %d ended on SIGTERM\n", static_cast<int>(pid_));
        }
        stopped.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return stopped;
    }

    void Kill() { Stop(); }

private:
    // Reads what stdout holds, waiting at most waitMs, so the child never blocks on a full pipe.
    void DrainStdout(int waitMs) {
        pollfd wait{stdoutFd_, POLLIN, 0};
        if (stdoutFd_ >= 0 && poll(&wait, 1, waitMs) > 0) {
            char chunk[4096];
            ssize_t got = read(stdoutFd_, chunk, sizeof(chunk));
            if (got > 0) {
                buffer_.append(chunk, static_cast<std::size_t>(got));
                return;
            }
        }
        // Closed or no pipe: poll would return at once.
        if (stdoutFd_ < 0 || (wait.revents & (POLLHUP | POLLERR)) != 0) {
            poll(nullptr, 0, waitMs);
        }
    }

    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    std::string buffer_;
};

// The stand-in server on a free loopback port.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& folder)
        : framesLog_(folder + "/frames.log"),
          process_({BUGARENA_SERVER_PATH, "--host", "127.0.0.1", "--lobby-port", "0", "--frames-log", framesLog_},
                   folder + "/server.err") {
        if (auto line = process_.ReadLine()) {
            firstLine_ = *line;
            auto colon = line->rfind(':');
            if (line->rfind("lobby listening on ", 0) == 0 && colon != std::string::npos) {
                port_ = std::stoi(line->substr(colon + 1));
            }
        }
    }

    int Port() const { return port_; }
    pid_t Pid() const { return process_.Pid(); }
    const std::string& FirstLine() const { return firstLine_; }
    std::optional<std::string> ReadLine(int timeoutMs = 10000) { return process_.ReadLine(timeoutMs); }
    Process& Child() { return process_; }

    std::vector<std::string> FrameLogLines() const {
        std::vector<std::string> lines;
        std::ifstream file(framesLog_);
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::string framesLog_;
    Process process_;
    std::string firstLine_;
    int port_ = 0;
};

// Real-time rounds against bots that fight stall and race in a sanitizer build; the release build
// checks what they depend on.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool SanitizedBuild = true;
#else
inline constexpr bool SanitizedBuild = false;
#endif

// A user record whose login tutorials are done, so that a script's login presses reach the login
// button itself.
inline void SeedCompletedTutorials(const std::filesystem::path& dataFolder) {
    std::ofstream(dataFolder / "UserData.dat") << R"({"CompleteTutorialsRaw":["TutorialPlay","TutorialSettings"]})";
}

// The run folders of the current test: removed when it passes (or is skipped), kept with their
// path printed when it fails, so that a failure can be read and a pass leaves nothing behind.
class RunFolderCleanup : public ::testing::EmptyTestEventListener {
public:
    static std::vector<std::filesystem::path>& Folders() {
        static std::vector<std::filesystem::path> folders;
        return folders;
    }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        for (const std::filesystem::path& folder : Folders()) {
            if (info.result()->Failed()) {
                std::printf("run folder kept: %s\n", folder.c_str());
            } else {
                std::error_code error;
                std::filesystem::remove_all(folder, error);
            }
        }
        Folders().clear();
    }
};

inline const bool RunFolderCleanupInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunFolderCleanup);
    return true;
}();

// A fresh, empty folder for one run under the temp directory, with an empty "data" folder in it;
// see RunFolderCleanup for its end.
inline std::string EmptyRunFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / ("bugarena-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data");
    RunFolderCleanup::Folders().push_back(folder);
    return folder.string();
}

// A fresh folder for one run: its data folder with the login tutorials done and, when given, a
// "GameData.json".
inline std::string RunFolder(const std::string& name, const std::string& gameData = {}) {
    std::string folder = EmptyRunFolder(name);
    SeedCompletedTutorials(folder + "/data");
    if (!gameData.empty()) {
        std::ofstream(folder + "/data/GameData.json") << gameData;
    }
    return folder;
}

inline std::vector<nlohmann::json> ReadTrace(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty()) {
            events.push_back(nlohmann::json::parse(line, nullptr, false));
        }
    }
    return events;
}

} // namespace e2e
