/*
 * Checks the command-line parser through its public result: each test passes CommandLine::Parse a
 * list of arguments without the program name, then reads the fields of the returned object or the
 * text of the UsageError it throws. The accepted inputs cover every kind of value and the ends of
 * the ranges. The refused ones sit just beyond those ends or break the form of a value, and their
 * messages are compared word for word, so a change of wording in the parser has to be made here
 * too.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineTest, ReadsEveryFlag) {
    CommandLine cl = CommandLine::Parse({"--headless",
                                         "--frames",
                                         "400",
                                         "--fixed-dt",
                                         "0.0166",
                                         "--data-dir",
                                         "D",
                                         "--trace",
                                         "T",
                                         "--seed",
                                         "7",
                                         "--screenshot-at",
                                         "2.0:splash.png",
                                         "--lobby",
                                         "127.0.0.1:4000",
                                         "--remote-setting",
                                         "ActualVersion=1",
                                         "--input-script",
                                         "in.txt",
                                         "--seconds",
                                         "3"});
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.frames, 400);
    EXPECT_DOUBLE_EQ(cl.fixedDt, 0.0166);
    EXPECT_EQ(cl.dataDir, "D");
    EXPECT_EQ(cl.trace, "T");
    // The seed is an unsigned 64-bit value, unlike the frame count; the edge test below passes its
    // largest number.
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

// The brackets keep an IPv6 address's own colons apart from the one before the port: '[::1]:4000'
// gives the host '::1' and the port 4000. They are not stored, while a zone such as '%lo' stays
// part of the host.
TEST(CommandLineTest, LobbyTakesHostNamesIPv4AndBracketedIPv6) {
    struct Case {
        const char* value;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:4000", "127.0.0.1", 4000},           {"localhost:1", "localhost", 1},
        {"lobby.example:65535", "lobby.example", 65535}, {"[::1]:4000", "::1", 4000},
        {"[fe80::1%lo]:4100", "fe80::1%lo", 4100},
    };
    for (const Case& c : cases) {
        CommandLine cl = CommandLine::Parse({"--lobby", c.value});
        EXPECT_EQ(cl.lobbyHost, c.host) << c.value;
        EXPECT_EQ(cl.lobbyPort, c.port) << c.value;
    }
}

TEST(CommandLineTest, AcceptsTheEdgesOfTheRanges) {
    // The seed is 2^64 - 1, the largest that fits, and a screenshot may be taken at second 0.
    // Parse throws on a refusal, so reaching the next line already shows that every value here was
    // accepted.
    CommandLine cl = CommandLine::Parse({"--fixed-dt", "1", "--seconds", "1e9", "--screenshot-at", "0:a.png", "--seed",
                                         "18446744073709551615", "--data-dir", "-d"});
    EXPECT_DOUBLE_EQ(cl.fixedDt, 1.0);
    EXPECT_DOUBLE_EQ(cl.seconds, 1e9);
    EXPECT_EQ(cl.seed, 18446744073709551615ULL);
    EXPECT_EQ(cl.dataDir, "-d") << "a single dash is a name";
}

// The exact message also pins which check answers first: 'ten' is no number and is quoted back,
// while '0' is read as a number and then fails the minimum of 1.
TEST(CommandLineTest, RefusesBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Several rows differ only in the limit they hit. 1e300 fits a double and fails the 'at most
    // 1' bound, but 1e999 fits no double and gets the plain message. 9223372036854775808 is one
    // more than a signed 64-bit number holds, and 18446744073709551616 one more than an unsigned
    // one. A following argument that begins with two dashes counts as a missing value, whereas
    // '-1' reaches the number check. For a screenshot with a bad time, only the part before the
    // colon is quoted.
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
        {{"--seed", "18446744073709551616"}, "bad value for --seed: '18446744073709551616'"},
        {{"--frames", "9223372036854775808"}, "bad value for --frames: '9223372036854775808'"},
        {{"--frames", "1e3"}, "bad value for --frames: '1e3'"},
        {{"--fixed-dt", "1e300"}, "bad value for --fixed-dt: '1e300' (at most 1)"},
        {{"--fixed-dt", "1.5"}, "bad value for --fixed-dt: '1.5' (at most 1)"},
        {{"--fixed-dt", "1e999"}, "bad value for --fixed-dt: '1e999'"},
        {{"--fixed-dt", "inf"}, "bad value for --fixed-dt: 'inf' (must be a positive number)"},
        {{"--seconds", "1e10"}, "bad value for --seconds: '1e10' (at most 1e+09)"},
        {{"--screenshot-at", "1e300:a.png"}, "bad value for --screenshot-at: '1e300' (at most 1e+09)"},
        {{"--screenshot-at", "nan:a.png"}, "bad value for --screenshot-at: 'nan' (must be a positive number)"},
        {{"--data-dir", ""}, "bad value for --data-dir: must not be empty"},
        {{"--data-dir", "--headless"}, "missing value for --data-dir"},
        {{"--trace", ""}, "bad value for --trace: must not be empty"},
        {{"--input-script", "--frames", "3"}, "missing value for --input-script"},
        {{"--assets", ""}, "bad value for --assets: must not be empty"},
    };
    for (const Case& c : cases) {
        try {
            CommandLine::Parse(c.args);
            // Reached only when Parse returns without throwing. It records the failure and lets
            // the loop go on, so one accepted row does not hide the others.
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const UsageError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

} // namespace
