/*
 * Tests engine services that are reached through static functions: the quit hooks and the data
 * folder lock of Application, the log file of Log and the trace file of Trace. Their state belongs
 * to the process and outlasts a single test, so tests reset it first or take back what they set.
 * The file tests work in temp folders named after the process id, which they delete before and
 * after use. A FIFO without a reader stands for a file whose opening could block.
 */
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Trace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Made before the application state, so destroyed after it: like a scene component whose
// OnDestroy runs during static destruction and takes its quit hook back.
struct LateHookOwner {
    // 0 stands for no hook, as when the test that sets the id was not selected to run.
    int id = 0;
    ~LateHookOwner() {
        if (id != 0) {
            engine::Application::RemoveQuitHook(id);
        }
    }
} lateHookOwner;

TEST(ApplicationTest, AHookMayBeRemovedDuringStaticDestruction) {
    // The id is kept past the end of the test, so the destructor has something to hand back when
    // the process ends.
    lateHookOwner.id = engine::Application::AddQuitHook(engine::Application::QuitOrder::Game, [] {});
    SUCCEED(); // the check is the sanitizer build's clean exit
}

TEST(ApplicationTest, QuitHooksRunOnceInOrder) {
    engine::Application::ResetForTests();
    std::vector<std::string> calls;
    // Network is registered before Game but expected after it, so the order comes from QuitOrder
    // and not from the order of the calls.
    engine::Application::AddQuitHook(engine::Application::QuitOrder::Network, [&] { calls.push_back("network"); });
    engine::Application::AddQuitHook(engine::Application::QuitOrder::Game, [&] { calls.push_back("game"); });
    int removed = engine::Application::AddQuitHook(engine::Application::QuitOrder::Game, [&] { calls.push_back("x"); });
    engine::Application::RemoveQuitHook(removed);
    engine::Application::Quit();
    // The second call must add nothing: each hook appears once in the expected list.
    engine::Application::Quit();
    EXPECT_EQ(calls, (std::vector<std::string>{"game", "network"}));
}

TEST(ApplicationTest, DataFolderLockIsExclusive) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bugarena-lock-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Application::SetPersistentDataPath(dir);
    std::string error;
    // Another holder of the lock file: an open file description of its own.
    std::filesystem::create_directories(dir);
    // flock keeps its locks by open file description, so this descriptor conflicts with the
    // engine's own although both belong to one process.
    const int other = ::open((dir / "bugarena.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(engine::Application::LockDataFolder(error));
    EXPECT_EQ(error, "data folder " + dir.string() + " is in use by another instance of the game");
    ::close(other);

    // Closing the other descriptor has freed the lock, so the same call now succeeds.
    EXPECT_TRUE(engine::Application::LockDataFolder(error)) << error;
    EXPECT_TRUE(engine::Application::LockDataFolder(error)) << "held already";
    // A fresh open gives a separate description, which is refused while the engine holds the lock.
    const int probe = ::open((dir / "bugarena.lock").c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "the lock is held";
    ::close(probe);

    // A file where the folder should be.
    engine::Application::SetPersistentDataPath(dir / "bugarena.lock" / "sub");
    // The lock file from above now stands in the path, and no folder can be made below a regular
    // file. The message names the whole path that was asked for.
    EXPECT_FALSE(engine::Application::LockDataFolder(error));
    EXPECT_EQ(error, "data folder " + (dir / "bugarena.lock" / "sub").string() + " cannot be made");
    std::filesystem::remove_all(dir);
}

TEST(LogTest, FileThatCannotBeOpenedIsReportedAndNothingWaits) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bugarena-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::vector<std::string> lines;
    // Keeps the expected failure messages out of the test output; it is switched on again below.
    engine::Log::SetEchoToStderr(false);
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    // A blocking open of a FIFO for writing would wait for a reader. A non-blocking one fails at
    // once with ENXIO, whose text is the "No such device or address" expected below.
    EXPECT_FALSE(engine::Log::SetFile(dir / "fifo"));
    EXPECT_FALSE(engine::Log::SetFile(dir));
    EXPECT_TRUE(engine::Log::SetFile(dir / "game.log"));
    engine::Log::Info("kept");
    // The empty path replaces game.log as the log file, so lines of later tests do not go there.
    engine::Log::SetFile({});
    engine::Log::RemoveSink(sink);
    engine::Log::SetEchoToStderr(true);
    // The sink can receive the Info line as well, so this is a lower bound. The assert ends the
    // test before lines[0] and lines[1] could be read out of range.
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[0], "Log file " + (dir / "fifo").string() +
                            " cannot be opened (No such device or address); lines go to stderr only");
    EXPECT_EQ(lines[1], "Log file " + dir.string() + " cannot be opened (Is a directory); lines go to stderr only");
    std::ifstream log(dir / "game.log");
    std::string text;
    std::getline(log, text);
    // The first line of the file is the bare message, with nothing put in front of it.
    EXPECT_EQ(text, "kept");
    std::filesystem::remove_all(dir);
}

TEST(TraceTest, FileThatCannotBeWrittenThrowsWithTheReason) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bugarena-trace-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    // The try block is there to compare the message; EXPECT_THROW, used further down, checks the
    // type only.
    try {
        engine::Trace::Open(dir / "fifo");
        ADD_FAILURE() << "a FIFO without a reader was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), "cannot write trace file " + (dir / "fifo").string() + ": No such device or address");
    }
    EXPECT_THROW(engine::Trace::Open(dir / "missing" / "t.jsonl"), std::runtime_error);
    // Neither failed Open leaves the trace marked as open.
    EXPECT_FALSE(engine::Trace::IsOpen());
    std::filesystem::remove_all(dir);
}

} // namespace
