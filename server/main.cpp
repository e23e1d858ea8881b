/*
 * Turns the command line into server options, starts the game server and runs its io_context until
 * SIGINT or SIGTERM. Bad arguments end the process with status 2 before the server is created, a
 * failed start gives 1, and help or a stop by signal gives 0. The io_context is declared before
 * the server and the signal set, which both use it, so it outlives them.
 */
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

#include <asio.hpp>

#include "server/GameServer.h"

namespace {

const char* const Usage = "usage: bugarena-server [--help] [--host ADDRESS] [--lobby-port PORT] [--frames-log FILE] "
                          "[--first-user-id N]\n";

// Prints what was wrong and the usage, and ends the process with the bad-usage status.
[[noreturn]] void Refuse(const std::string& what) {
    std::cerr << "bugarena-server: " << what << "\n" << Usage;
    std::exit(2);
}

// stol stops at the first character it cannot use, so the text counts only if used equals its
// length: `80x` uses 2 of 3 and is refused. A value too large for long throws and ends in the same
// refusal.
int ParseInt(const std::string& flag, const std::string& text, long low, long high) {
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (text.empty() || used != text.size() || value < low || value > high) {
        Refuse(flag + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" +
               text + "'");
    }
    return static_cast<int>(value);
}

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): an escaping exception ends the server with terminate's report
int main(int argc, char** argv) {
    // A reader of stdout that goes away (`bugarena-server | head -1`) must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    server::GameServer::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Refuse(arg + " needs a value");
            }
            // Steps past the value, so the loop does not read it as an option.
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (arg == "--host") {
            options.host = value();
        } else if (arg == "--lobby-port") {
            options.lobbyPort = ParseInt(arg, value(), 0, 65535);
        } else if (arg == "--frames-log") {
            options.framesLog = value();
        } else if (arg == "--first-user-id") {
            options.firstUserId = ParseInt(arg, value(), 1, std::numeric_limits<int>::max());
        } else {
            Refuse("unknown option " + arg);
        }
    }

    asio::io_context io;
    server::GameServer gameServer(io, options);
    std::string error;
    if (!gameServer.Start(error)) {
        std::cerr << "bugarena-server: " << error << std::endl;
        return 1;
    }
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const asio::error_code&, int) {
        gameServer.Stop();
        io.stop();
    });
    io.run();
    return 0;
}
