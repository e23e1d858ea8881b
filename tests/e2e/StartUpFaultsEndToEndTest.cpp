/*
 * Runs the client against bad arguments, special files and an occupied data folder, and checks
 * that it ends with the right code and a readable reason. Run starts one process in the test's own
 * folder, sends its stderr to a file there and waits; the test then searches the text that Stderr
 * reads back. The expected codes are 2 for refused input or a folder in use, 1 for a screenshot
 * that fails once the run is under way, and 0 when start-up copes with the trouble. The instance
 * test also keeps a second process alive beside Run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ProcessSupport.h"

namespace {

namespace fs = std::filesystem;

// Headless client runs that must end on their own, quickly, with the exit code they promise.
class StartUpFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the folder's name, so tests of this fixture do not see each
        // other's files.
        folder = e2e::EmptyRunFolder("faults-" + std::string(info->name()));
    }

    // Runs the client with the arguments; returns its exit code (-1 when it did not end in time).
    int Run(std::vector<std::string> args, const std::string& errName = "client.err") {
        // args is a copy, so putting the program path in front leaves the caller's list unchanged.
        args.insert(args.begin(), BUGARENA_CLIENT_PATH);
        e2e::Process client(args, (folder / errName).string());
        // After 20 seconds a hang becomes -1, which matches none of the expected codes and so
        // fails the test.
        return client.Wait(20000);
    }

    // A file that cannot be opened reads as empty text, so a search for a message then fails.
    std::string Stderr(const std::string& errName = "client.err") const {
        std::ifstream in(folder / errName);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string Data() const { return (folder / "data").string(); }

    fs::path folder;
};

TEST_F(StartUpFaultsTest, BadInputExitsWithTwoAndAMessage) {
    {
        std::ofstream script(folder / "bad.txt");
        script << "0.5 mouse_move 10 20\n1 mouse_down 1e30\n";
    }
    std::ofstream(folder / "misspelt.txt") << "0.5 mouse_move 10 20\n1 mouse_dwn 0\n";
    std::ofstream(folder / "nameless.txt") << "# login\n1 click\n";
    ASSERT_EQ(::mkfifo((folder / "fifo.txt").c_str(), 0644), 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--data-dir", ""}, "bad value for --data-dir: must not be empty"},
        {{"--data-dir", "--frames", "1"}, "missing value for --data-dir"},
        {{"--fixed-dt", "1e300"}, "bad value for --fixed-dt: '1e300' (at most 1)"},
        {{"--seconds", "1e300"}, "bad value for --seconds"},
        {{"--input-script", (folder / "bad.txt").string()}, "input script line 2: number out of range: 1e30"},
        {{"--input-script", (folder / "fifo.txt").string()}, "not a regular file"},
        {{"--trace", (folder / "no-such-folder" / "t.jsonl").string()}, "cannot write trace file"},
        {{"--input-script", (folder / "misspelt.txt").string()}, "input script line 2: unknown command: mouse_dwn"},
        {{"--input-script", (folder / "nameless.txt").string()}, "input script line 2: click takes at least 1"},
        {{"--screenshot-at", "1:" + (folder / "no-such-folder" / "a.png").string()}, "cannot write screenshot"},
        {{"--seconds", "1", "--screenshot-at", "2:" + (folder / "a.png").string()}, "2 s is past --seconds 1"},
    };
    for (const Case& c : cases) {
        // The case's arguments follow the common ones, so the --data-dir cases give that flag a
        // second time, after a good value.
        std::vector<std::string> args{"--headless", "--frames", "2", "--data-dir", Data()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(Stderr().find(c.message), std::string::npos) << Stderr();
    }
    // Had the parser taken --frames as the value of --data-dir, a folder of that name could appear
    // in the working directory.
    EXPECT_FALSE(fs::exists("--frames")) << "no folder is made from a flag";
}

// A screenshot the run never reaches is a failure, not a quiet success.
TEST_F(StartUpFaultsTest, AScreenshotTheRunNeverReachesExitsWithOne) {
    const fs::path shot = folder / "late.png";
    EXPECT_EQ(Run({"--headless", "--frames", "3", "--data-dir", Data(), "--screenshot-at", "60:" + shot.string()}), 1);
    EXPECT_NE(Stderr().find("before the screenshot at 60.00 s: " + shot.string()), std::string::npos) << Stderr();
    EXPECT_FALSE(fs::exists(shot));
}

// Special files in place of the records and the log: start-up neither hangs nor reads without
// end, nothing is replaced, and the game says what it could not use.
TEST_F(StartUpFaultsTest, SpecialFilesInTheDataFolderDoNotStopTheStartUp) {
    ASSERT_EQ(::mkfifo((folder / "data" / "UserData.dat").c_str(), 0644), 0);
    // Reading /dev/zero gives bytes without end, so a reader that waits for the end of the file
    // would not return.
    fs::create_symlink("/dev/zero", folder / "data" / "GameData.dat");
    ASSERT_EQ(::mkfifo((folder / "data" / "bugarena.log").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((folder / "data" / "ads_standin.json").c_str(), 0644), 0);
    EXPECT_EQ(Run({"--headless", "--frames", "60", "--fixed-dt", "0.05", "--data-dir", Data()}), 0);
    const std::string err = Stderr();
    EXPECT_NE(err.find("The ads stand-in ignores ads_standin.json: not a regular file"), std::string::npos) << err;
    EXPECT_NE(err.find("Stored record UserData.dat cannot be read (not a regular file)"), std::string::npos) << err;
    EXPECT_NE(err.find("Stored record GameData.dat cannot be read (not a regular file)"), std::string::npos) << err;
    EXPECT_NE(err.find("bugarena.log cannot be opened"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / "data" / "UserData.dat")));
    // symlink_status looks at the link itself and not at /dev/zero, so a regular file written over
    // the link would be noticed.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "data" / "GameData.dat")));
}

// A screenshot target that is a FIFO is not waited for: the shot fails and so does the run.
TEST_F(StartUpFaultsTest, AScreenshotIntoAFifoFailsTheRunWithoutWaiting) {
    ASSERT_EQ(::mkfifo((folder / "shot.png").c_str(), 0644), 0);
    // 60 frames of 0.05 s cover 3 s, so the shot at 1 s falls due well inside the run.
    EXPECT_EQ(Run({"--headless", "--frames", "60", "--fixed-dt", "0.05", "--data-dir", Data(), "--screenshot-at",
                   "1:" + (folder / "shot.png").string()}),
              1);
    const std::string err = Stderr();
    // This is the system's text for ENXIO, which a non-blocking open for writing gives on a FIFO
    // that has no reader.
    EXPECT_NE(err.find("Cannot write screenshot " + (folder / "shot.png").string() + ": No such device or address"),
              std::string::npos)
        << err;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / "shot.png")));
}

TEST_F(StartUpFaultsTest, SecondInstanceOnTheSameDataFolderExitsWithTwo) {
    // 60 seconds is only an upper bound that keeps this instance alive during the checks; it is
    // killed below.
    std::vector<std::string> first{BUGARENA_CLIENT_PATH, "--headless", "--data-dir", Data(), "--seconds", "60"};
    e2e::Process running(first, (folder / "first.err").string());
    ASSERT_TRUE(running.Started());
    // The first instance holds the folder once the lock file cannot be taken.
    bool held = false;
    // Polls up to 400 times, 25 ms apart, which gives the first instance about 10 seconds to take
    // its lock.
    for (int i = 0; i < 400 && !held; ++i) {
        // Without O_CREAT the probe cannot make the lock file itself; until the client has made
        // it, the open fails and the loop goes on.
        const int fd = ::open((folder / "data" / "bugarena.lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // LOCK_NB makes a held lock an immediate error. If the probe gets the lock instead,
            // closing the descriptor gives it up again.
            held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
        }
        if (!held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(Run({"--headless", "--frames", "2", "--data-dir", Data()}, "second.err"), 2);
    EXPECT_NE(Stderr("second.err").find("is in use by another instance of the game"), std::string::npos)
        << Stderr("second.err");
    // The system drops the lock when the process dies, so the third run can start although the
    // lock file may still be there.
    running.Kill();
    EXPECT_EQ(Run({"--headless", "--frames", "2", "--data-dir", Data()}, "third.err"), 0)
        << "the lock ends with its process: " << Stderr("third.err");
}

} // namespace
