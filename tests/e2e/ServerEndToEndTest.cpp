/*
 * Runs the server binary as a child process and judges it from outside: by its replies on raw
 * lobby and room sockets, its exit status and output, and the descriptors, memory and CPU time
 * that /proc reports. Request makes one lobby exchange, and ExpectServing builds on it to show
 * that two clients can still meet in a room after a stress. The resource tests take a baseline,
 * apply load and compare a second reading within a margin. The fixture supplies a server with the
 * usual settings, while tests that need special arguments start their own process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/WireRules.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

using nettest::RawSocket;

namespace {

std::string TempFolder(const std::string& name) { return e2e::EmptyRunFolder("server-" + name); }

// Each entry of /proc/<pid>/fd is one descriptor open in that process, so this counts the server's
// and not the test's. The iterator throws if the process is gone.
std::size_t OpenFds(pid_t pid) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        ++count;
    }
    return count;
}

// One request and one reply, so a lobby socket can be reused for many calls in a row. Failures are
// recorded with EXPECT because the function returns a value; the caller then still gets a list,
// which may be empty.
messages::GameRoomList Request(RawSocket& lobby, const std::string& bundle,
                               const messages::GameRoomConditions& conditions) {
    messages::Packet packet;
    auto* request = packet.mutable_request_game_room();
    request->mutable_props()->set_bundle_id(bundle);
    request->mutable_props()->set_version("1");
    *request->mutable_conditions() = conditions;
    EXPECT_TRUE(lobby.WriteFrame(WireRules::Encode(packet)));
    std::string body;
    EXPECT_TRUE(lobby.ReadFrame(body));
    messages::Packet reply;
    EXPECT_TRUE(WireRules::Decode(body, reply));
    return reply.game_room_list();
}

// The server gives a well-behaved client a room in which it hears another.
void ExpectServing(int lobbyPort) {
    // A failed ASSERT in this helper leaves only the helper, and the calling test goes on.
    RawSocket lobby = RawSocket::ConnectTo(lobbyPort);
    ASSERT_TRUE(lobby.IsOpen()) << "the server no longer accepts";
    messages::GameRoomConditions stageZero;
    stageZero.set_stage_max(0);
    messages::GameRoomList list = Request(lobby, "serving", stageZero);
    ASSERT_GE(list.rooms_size(), 1);
    RawSocket a = RawSocket::ConnectTo(list.rooms(0).port());
    RawSocket b = RawSocket::ConnectTo(list.rooms(0).port());
    std::string body;
    // Both greetings are read from both clients before anyone speaks. This proves that b is in the
    // room in time to hear a, and it keeps b's next read from returning a greeting instead of the
    // hello.
    for (RawSocket* client : {&a, &b}) {
        ASSERT_TRUE(client->ReadFrame(body)); // user_entered
        ASSERT_TRUE(client->ReadFrame(body)); // room_variables
    }
    messages::GameRoomMessage hello;
    hello.mutable_broadcast_message()->set_content("hello");
    ASSERT_TRUE(a.WriteFrame(WireRules::Encode(hello)));
    ASSERT_TRUE(b.ReadFrame(body));
    messages::GameRoomMessage heard;
    ASSERT_TRUE(WireRules::Decode(body, heard));
    EXPECT_EQ(heard.broadcast_message().content(), "hello");
}

class ServerEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(server.Port(), 0) << "bugarena-server did not start: " << BUGARENA_SERVER_PATH; }

    // Named after the running test, so tests do not share a folder. It is declared before server
    // because members are initialized in that order and server takes the folder.
    std::string folder = TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    e2e::ServerProcess server{folder};
};

} // namespace

TEST_F(ServerEndToEndTest, ManyRequestsThatNoRoomFitsLeaveTheOpenFilesFlat) {
    RawSocket lobby = RawSocket::ConnectTo(server.Port());
    messages::GameRoomConditions occupied;
    // A newly opened room has no players, so it cannot meet this condition and the reply stays
    // empty.
    occupied.set_players_min(1);
    messages::GameRoomConditions stageZero;
    stageZero.set_stage_max(0);
    // The baseline holds the lobby connection and the one matching room, whatever else the
    // server opened lazily on its first requests.
    EXPECT_EQ(Request(lobby, "unmatched", occupied).rooms_size(), 0);
    EXPECT_EQ(Request(lobby, "matched", stageZero).rooms_size(), 1);
    const std::size_t before = OpenFds(server.Pid());
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(Request(lobby, "unmatched", occupied).rooms_size(), 0);
        // The one room opened for these is offered again each time.
        EXPECT_EQ(Request(lobby, "matched", stageZero).rooms_size(), 1);
    }
    // A server that kept one descriptor for each unmatched request would stand 2000 above the
    // baseline; the margin is 2.
    EXPECT_LE(OpenFds(server.Pid()), before + 2);
    ExpectServing(server.Port());
}

namespace {

// Reads resident memory from the VmRSS line of the status file. For "VmRSS:  5120 kB", substr(6)
// drops the label, and stoul skips the blanks and stops at the unit, giving 5120. The result is 0
// when there is no such line.
std::size_t ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stoul(line.substr(6));
        }
    }
    return 0;
}

} // namespace

TEST_F(ServerEndToEndTest, HeadersOfStalledFramesReserveNoBodies) {
    // Serving once before the baseline puts the cost of a first room and its connections into the
    // first reading.
    ExpectServing(server.Port());
    const std::size_t before = ResidentKiB(server.Pid());
    // Each announces the largest body and sends one byte of it: 32 MiB if the bodies were reserved.
    std::vector<RawSocket> stalled;
    // The vector keeps the sockets open, so the frames are still unfinished when memory is read
    // again.
    for (int i = 0; i < 500; ++i) {
        stalled.push_back(RawSocket::ConnectTo(server.Port()));
        ASSERT_TRUE(stalled.back().Write(nettest::Hex("ff ff 0a")));
    }
    // Newcomers must be served while all the stalled frames are pending.
    ExpectServing(server.Port());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::size_t after = ResidentKiB(server.Pid());
    // The margin is 8 MiB, about 16 KiB for each of the 500 connections. Full bodies of 65535
    // bytes would take roughly four times as much.
    EXPECT_LT(after, before + 8 * 1024) << before << " KiB before, " << after << " KiB after";
}

TEST(ServerCommandLineTest, HelpExitsZeroAndBadFlagsExitTwoSayingWhatWasWrong) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said; // on stderr, or on stdout for help
    };
    // The numbers probe the edges of each range: 70000 lies above 65535, 12x has valid digits with
    // a letter behind them, 0 is one below the lowest user id, 2147483648 is one above the
    // highest, and the twenty-digit value does not even fit in 64 bits.
    const std::vector<Case> cases = {
        {{"--help"}, 0, "usage: bugarena-server"},
        {{"--bogus"}, 2, "unknown option --bogus"},
        {{"--lobby-port"}, 2, "--lobby-port needs a value"},
        {{"--lobby-port", "70000"}, 2, "--lobby-port takes a whole number from 0 to 65535, not '70000'"},
        {{"--lobby-port", "12x"}, 2, "--lobby-port takes a whole number from 0 to 65535, not '12x'"},
        {{"--first-user-id", "0"}, 2, "--first-user-id takes a whole number from 1 to 2147483647, not '0'"},
        {{"--first-user-id", "2147483648"}, 2, "not '2147483648'"},
        {{"--first-user-id", "99999999999999999999"}, 2, "not '99999999999999999999'"},
    };
    const std::string folder = TempFolder("command-line");
    for (const Case& c : cases) {
        std::vector<std::string> args = {BUGARENA_SERVER_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        e2e::Process process(args, folder + "/server.err");
        ASSERT_TRUE(process.Started());
        // A rejected command line may print nothing on stdout, in which case the line counts as
        // empty.
        std::string out = process.ReadLine(5000).value_or("");
        EXPECT_EQ(process.Wait(10000), c.status) << c.args[0];
        // Read only after Wait, when the process has finished writing its errors.
        std::ifstream err(folder + "/server.err");
        std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_NE((c.status == 0 ? out : said).find(c.said), std::string::npos) << said;
        if (c.status != 0) {
            EXPECT_NE(said.find("usage: bugarena-server"), std::string::npos) << said;
        }
    }
}

TEST(ServerCommandLineTest, TheLargestFirstUserIdIsIssuedOnceAndThenNewcomersAreRefused) {
    const std::string folder = TempFolder("largest-id");
    // Port 0 lets the system pick a free port, so the real one has to be taken from the first line
    // of output.
    e2e::Process process({BUGARENA_SERVER_PATH, "--lobby-port", "0", "--first-user-id", "2147483647"},
                         folder + "/server.err");
    std::string first = process.ReadLine().value_or("");
    // The port follows the last colon, whatever colons come before it in the line.
    auto colon = first.rfind(':');
    ASSERT_NE(colon, std::string::npos) << first;
    const int lobbyPort = std::stoi(first.substr(colon + 1));

    RawSocket lobby = RawSocket::ConnectTo(lobbyPort);
    messages::GameRoomConditions stageZero;
    stageZero.set_stage_max(0);
    const int port = Request(lobby, "b", stageZero).rooms(0).port();
    // Stays open to the end of the test, so the only id left to issue is held while the next
    // client tries.
    RawSocket last = RawSocket::ConnectTo(port);
    std::string body;
    ASSERT_TRUE(last.ReadFrame(body));
    messages::GameRoomMessage entered;
    ASSERT_TRUE(WireRules::Decode(body, entered));
    EXPECT_EQ(entered.user_entered().id(), 2147483647);
    RawSocket refused = RawSocket::ConnectTo(port);
    EXPECT_TRUE(refused.ReadsEnd());
    // Getting the same port again shows that the room outlived the refusal.
    EXPECT_EQ(Request(lobby, "b", stageZero).rooms(0).port(), port); // still serving
}

namespace {

// Clock ticks of CPU the process has used, user and system.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself contain blanks or parentheses, so
    // splitting starts after the last ')' and the blank behind it. The first value is then field
    // 3, which puts field 14 at index 11 and field 15 at index 12.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    // After the command name: state is field 3, utime 14 and stime 15.
    return values.size() > 12 ? std::stol(values[11]) + std::stol(values[12]) : -1;
}

} // namespace

TEST(ServerOutOfDescriptorsTest, AFailingAcceptWaitsInsteadOfSpinningAndServesOnceDescriptorsFree) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtime itself needs descriptors that this test takes away from the server.
    GTEST_SKIP() << "not meaningful with the sanitizer runtime short of descriptors";
#endif
    const std::string folder = TempFolder("out-of-descriptors");
    // prlimit sets the limit on itself and then executes the server in the same process, so the
    // limit carries over and Pid() is the server's own.
    e2e::Process server(
        {"/usr/bin/prlimit", "--nofile=16:16", BUGARENA_SERVER_PATH, "--host", "127.0.0.1", "--lobby-port", "0"},
        folder + "/server.err");
    std::optional<std::string> first = server.ReadLine();
    ASSERT_TRUE(first && first->rfind("lobby listening on ", 0) == 0) << (first ? *first : "no output");
    const int port = std::stoi(first->substr(first->rfind(':') + 1));

    // More connections than descriptors: the rest wait in the backlog while accept fails.
    std::vector<RawSocket> crowd;
    crowd.reserve(24);

    for (int i = 0; i < 24; ++i) {
        crowd.push_back(RawSocket::ConnectTo(port));
    }
    // Lets the server take what it can before the measurement, so that accepting the first
    // connections is not counted as spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long before = CpuTicks(server.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long used = CpuTicks(server.Pid()) - before;
    // A retry loop burns the whole second (about 100 ticks); pauses between tries use next to none.
    EXPECT_LT(used, 30) << "CPU ticks in one second while out of descriptors";

    // Closing the crowd lets the server free its descriptors. ExpectServing needs that, as it
    // opens a lobby connection and two room connections of its own.
    crowd.clear();
    ExpectServing(port);
}
