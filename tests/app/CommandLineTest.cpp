/*
 * Checks how the game's command line is read and which starts are refused. The first group feeds
 * argument lists to CommandLine::Parse and compares the fields it fills or the exact text of the
 * UsageError it throws. The StartChecksTest group covers what needs the disk, screenshot folders
 * and input scripts, inside a temporary folder made afresh for each test. In refusal cases,
 * reaching the line after the call counts as a failure and the catch compares the message, so
 * rewording a message breaks these tests.
 */
#include "app/CommandLine.h"
#include "app/GameApp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The flags go in together, so one that took too many or too few arguments would shift those after
// it. Some values are split further, as `2.0:splash.png` into seconds and file.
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

// An IPv6 address has colons of its own, so it stands in brackets, which are not part of the
// stored host; the zone after `%` is. Ports 1 and 65535 are the ends of the accepted range.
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

// These are the largest values let through: the seed is 2^64 - 1, and the next test refuses a step
// of 1.5 and a run of 1e10 seconds. Parse must also take a screenshot at second 0.
TEST(CommandLineTest, AcceptsTheEdgesOfTheRanges) {
    CommandLine cl = CommandLine::Parse({"--fixed-dt", "1", "--seconds", "1e9", "--screenshot-at", "0:a.png", "--seed",
                                         "18446744073709551615", "--data-dir", "-d"});
    EXPECT_DOUBLE_EQ(cl.fixedDt, 1.0);
    EXPECT_DOUBLE_EQ(cl.seconds, 1e9);
    EXPECT_EQ(cl.seed, 18446744073709551615ULL);
    EXPECT_EQ(cl.dataDir, "-d") << "a single dash is a name";
}

TEST(CommandLineTest, RefusesBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Similar values can fail at different steps. `1e300` is a valid double but over the limit, so
    // its message names the limit, while `1e999` does not fit a double and gets the plain message.
    // 18446744073709551616 is one past the largest seed, and 9223372036854775808 one past the
    // largest signed 64-bit number. In `--data-dir --headless` the second word counts as a flag,
    // so the value is missing.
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
            // ADD_FAILURE does not stop the test, so the remaining cases still run. An exception
            // of another type is not caught here and fails the test.
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const UsageError& e) {
            // The expected message is a std::string, so this compares text. Where both sides are
            // `const char*` the tests use EXPECT_STREQ, as EXPECT_EQ would compare pointers.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// The check needs both flags, so it cannot be left to the reading of --screenshot-at: 6 against 5
// must fail in the second order too, where --seconds comes last.
TEST(CommandLineTest, AScreenshotPastTheRunsEndIsRefused) {
    // Either order of the flags: the run would end before the screenshot is due.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--seconds", "5", "--screenshot-at", "6:a.png"},
          std::vector<std::string>{"--screenshot-at", "6:a.png", "--seconds", "5"}}) {
        try {
            CommandLine::Parse(args);
            ADD_FAILURE() << "accepted " << args[0];
        } catch (const UsageError& e) {
            EXPECT_STREQ(e.what(), "bad value for --screenshot-at: 6 s is past --seconds 5");
        }
    }
    // The last frame of a run is at --seconds or just past it, so a screenshot there is taken.
    EXPECT_EQ(CommandLine::Parse({"--seconds", "5", "--screenshot-at", "5:a.png"}).screenshots.size(), 1U);
    EXPECT_EQ(CommandLine::Parse({"--frames", "3", "--screenshot-at", "60:a.png"}).screenshots.size(), 1U)
        << "a frame count alone does not tell when the run ends";
}

// The process id in the name keeps test processes that run side by side out of each other's
// folder. SetUp first deletes what a run that broke off may have left under the same name. It
// makes `shots` but not `data`, and the tests below rely on both.
class StartChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("bugarena-app-checks-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "shots");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(StartChecksTest, AScreenshotThatCannotBeWrittenIsRefusedAtStart) {
    const std::string shots = (folder / "shots").string();
    struct Case {
        std::string file;
        std::string message; // empty: accepted
    };
    // Parse must take all three paths, since the refusal is expected from CheckScreenshotFolders.
    // A missing parent folder is named in the message, and a path that is itself a folder has a
    // message of its own.
    const Case cases[] = {
        {shots + "/a.png", ""},
        {shots + "/missing/a.png",
         "cannot write screenshot " + shots + "/missing/a.png: no folder " + shots + "/missing"},
        {shots, "cannot write screenshot " + shots + ": it is a folder"},
    };
    for (const Case& c : cases) {
        CommandLine cl = CommandLine::Parse({"--screenshot-at", "1:" + c.file});
        if (c.message.empty()) {
            EXPECT_NO_THROW(CheckScreenshotFolders(cl)) << c.file;
            continue;
        }
        try {
            CheckScreenshotFolders(cl);
            ADD_FAILURE() << "accepted " << c.file;
        } catch (const UsageError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// The game's own start: the UI's commands are known when the script is read, so a misspelt
// command or a click with no name is refused with its line before anything starts.
TEST_F(StartChecksTest, TheGameRefusesAScriptWithAnUnknownCommandOrANamelessClick) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"5.0 click NicknameField\n5.2 type Beetle\n5.4 mouse_dwn 0\n",
         "input script line 3: unknown command: mouse_dwn"},
        {"# login\n5.0 click\n", "input script line 2: click takes at least 1 argument(s)"},
    };
    for (const Case& c : cases) {
        const std::string path = (folder / "input.txt").string();
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before RunGame reads it. Opening the file again empties it of the case before.
        std::ofstream(path) << c.script;
        // A single frame bounds the run should a script be accepted after all.
        CommandLine cl = CommandLine::Parse(
            {"--headless", "--frames", "1", "--data-dir", (folder / "data").string(), "--input-script", path});
        try {
            RunGame(cl);
            ADD_FAILURE() << "ran " << c.script;
        } catch (const UsageError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "data")) << "refused before the data folder is used";
}

} // namespace
