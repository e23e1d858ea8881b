#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <asio.hpp>

#include "server/GameServer.h"

namespace {

void Usage()
{
    std::cerr << "usage: bugarena-server [--host ADDRESS] [--lobby-port PORT] [--frames-log FILE] "
                 "[--first-user-id N]\n";
}

bool ParseInt(const std::string& text, int low, int high, int& out)
{
    try {
        std::size_t used = 0;
        long value = std::stol(text, &used);
        if (used != text.size() || value < low || value > high) {
            return false;
        }
        out = static_cast<int>(value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): an escaping exception ends the server with terminate's report
int main(int argc, char** argv)
{
    server::GameServer::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--host") {
            options.host = value();
        } else if (arg == "--lobby-port") {
            if (!ParseInt(value(), 0, 65535, options.lobbyPort)) {
                Usage();
                return 2;
            }
        } else if (arg == "--frames-log") {
            options.framesLog = value();
        } else if (arg == "--first-user-id") {
            if (!ParseInt(value(), 1, 2147483647, options.firstUserId)) {
                Usage();
                return 2;
            }
        } else {
            Usage();
            return 2;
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
