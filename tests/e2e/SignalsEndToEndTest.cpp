#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/tools/Json.h"
#include "protocol/WireRules.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True once another process holds the data folder's lock.
bool LockHeld(const fs::path& data) {
    const int fd = ::open((data / "bugarena.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

template <class Condition>
bool WaitFor(Condition condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The time from the signal to the exit, and the exit status (-1: still running after 5 s).
struct Ended {
    int status = -1;
    std::chrono::milliseconds took{0};
};

Ended SignalAndWait(e2e::Process& process, int signal) {
    const auto sent = std::chrono::steady_clock::now();
    process.Signal(signal);
    Ended ended;
    ended.status = process.Wait(5000);
    ended.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    return ended;
}

// SIGTERM and SIGINT end the client as closing its window does: at once, exit 0, the folder's
// lock given up. The windowed client runs on SDL's dummy video driver.
TEST(SignalsEndToEndTest, TermAndIntEndAHeadlessAndAWindowedClientWithinASecond) {
    struct Case {
        bool headless;
        int signal;
    };
    const Case cases[] = {{true, SIGTERM}, {true, SIGINT}, {false, SIGTERM}, {false, SIGINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.headless ? "headless " : "windowed ") +
                     (c.signal == SIGTERM ? "SIGTERM" : "SIGINT"));
        const std::string folder =
            e2e::RunFolder(std::string("signal-") + (c.headless ? "h" : "w") + std::to_string(c.signal));
        const fs::path data = fs::path(folder) / "data";
        std::vector<std::string> args{BUGARENA_CLIENT_PATH, "--seconds", "60", "--data-dir", data.string()};
        if (c.headless) {
            args.emplace_back("--headless");
        } else {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        e2e::Process client(args, folder + "/client.err");
        ASSERT_TRUE(client.Started());
        // Running its frames once the start-up has stored the user record (the seeded plain JSON
        // becomes Base64).
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::string record = ReadFile(data / "UserData.dat");
                return LockHeld(data) && !record.empty() && record[0] != '{';
            },
            20000))
            << ReadFile(folder + "/client.err");
        const Ended ended = SignalAndWait(client, c.signal);
        EXPECT_EQ(ended.status, 0) << ReadFile(folder + "/client.err");
        EXPECT_LT(ended.took.count(), 1000);
        EXPECT_FALSE(LockHeld(data));
        EXPECT_FALSE(ReadFile(data / "UserData.dat").empty());
        fs::remove_all(folder);
    }
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_AUDIODRIVER");
}

#ifdef NDEBUG
// A headless client stopped by SIGTERM after its round keeps what the round stored: the round's
// analytics line and the user record with the nickname typed at the login.
TEST(SignalsEndToEndTest, TermEndsAHeadlessClientWithinASecondWithItsRoundsStatsSaved) {
    const std::string folder = e2e::RunFolder(
        "signal-round", R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":2,"DefaultRoundTimeSeconds":4})");
    const fs::path data = fs::path(folder) / "data";
    {
        std::ofstream script(folder + "/input.txt");
        script << "5.0 mouse_move 640 390\n5.0 mouse_down 0\n5.1 mouse_up 0\n5.2 type Beetle\n5.4 key return\n";
        for (int at = 6; at <= 7; ++at) {
            script << at << ".0 click LoginButton\n";
        }
        for (int at = 8; at <= 20; ++at) {
            script << at << ".0 click BodySlot_Armored\n";
        }
    }
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", "90", "--data-dir", data.string(), "--lobby",
                         "127.0.0.1:" + std::to_string(server.Port()), "--input-script", folder + "/input.txt"},
                        folder + "/client.err");
    ASSERT_TRUE(client.Started());
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(data / "analytics.jsonl").find("\"BattleEnd\"") != std::string::npos; }, 60000))
        << ReadFile(folder + "/client.err");
    const Ended ended = SignalAndWait(client, SIGTERM);
    EXPECT_EQ(ended.status, 0) << ReadFile(folder + "/client.err");
    EXPECT_LT(ended.took.count(), 1000);
    EXPECT_FALSE(LockHeld(data));
    std::istringstream lines(ReadFile(data / "analytics.jsonl"));
    int battleEnds = 0;
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(event.is_object()) << "a torn line: " << line;
        if (event.value("event", "") == "BattleEnd") {
            ++battleEnds;
            EXPECT_TRUE(event["properties"].contains("Kills"));
        }
    }
    EXPECT_EQ(battleEnds, 1);
    // The record stays whole and holds the nickname; the next run reads it.
    std::string record = ReadFile(data / "UserData.dat");
    record = record.substr(0, record.find('\n'));
    const nlohmann::json user = nlohmann::json::parse(Json::DecodeString(record), nullptr, false);
    EXPECT_EQ(user.value("Nickname", ""), "Beetle") << record;
    e2e::Process again({BUGARENA_CLIENT_PATH, "--headless", "--frames", "5", "--data-dir", data.string()},
                       folder + "/again.err");
    EXPECT_EQ(again.Wait(20000), 0);
    EXPECT_EQ(ReadFile(folder + "/again.err").find("cannot be read"), std::string::npos)
        << ReadFile(folder + "/again.err");
    fs::remove_all(folder);
}
#endif

// A server whose stdout reader went away (`bugarena-server | head -1`) goes on opening rooms.
TEST(SignalsEndToEndTest, TheServerOutlivesTheReaderOfItsOutput) {
    const std::string folder = e2e::RunFolder("signal-server");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    server.Child().CloseStdout();
    for (int room = 0; room < 3; ++room) {
        nettest::RawSocket lobby = nettest::RawSocket::ConnectTo(server.Port());
        ASSERT_TRUE(lobby.IsOpen());
        messages::Packet packet;
        auto* request = packet.mutable_request_game_room();
        request->mutable_props()->set_bundle_id("pipe" + std::to_string(room));
        request->mutable_props()->set_version("1");
        ASSERT_TRUE(lobby.WriteFrame(WireRules::Encode(packet)));
        std::string body;
        ASSERT_TRUE(lobby.ReadFrame(body));
        messages::Packet reply;
        ASSERT_TRUE(WireRules::Decode(body, reply));
        ASSERT_GE(reply.game_room_list().rooms_size(), 1);
        nettest::RawSocket player = nettest::RawSocket::ConnectTo(reply.game_room_list().rooms(0).port());
        ASSERT_TRUE(player.ReadFrame(body)) << "the room did not greet its player";
    }
    EXPECT_TRUE(server.Child().Running()) << ReadFile(folder + "/server.err");
    fs::remove_all(folder);
}

// A client whose stderr is a pipe with no reader goes on and ends as asked.
TEST(SignalsEndToEndTest, TheClientOutlivesTheReaderOfItsErrors) {
    const std::string folder = e2e::RunFolder("signal-client-pipe");
    const std::string fifo = folder + "/stderr.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Our reading end exists first, so that the client's opening of its stderr does not wait.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    e2e::Process client(
        {BUGARENA_CLIENT_PATH, "--headless", "--frames", "120", "--fixed-dt", "0.05", "--data-dir", folder + "/data"},
        fifo);
    ASSERT_TRUE(client.Started());
    // Its first line shows the client writes there; then the reader goes.
    pollfd wait{reader, POLLIN, 0};
    ASSERT_GT(::poll(&wait, 1, 20000), 0);
    ::close(reader);
    EXPECT_EQ(client.Wait(30000), 0);
    fs::remove_all(folder);
}

} // namespace
