#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineTest, ReadsEveryFlag) {
    CommandLine cl = CommandLine::Parse({"--headless", "--frames", "400", "--fixed-dt", "0.0166", "--data-dir", "D",
                                         "--trace", "T", "--seed", "7", "--screenshot-at", "2.0:splash.png",
                                         "--lobby", "127.0.0.1:4000", "--remote-setting", "ActualVersion=1",
                                         "--input-script", "in.txt", "--seconds", "3"});
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.frames, 400);
    EXPECT_DOUBLE_EQ(cl.fixedDt, 0.0166);
    EXPECT_EQ(cl.dataDir, "D");
    EXPECT_EQ(cl.trace, "T");
    EXPECT_EQ(cl.seed, 7U);
    ASSERT_EQ(cl.screenshots.size(), 1U);
    EXPECT_DOUBLE_EQ(cl.screenshots[0].seconds, 2.0);
    EXPECT_EQ(cl.screenshots[0].file, "splash.png");
    EXPECT_EQ(cl.lobbyHost, "127.0.0.1");
    EXPECT_EQ(cl.lobbyPort, 4000);
    ASSERT_EQ(cl.remoteSettings.size(), 1U);
    EXPECT_EQ(cl.remoteSettings[0], (std::pair<std::string, int>{"ActualVersion", 1}));
    EXPECT_DOUBLE_EQ(cl.seconds, 3.0);
}

TEST(CommandLineTest, LobbyTakesHostNamesIPv4AndBracketedIPv6) {
    struct Case {
        const char* value;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:4000", "127.0.0.1", 4000},
        {"localhost:1", "localhost", 1},
        {"lobby.example:65535", "lobby.example", 65535},
        {"[::1]:4000", "::1", 4000},
        {"[fe80::1%lo]:4100", "fe80::1%lo", 4100},
    };
    for (const Case& c : cases) {
        CommandLine cl = CommandLine::Parse({"--lobby", c.value});
        EXPECT_EQ(cl.lobbyHost, c.host) << c.value;
        EXPECT_EQ(cl.lobbyPort, c.port) << c.value;
    }
}

TEST(CommandLineTest, RefusesBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"--frames"}, "missing value for --frames"},
        {{"--frames", "ten"}, "bad value for --frames: 'ten'"},
        {{"--frames", "0"}, "bad value for --frames: must be at least 1"},
        {{"--fixed-dt", "-1"}, "bad value for --fixed-dt: '-1' (must be a positive number)"},
        {{"--seconds", "nan"}, "bad value for --seconds: 'nan' (must be a positive number)"},
        {{"--screenshot-at", "2.0"}, "bad value for --screenshot-at: '2.0' (expected SECONDS:FILE)"},
        {{"--lobby", "localhost"}, "bad value for --lobby: 'localhost' (expected HOST:PORT or [IPV6]:PORT)"},
        {{"--lobby", "[::1]"}, "bad value for --lobby: '[::1]' (expected HOST:PORT or [IPV6]:PORT)"},
        {{"--lobby", "[]:4000"}, "bad value for --lobby: '[]:4000' (expected HOST:PORT or [IPV6]:PORT)"},
        {{"--lobby", "[::1:4000"}, "bad value for --lobby: '[::1:4000' (expected HOST:PORT or [IPV6]:PORT)"},
        {{"--lobby", "[::1]4000"}, "bad value for --lobby: '[::1]4000' (expected HOST:PORT or [IPV6]:PORT)"},
        {{"--lobby", ":4000"}, "bad value for --lobby: ':4000' (expected HOST:PORT or [IPV6]:PORT)"},
        {{"--lobby", "[::1]:0"}, "bad value for --lobby: port must be 1..65535"},
        {{"--lobby", "h:70000"}, "bad value for --lobby: port must be 1..65535"},
        {{"--remote-setting", "=1"}, "bad value for --remote-setting: '=1' (expected NAME=VALUE)"},
        {{"--seed", "-3"}, "bad value for --seed: '-3'"},
    };
    for (const Case& c : cases) {
        try {
            CommandLine::Parse(c.args);
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const UsageError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

} // namespace
