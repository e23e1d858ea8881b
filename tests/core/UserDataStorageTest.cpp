/*
 * Drives the user record store through loading, changing, saving and shutting down, and compares
 * the record in memory with UserData.dat on disk. When the outermost change ends, the store stamps
 * the change date, notifies listeners and saves. Loading keeps every member it can read, moves an
 * invalid file aside, and turns saving off when the file can be neither read nor moved. The last
 * tests replace the write function to hold the writer thread inside a write. The store is shared
 * by the whole process, so tests that load several files reset it before each one.
 */
#include "StoreTestSupport.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

#include "engine/Time.h"

namespace {

using UserStoreTest = StoreTest;

// Activation leaves the disk alone even on a first run. AddAvailableBodies causes the first write,
// so the first file on disk already lists bodies 1 to 5.
TEST_F(UserStoreTest, FirstRunWritesTheDefaultRecordWithTheSelectableBodies) {
    UserDataStorage::Activate();
    EXPECT_FALSE(std::filesystem::exists(PathOf("UserData.dat"))) << "activation writes nothing";
    UserDataStorage::AddAvailableBodies();

    const JsonValue stored = JsonValue::parse(DecodedFile("UserData.dat"));
    EXPECT_EQ(stored["Nickname"], "");
    EXPECT_EQ(stored["Language"], "None");
    EXPECT_EQ(stored["PlayerControlsType"], "None");
    EXPECT_EQ(stored["AvailableBodiesRaw"], JsonValue::parse("[1,2,3,4,5]"));
    EXPECT_EQ(stored["CompleteTutorialsRaw"], JsonValue::array());
    EXPECT_TRUE(stored["GamePadSettings"].is_null());
    // Comparing dumped text rather than values pins the order of the members too.
    EXPECT_EQ(stored["MobileSettings"].dump(), Json::Serialize(MobileSettings{}, false));
    EXPECT_EQ(stored["KeyboardAndMouseSettings"].dump(),
              R"({"HeadRotationSpeed":1.3,"KeyUp":119,"KeyDown":115,"KeyLeft":97,"KeyRight":100,"Fire1":0,)"
              R"("Fire2":1,"CameraTideDistance":0.0})");
    EXPECT_EQ(stored["GameTimer"].dump(),
              R"({"lastCalculationInTimeForPositiveAction":"0001-01-01T00:00:00.0000000+00:00",)"
              R"("lastCalculationInTimeForNegativeAction":"0001-01-01T00:00:00.0000000+00:00"})");
    EXPECT_EQ(stored["Version"], 2);
    EXPECT_EQ(stored["SinceVersion"], 2);
    EXPECT_FALSE(std::filesystem::exists(PathOf("GameData.dat")));
    // A save goes through a temporary file that is renamed over the record, so none may remain
    // once it has succeeded.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// Body 6 is outside the selectable 1 to 5 but stays, and 3 is not repeated: {6, 3} gains 1, 2, 4
// and 5 at its end. The second call finds them all present and adds nothing.
TEST_F(UserStoreTest, AddingBodiesKeepsExistingOnesAndAddsNoDuplicates) {
    WriteFile("UserData.dat", R"({"AvailableBodiesRaw":[6,3]})");
    UserDataStorage::Activate();
    UserDataStorage::AddAvailableBodies();
    UserDataStorage::AddAvailableBodies();
    const auto bodies = UserDataStorage::Instance().AvailableBodies();
    EXPECT_EQ(std::vector<int>(bodies.begin(), bodies.end()), (std::vector<int>{6, 3, 1, 2, 4, 5}));
}

// Changes are counted by depth, and only the one that brings the count back to zero stamps,
// notifies and writes. Here calls goes from 1 at subscribing to 2, although two edits ran.
TEST_F(UserStoreTest, NestedChangesWriteOnceAndNotifyOnce) {
    UserDataStorage::Activate();
    int calls = 0;
    UserDataStorage::Instance().Subscribe(this, [&] { ++calls; });
    EXPECT_EQ(calls, 1) << "subscribing calls at once";
    const DateTimeOffset before = UserDataStorage::Instance().ChangeDate();

    int writesSeenInside = 0;
    UserDataStorage::Change([&](UserDataImp& outer) {
        outer.SetNickname("outer");
        UserDataStorage::Change([&](UserDataImp& inner) { inner.SetIsMusicMute(true); });
        writesSeenInside += std::filesystem::exists(PathOf("UserData.dat")) ? 1 : 0;
    });
    EXPECT_EQ(writesSeenInside, 0) << "the inner change only counts";
    EXPECT_EQ(calls, 2);
    // Not strictly greater, because the clock may not have advanced between the two readings.
    EXPECT_GE(UserDataStorage::Instance().ChangeDate(), before);
    const JsonValue stored = JsonValue::parse(DecodedFile("UserData.dat"));
    EXPECT_EQ(stored["Nickname"], "outer");
    EXPECT_EQ(stored["IsMusicMute"], true);
}

// The store does not compare the record before and after an edit: ending a change is enough to
// stamp, notify and write. One call comes from subscribing and one from the empty change.
TEST_F(UserStoreTest, EmptyChangeStillStampsNotifiesAndWrites) {
    UserDataStorage::Activate();
    UserDataStorage::Change([](UserDataImp& data) { data.SetChangeDate(DateTimeOffset::MinValue()); });
    int calls = 0;
    UserDataStorage::Instance().Subscribe(this, [&] { ++calls; });
    UserDataStorage::Change([] {});
    EXPECT_EQ(calls, 2);
    EXPECT_GT(UserDataStorage::Instance().ChangeDate(), DateTimeOffset::FromUtc(2020, 1, 1));
    // A year that begins with 20 is enough to tell a real stamp from the minimum date, which is in
    // year 0001.
    EXPECT_NE(DecodedFile("UserData.dat").find("\"ChangeDate\":\"20"), std::string::npos);
}

// On a manual clock the stamp is exact: each outermost change writes the UTC time of its end, in
// the record and in the file, over what the edit set.
TEST_F(UserStoreTest, EveryChangeStampsTheCurrentUtcTime) {
    // The destructor clears the time source even if the test leaves early, so no later test reads
    // a clock that is already destroyed.
    struct ScopedClock {
        ScopedClock() { engine::Time::SetSource(&clock); }
        ~ScopedClock() { engine::Time::SetSource(nullptr); }
        engine::ManualClock clock;
    } scoped;
    engine::ManualClock& clock = scoped.clock;
    const auto at = [](std::int64_t unixSeconds) {
        return std::chrono::system_clock::time_point{} + std::chrono::seconds(unixSeconds);
    };
    // Set before activation, because a new record takes its since date at that moment.
    clock.SetUtc(at(1'900'000'000));
    UserDataStorage::Activate();
    const DateTimeOffset since = UserDataStorage::Instance().SinceDate();
    EXPECT_EQ(since, DateTimeOffset::FromSystemTime(at(1'900'000'000)));

    struct Case {
        const char* name;
        std::int64_t unixSeconds;
        std::function<void()> change;
    };
    // The times rise from case to case, so a change that failed to stamp would still show the time
    // of the case before it.
    const Case cases[] = {
        {"an edit", 1'900'003'600, [] { UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("a"); }); }},
        {"an empty change", 1'900'090'000, [] { UserDataStorage::Change([] {}); }},
        {"an edit that sets the date", 1'900'200'000,
         [] { UserDataStorage::Change([](UserDataImp& data) { data.SetChangeDate(DateTimeOffset::MinValue()); }); }},
        {"nested changes", 1'900'300'000,
         [] {
             UserDataStorage::Change([] { UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("b"); }); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.SetUtc(at(c.unixSeconds));
        c.change();
        const DateTimeOffset expected = DateTimeOffset::FromSystemTime(at(c.unixSeconds));
        EXPECT_EQ(UserDataStorage::Instance().ChangeDate(), expected);
        EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["ChangeDate"], expected.ToString());
        EXPECT_EQ(UserDataStorage::Instance().SinceDate(), since) << "only the change date moves";
    }
}

// The change has to end while the exception unwinds. Otherwise the depth would stay above zero and
// every later change would pass for a nested one and never be written. The edit is not rolled
// back: "kept", set before the throw, is stored, and the exception still reaches the caller.
TEST_F(UserStoreTest, ThrowingEditStillEndsTheChange) {
    UserDataStorage::Activate();
    int calls = 0;
    UserDataStorage::Instance().Subscribe(this, [&] { ++calls; });
    EXPECT_THROW(UserDataStorage::Change([](UserDataImp& data) {
                     data.SetNickname("kept");
                     throw std::runtime_error("edit failed");
                 }),
                 std::runtime_error);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["Nickname"], "kept");
    // The counter went back to zero: the next change writes again.
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("next"); });
    EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["Nickname"], "next");
}

TEST_F(UserStoreTest, ThrowingListenerDoesNotStopTheWriteOrOtherListeners) {
    UserDataStorage::Activate();
    int other = 0;
    bool armed = false;
    // Subscribe calls the listener at once, so armed is still false here and the throw is saved
    // for the change. The addresses of the two variables serve as separate listener keys; with one
    // shared key only one listener would remain.
    UserDataStorage::Instance().Subscribe(&armed, [&] {
        if (armed) {
            throw std::runtime_error("listener failed");
        }
    });
    UserDataStorage::Instance().Subscribe(&other, [&] { ++other; });
    armed = true;
    EXPECT_NO_THROW(UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("saved"); }));
    EXPECT_EQ(other, 2);
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "Event listener failed: listener failed"), logLines.end());
    EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["Nickname"], "saved");
}

// Listeners are told apart by the pointer given as the first argument. Subscribing again with the
// same pointer still calls at once, hence 2, but the change then adds one call and not two, hence
// 3.
TEST_F(UserStoreTest, SubscribeTwiceKeepsOneListener) {
    UserDataStorage::Activate();
    int calls = 0;
    UserDataStorage::Instance().Subscribe(this, [&] { ++calls; });
    UserDataStorage::Instance().Subscribe(this, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    UserDataStorage::Change([] {});
    EXPECT_EQ(calls, 3);
    UserDataStorage::Instance().Unsubscribe(this);
    UserDataStorage::Change([] {});
    EXPECT_EQ(calls, 3);
}

// Listeners run once the depth is back at zero, so a change made by one is outermost again and
// notifies in its turn. Subscribing gives call 1, the empty change call 2, and the change made
// inside call 2 gives call 3. The test for exactly 2 ends the recursion.
TEST_F(UserStoreTest, ListenerChangeIsAnOutermostChangeOfItsOwn) {
    UserDataStorage::Activate();
    int calls = 0;
    UserDataStorage::Instance().Subscribe(this, [&] {
        if (++calls == 2) {
            UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("from listener"); });
        }
    });
    UserDataStorage::Change([] {});
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["Nickname"], "from listener");
}

// The record is written as it stands, with no new stamp and no call to listeners. The single call
// counted is the one from subscribing.
TEST_F(UserStoreTest, SaveImmediatelyWritesWithoutNotifying) {
    UserDataStorage::Activate();
    int calls = 0;
    UserDataStorage::Instance().Subscribe(this, [&] { ++calls; });
    const DateTimeOffset changeDate = UserDataStorage::Instance().ChangeDate();
    UserDataStorage::Instance().SaveImmediately();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(UserDataStorage::Instance().ChangeDate(), changeDate);
    EXPECT_TRUE(std::filesystem::exists(PathOf("UserData.dat")));
}

// Activating twice is an error and not a reload, so a test that wants a second load has to reset
// the store first.
TEST_F(UserStoreTest, SecondActivationThrows) {
    UserDataStorage::Activate();
    try {
        UserDataStorage::Activate();
        FAIL() << "expected a throw";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "DataStorage UserDataImp already activated");
    }
}

TEST_F(UserStoreTest, ReadsStoredFileForms) {
    struct Case {
        const char* name;
        std::string content;
    };
    const std::string json = R"({"Nickname":"Ann","Language":"Ru"})";
    // Only the first line of a file is read as the record, so whatever follows it, even broken
    // JSON, does no harm. The byte-order mark is skipped.
    const Case cases[] = {
        {"plain JSON", json},
        {"plain JSON with a line break", json + "\n"},
        {"Base64", Json::EncodeString(json) + "\n"},
        {"Base64 with CRLF and more lines", Json::EncodeString(json) + "\r\nsecond line\r\n"},
        {"plain JSON then junk lines", json + "\n{broken\n"},
        {"byte-order mark", "\xEF\xBB\xBF" + json},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the activation of the previous case; without it the next Activate would throw.
        ResetAll();
        WriteFile("UserData.dat", c.content);
        UserDataStorage::Activate();
        EXPECT_EQ(UserDataStorage::Instance().Nickname(), "Ann");
        EXPECT_EQ(UserDataStorage::Instance().Language(), LanguageType::Ru);
        // An empty change is enough to rewrite the file. Whichever form was read, the new file is
        // one line of Base64 and a line feed.
        UserDataStorage::Change([] {});
        const std::string written = ReadFile("UserData.dat");
        EXPECT_EQ(written, Json::EncodeString(
                               Json::Serialize(dynamic_cast<const UserDataImp&>(UserDataStorage::Instance()), false)) +
                               "\n");
    }
}

// Loading does not raise an old or lower a newer version number to the 2 that a new record gets.
// The date keeps its +01:00 offset and is not converted to UTC.
TEST_F(UserStoreTest, StoredValuesStayOnLoad) {
    WriteFile("UserData.dat",
              R"({"Nickname":"Bo","Version":5,"SinceVersion":1,"SinceDate":"2001-02-03T04:05:06.0000000+01:00"})");
    UserDataStorage::Activate();
    EXPECT_EQ(UserDataStorage::Instance().Version(), 5);
    EXPECT_EQ(UserDataStorage::Instance().SinceVersion(), 1);
    EXPECT_EQ(UserDataStorage::Instance().SinceDate().ToString(), "2001-02-03T04:05:06.0000000+01:00");
}

// Null and missing differ. Null empties the settings pointer, while a missing member leaves the
// object that the constructor made. The OrDefault getter covers the null case by supplying default
// settings.
TEST_F(UserStoreTest, MissingAndNullSettingsRecords) {
    WriteFile("UserData.dat", R"({"Nickname":"x","MobileSettings":null})");
    UserDataStorage::Activate();
    const IUserData& user = UserDataStorage::Instance();
    EXPECT_EQ(user.Language(), LanguageType::None) << "a missing member keeps the constructor value";
    EXPECT_EQ(user.MobileSettings(), nullptr);
    EXPECT_EQ(user.MobileSettingsOrDefault().FireJoystickSize, 346.0F);
    ASSERT_NE(user.KeyboardAndMouseSettings(), nullptr);
    EXPECT_EQ(user.KeyboardAndMouseSettings()->KeyUp, 119);
    UserDataStorage::Change([] {});
    // The null is saved again, so asking for the defaults did not put a settings object into the
    // record.
    EXPECT_NE(DecodedFile("UserData.dat").find(R"("MobileSettings":null)"), std::string::npos);
}

TEST_F(UserStoreTest, InvalidFileIsMovedAsideAndDefaultsAreUsed) {
    struct Case {
        const char* name;
        std::string content;
    };
    const std::string full = Json::EncodeString(Json::Serialize(UserDataImp{}, false));
    // Half of the Base64 text may still decode, but then to JSON that breaks off, so it is invalid
    // either way. An empty file counts as invalid, unlike a missing one, which is a normal first
    // run.
    const Case cases[] = {
        {"truncated Base64", full.substr(0, full.size() / 2)},
        {"truncated JSON", R"({"Nickname":"Ann","Lang)"},
        {"not an object", "[1,2]"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        logLines.clear();
        // Removed so that each case gets the plain .bad name; otherwise the second case would be
        // moved to .bad.1.
        std::filesystem::remove(PathOf("UserData.dat.bad"));
        WriteFile("UserData.dat", c.content);
        ASSERT_NO_THROW(UserDataStorage::Activate());
        EXPECT_EQ(UserDataStorage::Instance().Nickname(), "");
        EXPECT_FALSE(std::filesystem::exists(PathOf("UserData.dat")));
        EXPECT_EQ(ReadFile("UserData.dat.bad"), c.content);
        EXPECT_TRUE(Logged("UserData.dat is not a valid record (")) << c.name;
        EXPECT_TRUE(Logged("moved to UserData.dat.bad, defaults are used"));
        UserDataStorage::AddAvailableBodies();
        // Once the invalid file is out of the way, saving works as on a first run.
        EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["AvailableBodiesRaw"], JsonValue::parse("[1,2,3,4,5]"));
    }
}

// The first free name is used: with .bad and .bad.1 taken, the file goes to .bad.2 and the earlier
// ones keep their content.
TEST_F(UserStoreTest, OlderBadFilesAreNeverReplaced) {
    WriteFile("UserData.dat.bad", "first");
    WriteFile("UserData.dat.bad.1", "second");
    WriteFile("UserData.dat", "third");
    UserDataStorage::Activate();
    EXPECT_EQ(ReadFile("UserData.dat.bad"), "first");
    EXPECT_EQ(ReadFile("UserData.dat.bad.1"), "second");
    EXPECT_EQ(ReadFile("UserData.dat.bad.2"), "third");
    EXPECT_TRUE(Logged("moved to UserData.dat.bad.2"));
}

// A record that cannot be moved aside stays, unchanged, and nothing is saved over it.
TEST_F(UserStoreTest, InvalidFileThatCannotBeMovedIsKept) {
    // Together with the loop, this takes every name from .bad to .bad.99. The first two are
    // folders with content, which a rename cannot replace, and the others are plain files that
    // must not be replaced.
    std::filesystem::create_directories(PathOf("UserData.dat.bad") / "x");
    std::filesystem::create_directories(PathOf("UserData.dat.bad.1") / "x");
    for (int n = 2; n < 100; ++n) {
        WriteFile("UserData.dat.bad." + std::to_string(n), "old");
    }
    const std::string content = R"({"Nickname":"Ann")";
    WriteFile("UserData.dat", content);
    UserDataStorage::Activate();
    UserDataStorage::AddAvailableBodies();
    EXPECT_EQ(ReadFile("UserData.dat"), content);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("UserData.dat.bad") / "x"));
    EXPECT_TRUE(Logged("UserData.dat is not a valid record (invalid JSON at byte ") &&
                Logged("and could not be moved aside"));
    EXPECT_FALSE(Logged("moved to"));
    EXPECT_TRUE(Logged("Changes to UserData.dat are not saved"));
}

// Anything in place of the record that is not a readable regular file: the game starts on
// defaults, says so, and neither moves, deletes nor writes over it.
TEST_F(UserStoreTest, UnreadableFileIsKeptAndNeverWrittenOver) {
    // make puts the obstacle at the path of the record, and reason is the text expected in the log
    // for it.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never ends,
    // so the kind of file has to be known before its content is read. Without that, these cases
    // would hang and not fail.
    const Case cases[] = {
        {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
        {"symlink to an endless device",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }, "not a regular file"},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "a folder, not a file"},
        {"too large",
         [](const std::filesystem::path& p) {
             // One byte over the limit, 4194305 bytes, is already refused.
             std::ofstream out(p, std::ios::binary);
             out << std::string(StorageFile::MaxFileBytes + 1, 'A');
         },
         "larger than 4194304 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        logLines.clear();
        // The previous case may have left a folder here, and remove_all takes that as well as a
        // link, without touching the link's target.
        std::filesystem::remove_all(PathOf("UserData.dat"));
        c.make(PathOf("UserData.dat"));
        // symlink_status does not follow links, so for the link case the type is that of the link
        // itself. A save that replaced the link by a regular file would show up in the comparison
        // below.
        const auto type = std::filesystem::symlink_status(PathOf("UserData.dat")).type();
        ASSERT_NO_THROW(UserDataStorage::Activate());
        EXPECT_EQ(UserDataStorage::Instance().Nickname(), "");
        EXPECT_TRUE(Logged(std::string("Stored record UserData.dat cannot be read (") + c.reason +
                           "); defaults are used in memory"));
        UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("not saved"); });
        // Edits still work for the rest of the session; they only stay in memory.
        EXPECT_EQ(UserDataStorage::Instance().Nickname(), "not saved");
        EXPECT_EQ(std::filesystem::symlink_status(PathOf("UserData.dat")).type(), type);
        EXPECT_FALSE(std::filesystem::exists(PathOf("UserData.dat.bad")));
        EXPECT_TRUE(Logged("Changes to UserData.dat are not saved"));
    }
}

TEST_F(UserStoreTest, FileWithoutReadPermissionIsKept) {
    // Root is not held back by permission bits, so the read would succeed and there would be
    // nothing to test.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string content = Json::EncodeString(R"({"Nickname":"Ann"})");
    WriteFile("UserData.dat", content);
    std::filesystem::permissions(PathOf("UserData.dat"), std::filesystem::perms::none);
    UserDataStorage::Activate();
    // Renaming a new file over the record needs rights on the folder only and would succeed here.
    // The unchanged content below therefore shows that the store itself withheld the save.
    UserDataStorage::AddAvailableBodies();
    // The test needs the permission back to read the file itself, and restores it only after the
    // attempt to save.
    std::filesystem::permissions(PathOf("UserData.dat"), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFile("UserData.dat"), content);
    EXPECT_TRUE(Logged("UserData.dat cannot be read (Permission denied)"));
}

// A stored number the record cannot hold must not stop every later save.
TEST_F(UserStoreTest, StoredNumberBeyondItsTypeTakesTheDefaultAndSavesGoOn) {
    // 1e39 is beyond the float range and 1e12 beyond 32 bits. Each costs only its own member: the
    // nickname and the other settings are still read.
    WriteFile(
        "UserData.dat",
        R"({"Nickname":"Ann","MobileSettings":{"FireJoystickSize":1e39},"KeyboardAndMouseSettings":{"KeyUp":1e12}})");
    UserDataStorage::Activate();
    const IUserData& user = UserDataStorage::Instance();
    EXPECT_EQ(user.Nickname(), "Ann") << "the rest of the record is read";
    EXPECT_EQ(user.MobileSettingsOrDefault().FireJoystickSize, 346.0F);
    EXPECT_EQ(user.KeyboardAndMouseSettingsOrDefault().KeyUp, 119);
    EXPECT_TRUE(Logged("\"FireJoystickSize\" is not finite or out of range; the default is kept"));
    EXPECT_TRUE(Logged("\"KeyUp\" is not finite or out of range; the default is kept"));

    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("Bo"); });
    EXPECT_FALSE(Logged("Could not write"));
    EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["Nickname"], "Bo");
}

// Infinity is written as null, and null read into a number keeps the default, so the size comes
// back as 346 after the reload.
TEST_F(UserStoreTest, NonFiniteValueHeldByTheGameIsSavedAsItsDefault) {
    UserDataStorage::Activate();
    UserDataStorage::Change([](UserDataImp& data) {
        data.SetNickname("Cy");
        data.MobileSettings()->FireJoystickSize = std::numeric_limits<float>::infinity();
    });
    EXPECT_FALSE(Logged("Could not write"));
    // Ends the activation so that the next one loads the file; checking the live record would
    // still show infinity.
    ResetAll();
    UserDataStorage::Activate();
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "Cy");
    EXPECT_EQ(UserDataStorage::Instance().MobileSettingsOrDefault().FireJoystickSize, 346.0F);
}

TEST_F(UserStoreTest, FailedWriteKeepsTheOldFileAndIsLogged) {
    UserDataStorage::Activate();
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("first"); });
    // A non-empty folder in place of the record makes the rename fail.
    std::filesystem::remove(PathOf("UserData.dat"));
    std::filesystem::create_directories(PathOf("UserData.dat") / "x");
    // A failed write is logged and not thrown to the caller, and the record in memory keeps the
    // new value.
    EXPECT_NO_THROW(UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("second"); }));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("UserData.dat") / "x"));
    // The expected text stops after "rename: ", since the system's own wording of the reason
    // follows and may vary.
    EXPECT_TRUE(Logged("Could not write UserData.dat: rename: "));
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "second");
    // The temporary file is already written when the rename fails, so the failure path has to
    // delete it.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
    }
}

// Reset puts a new default record in place and saves it, but keeps the old object alive. Code that
// still holds a reference goes on reading the old values and must ask for Instance() again to see
// the new ones.
TEST_F(UserStoreTest, ResetKeepsOldReadersValid) {
    UserDataStorage::Activate();
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("old"); });
    const IUserData& old = UserDataStorage::Instance();
    UserDataStorage::Reset();
    EXPECT_EQ(old.Nickname(), "old");
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "");
    EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["Nickname"], "");
}

// The timer is advanced without a surrounding Change.
TEST_F(UserStoreTest, GameTimerTicksOutsideChanges) {
    UserDataStorage::Activate();
    EXPECT_NO_THROW(UserDataStorage::UpdateGameTimer());
    EXPECT_TRUE(UserDataStorage::Instance().GameTimer().lastCalculationInTimeForPositiveAction.IsMinValue())
        << "nothing read the deltas, so the timer stays";
}

// Cloning null gives null. Comparing the serialized texts covers every member that the settings
// write, and the edit that follows shows that the two objects share no state.
TEST(MobileSettingsTest, CloneIsSeparate) {
    EXPECT_EQ(MobileSettings::Clone(nullptr), nullptr);
    MobileSettings original;
    original.IsLeftHandControl = true;
    original.AbilityButtonPosition = {1.0F, 2.0F};
    original.SetCameraTideDistance(4.0F);
    auto clone = MobileSettings::Clone(&original);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Json::Serialize(*clone, false), Json::Serialize(original, false));
    clone->FireJoystickSize = 1.0F;
    EXPECT_EQ(original.FireJoystickSize, 346.0F);
}

// The times are passed in, so the steps do not depend on the real clock. The two kinds of action
// keep separate times, and they differ when the clock goes back by ten seconds.
TEST(RealtimeGameTimerTest, Steps) {
    const DateTimeOffset t0 = DateTimeOffset::FromUtc(2024, 1, 1, 12);
    const DateTimeOffset t10 = DateTimeOffset::FromUtc(2024, 1, 1, 12, 0, 10);
    RealtimeGameTimer timer;
    timer.PositiveStep(t10);
    EXPECT_EQ(timer.lastCalculationInTimeForPositiveAction, t10);
    timer.NegativeStep(t10);
    EXPECT_EQ(timer.lastCalculationInTimeForNegativeAction, t10);
    // The clock goes back: the positive time stays, the negative one follows.
    timer.Update(t0);
    EXPECT_EQ(timer.lastCalculationInTimeForPositiveAction, t10);
    EXPECT_EQ(timer.lastCalculationInTimeForNegativeAction, t0);

    // Both times start at the minimum date. The positive delta treats that as "not started" and
    // gives 0, while the negative one gives the whole span: more than 2000 * 365 * 24 * 3600 =
    // 63,072,000,000 seconds.
    RealtimeGameTimer fresh;
    EXPECT_EQ(fresh.DeltaTimeForPositiveActionSec(), 0.0);
    EXPECT_GT(fresh.DeltaTimeForNegativeActionSec(), 2000.0 * 365 * 24 * 3600) << "seconds since year 1";
}

} // namespace

namespace {

// A write function that holds the writer thread inside its first write until released.
class HeldWriter {
public:
    // The installed function captures this, so the object has to outlive every write that goes
    // through it. It is also why copying is deleted.
    HeldWriter() {
        RecordWriter::SetWriteFunctionForTests(
            [this](const std::filesystem::path& path, const std::string& content, std::string& error) {
                // Each write notes its thread and content before it waits, so a test can see a
                // write that has begun but not reached the disk. released_ is never set back, so
                // writes after the release pass straight through.
                std::unique_lock lock(mutex_);
                threads_.push_back(std::this_thread::get_id());
                contents_.push_back(content);
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
                // Unlocked before the disk work, so that Contents and Threads do not wait for it.
                lock.unlock();
                return StorageFile::WriteAtomically(path, content, error);
            });
    }
    // Clears the function so that no later write calls into a destroyed object.
    ~HeldWriter() { RecordWriter::SetWriteFunctionForTests({}); }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    // Waits (bounded) until the writer thread is inside a write.
    bool WaitUntilWriting() {
        std::unique_lock lock(mutex_);
        // contents_ only grows, so a write that began before this call counts too. After ten
        // seconds without one the result is false and the test fails instead of hanging.
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !contents_.empty(); });
    }
    void Release() {
        // Setting the flag under the lock keeps the writer from missing the wake-up between
        // checking the flag and going to sleep.
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> Contents() {
        // Returns a copy made under the lock, because the writer thread may be appending at the
        // same time.
        std::lock_guard lock(mutex_);
        return contents_;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    std::vector<std::string> contents_;
    std::vector<std::thread::id> threads_;
};

std::string NicknameIn(const std::string& fileContent) {
    // Cuts at the line feed that ends a saved file. If there is none, find gives npos and substr
    // takes the whole text.
    return JsonValue::parse(Json::DecodeString(fileContent.substr(0, fileContent.find('\n'))))["Nickname"];
}

} // namespace

// The frame thread hands the record over and goes on while the disk write is held.
TEST_F(UserStoreTest, ChangesDoNotWaitForTheDiskAndOnlyTheLatestPendingRecordIsWritten) {
    // Created before activation so that the very first write is already held.
    HeldWriter held;
    UserDataStorage::Activate();
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("first"); });
    // Makes sure that the writer has taken "first". Otherwise a later name could replace it while
    // it was still pending, and there would be one write and not two.
    ASSERT_TRUE(held.WaitUntilWriting());
    for (int i = 0; i < 50; ++i) {
        UserDataStorage::Change([i](UserDataImp& data) { data.SetNickname("name " + std::to_string(i)); });
    }
    held.Release();
    // Waits for the held write and the pending one, so the lists read below are complete.
    UserDataStorage::Flush();

    const std::vector<std::string> writes = held.Contents();
    ASSERT_EQ(writes.size(), 2U) << "the held write, then only the latest of the fifty";
    EXPECT_EQ(NicknameIn(writes[0]), "first");
    EXPECT_EQ(NicknameIn(writes[1]), "name 49");
    EXPECT_EQ(NicknameIn(ReadFile("UserData.dat")), "name 49");
    // Thread ids are compared because the right file content alone would not show which thread
    // wrote it.
    for (std::thread::id id : held.Threads()) {
        EXPECT_NE(id, std::this_thread::get_id()) << "written on the frame thread";
    }
}

// Quit deactivates the stores: that waits for the write in progress and the pending one.
TEST_F(UserStoreTest, DeactivationWritesThePendingRecord) {
    HeldWriter held;
    UserDataStorage::Activate();
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("first"); });
    ASSERT_TRUE(held.WaitUntilWriting());
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("last"); });
    // Deactivate waits for the held write, so the release has to come from another thread; the
    // same thread would never get to it.
    std::thread releaser([&] { held.Release(); });
    UserDataStorage::Deactivate();
    // A thread that is still joinable when destroyed ends the program, so it is joined before the
    // checks.
    releaser.join();
    EXPECT_EQ(held.Contents().size(), 2U);
    EXPECT_EQ(NicknameIn(ReadFile("UserData.dat")), "last");
}

// Temporary files left by processes killed during a save go at the next start; the record, other
// files and the other store's temporaries stay.
TEST_F(UserStoreTest, StaleTemporariesOfAKilledSaveAreRemovedAtTheStart) {
    WriteFile("UserData.dat", R"({"Nickname":"Ann"})");
    // Only this record's name, ".tmp." and exactly six characters make a stale temporary. "a1B2c3"
    // and "zzzzzz" match; "short" has five characters and "toolong1" eight, so both stay.
    for (const char* name : {"UserData.dat.tmp.a1B2c3", "UserData.dat.tmp.zzzzzz", "UserData.dat.tmp.short",
                             "UserData.dat.bad", "GameData.dat.tmp.a1B2c3", "UserData.dat.tmp.toolong1"}) {
        WriteFile(name, "{}");
    }
    // "folder" has six letters and so matches by name; it stays because it is not a file.
    std::filesystem::create_directory(PathOf("UserData.dat.tmp.folder"));
    UserDataStorage::Activate();
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "Ann");
    EXPECT_FALSE(std::filesystem::exists(PathOf("UserData.dat.tmp.a1B2c3")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("UserData.dat.tmp.zzzzzz")));
    for (const char* kept : {"UserData.dat", "UserData.dat.tmp.short", "UserData.dat.bad", "GameData.dat.tmp.a1B2c3",
                             "UserData.dat.tmp.toolong1", "UserData.dat.tmp.folder"}) {
        EXPECT_TRUE(std::filesystem::exists(PathOf(kept))) << kept;
    }
    // The count of 2 also shows that the entries left in place were not counted as removed.
    EXPECT_TRUE(Logged("Removed 2 temporary file(s) of UserData.dat left by an interrupted save"));
}
