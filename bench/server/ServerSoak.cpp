// Runs bugarena-server and keeps it busy with the clients that used to hurt it, printing its open
// files and resident memory as it goes:
//   server_soak [--seconds N] [--sample S]
// Exits 1 when the server died or stopped serving.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/WireRules.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

using nettest::RawSocket;

namespace {

std::size_t OpenFds(pid_t pid) {
    std::size_t count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && it != end; it.increment(error)) {
        ++count;
    }
    return count;
}

std::size_t ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stoul(line.substr(6));
        }
    }
    return 0;
}

// The first room offered for `bundle`, or 0.
int RequestRoom(RawSocket& lobby, const std::string& bundle) {
    messages::Packet packet;
    auto* request = packet.mutable_request_game_room();
    request->mutable_props()->set_bundle_id(bundle);
    request->mutable_props()->set_version("1");
    request->mutable_conditions()->set_stage_max(0);
    std::string body;
    messages::Packet reply;
    if (!lobby.WriteFrame(WireRules::Encode(packet)) || !lobby.ReadFrame(body, 5000) ||
        !WireRules::Decode(body, reply) || reply.game_room_list().rooms_size() == 0) {
        return 0;
    }
    return reply.game_room_list().rooms(0).port();
}

// Joins and reads the greeting (user_entered and room_variables).
bool Join(RawSocket& client, int port) {
    client = RawSocket::ConnectTo(port);
    std::string body;
    return client.IsOpen() && client.ReadFrame(body, 5000) && client.ReadFrame(body, 5000);
}

struct Cycle {
    int roomsAbandoned = 0;
    int clientsGone = 0;
    int roomsEmptied = 0;
};

// One round of each kind; false when the server stopped answering.
bool RunCycle(int lobbyPort, int round, Cycle& total) {
    RawSocket lobby = RawSocket::ConnectTo(lobbyPort);
    if (!lobby.IsOpen()) {
        return false;
    }
    // A room opened for one request and never joined: about 20 a second, each open for the 30 s
    // of the unjoined time-out, stays under the server's cap on open rooms.
    for (int i = 0; i < 1; ++i) {
        if (RequestRoom(lobby, "abandoned-" + std::to_string(round) + "-" + std::to_string(i)) == 0) {
            return false;
        }
        ++total.roomsAbandoned;
    }
    // Clients that go before their greeting, while a resident keeps the room open.
    int port = RequestRoom(lobby, "early-" + std::to_string(round));
    RawSocket resident;
    if (port == 0 || !Join(resident, port)) {
        return false;
    }
    for (int i = 0; i < 40; ++i) {
        RawSocket early = RawSocket::ConnectTo(port);
        if (i % 3 == 1) {
            early.Write(nettest::Hex("00 03 1a 05 0a"));
        } else if (i % 3 == 2) {
            early.Write(nettest::Hex("ff ff 0a"));
        }
        if (i % 2 == 0) {
            early.Reset();
        }
        ++total.clientsGone;
    }
    // Six clients of a room that broadcast and leave together.
    port = RequestRoom(lobby, "six-" + std::to_string(round));
    std::vector<RawSocket> six(6);
    for (RawSocket& client : six) {
        if (port == 0 || !Join(client, port)) {
            return false;
        }
    }
    messages::GameRoomMessage bye;
    bye.mutable_broadcast_message()->set_content(std::string(256, 'x'));
    for (RawSocket& client : six) {
        client.WriteFrame(WireRules::Encode(bye));
    }
    six.clear();
    ++total.roomsEmptied;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10.0;
    double sample = 1.0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--seconds" || arg == "--sample") && i + 1 < argc) {
            (arg == "--seconds" ? seconds : sample) = std::stod(argv[++i]);
        } else {
            std::cerr << "usage: server_soak [--seconds N] [--sample S]\n";
            return 2;
        }
    }

    const std::string folder = std::filesystem::temp_directory_path() / ("bugarena-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    e2e::Process server({BUGARENA_SERVER_PATH, "--host", "127.0.0.1", "--lobby-port", "0"}, folder + "/server.err");
    std::optional<std::string> first = server.ReadLine();
    auto colon = first ? first->rfind(':') : std::string::npos;
    if (!server.Started() || colon == std::string::npos) {
        std::cerr << "bugarena-server did not start\n";
        return 1;
    }
    const int lobbyPort = std::stoi(first->substr(colon + 1));
    const pid_t pid = server.Pid();
    // The server prints a line per room; a thread keeps its pipe drained.
    std::atomic<bool> done{false};
    std::thread drain([&] {
        while (!done) {
            server.ReadLine(100);
        }
    });

    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    auto report = [&](const Cycle& total) {
        std::printf("t=%7.1f s  fds=%5zu  rss=%7zu KiB  rooms abandoned=%d  clients gone early=%d  rooms emptied=%d\n",
                    elapsed(), OpenFds(pid), ResidentKiB(pid), total.roomsAbandoned, total.clientsGone,
                    total.roomsEmptied);
        std::fflush(stdout);
    };
    Cycle total;
    report(total);
    double nextSample = sample;
    bool serving = true;
    for (int round = 0; elapsed() < seconds; ++round) {
        serving = RunCycle(lobbyPort, round, total);
        if (!serving) {
            break;
        }
        if (elapsed() >= nextSample) {
            report(total);
            nextSample += sample;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    report(total);
    int status = 0;
    bool alive = waitpid(pid, &status, WNOHANG) == 0;
    done = true;
    drain.join();
    std::printf("server %s, %s\n", alive ? "alive" : "died", serving ? "serving" : "stopped serving");
    std::fflush(stdout);
    if (alive) {
        // It prints a line per room it closes: Wait reads them while it stops.
        kill(pid, SIGTERM);
        server.Wait(30000);
    }
    std::filesystem::remove_all(folder);
    return alive && serving ? 0 : 1;
}
