#include "StoreTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "engine/Time.h"

namespace {

using UserStoreTest = StoreTest;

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
    EXPECT_FALSE(std::filesystem::exists(PathOf("UserData.dat.tmp")));
}

TEST_F(UserStoreTest, AddingBodiesKeepsExistingOnesAndAddsNoDuplicates) {
    WriteFile("UserData.dat", R"({"AvailableBodiesRaw":[6,3]})");
    UserDataStorage::Activate();
    UserDataStorage::AddAvailableBodies();
    UserDataStorage::AddAvailableBodies();
    const auto bodies = UserDataStorage::Instance().AvailableBodies();
    EXPECT_EQ(std::vector<int>(bodies.begin(), bodies.end()), (std::vector<int>{6, 3, 1, 2, 4, 5}));
}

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
    EXPECT_GE(UserDataStorage::Instance().ChangeDate(), before);
    const JsonValue stored = JsonValue::parse(DecodedFile("UserData.dat"));
    EXPECT_EQ(stored["Nickname"], "outer");
    EXPECT_EQ(stored["IsMusicMute"], true);
}

TEST_F(UserStoreTest, EmptyChangeStillStampsNotifiesAndWrites) {
    UserDataStorage::Activate();
    UserDataStorage::Change([](UserDataImp& data) { data.SetChangeDate(DateTimeOffset::MinValue()); });
    int calls = 0;
    UserDataStorage::Instance().Subscribe(this, [&] { ++calls; });
    UserDataStorage::Change([] {});
    EXPECT_EQ(calls, 2);
    EXPECT_GT(UserDataStorage::Instance().ChangeDate(), DateTimeOffset::FromUtc(2020, 1, 1));
    EXPECT_NE(DecodedFile("UserData.dat").find("\"ChangeDate\":\"20"), std::string::npos);
}

// On a manual clock the stamp is exact: each outermost change writes the UTC time of its end, in
// the record and in the file, over what the edit set.
TEST_F(UserStoreTest, EveryChangeStampsTheCurrentUtcTime) {
    struct ScopedClock {
        ScopedClock() { engine::Time::SetSource(&clock); }
        ~ScopedClock() { engine::Time::SetSource(nullptr); }
        engine::ManualClock clock;
    } scoped;
    engine::ManualClock& clock = scoped.clock;
    const auto at = [](std::int64_t unixSeconds) {
        return std::chrono::system_clock::time_point{} + std::chrono::seconds(unixSeconds);
    };
    clock.SetUtc(at(1'900'000'000));
    UserDataStorage::Activate();
    const DateTimeOffset since = UserDataStorage::Instance().SinceDate();
    EXPECT_EQ(since, DateTimeOffset::FromSystemTime(at(1'900'000'000)));

    struct Case {
        const char* name;
        std::int64_t unixSeconds;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"an edit", 1'900'003'600, [] { UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("a"); }); }},
        {"an empty change", 1'900'090'000, [] { UserDataStorage::Change([] {}); }},
        {"an edit that sets the date", 1'900'200'000,
         [] { UserDataStorage::Change([](UserDataImp& data) { data.SetChangeDate(DateTimeOffset::MinValue()); }); }},
        {"nested changes", 1'900'300'000, [] {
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
        ResetAll();
        WriteFile("UserData.dat", c.content);
        UserDataStorage::Activate();
        EXPECT_EQ(UserDataStorage::Instance().Nickname(), "Ann");
        EXPECT_EQ(UserDataStorage::Instance().Language(), LanguageType::Ru);
        UserDataStorage::Change([] {});
        const std::string written = ReadFile("UserData.dat");
        EXPECT_EQ(written, Json::EncodeString(Json::Serialize(dynamic_cast<const UserDataImp&>(UserDataStorage::Instance()), false)) + "\n");
    }
}

TEST_F(UserStoreTest, StoredValuesStayOnLoad) {
    WriteFile("UserData.dat",
              R"({"Nickname":"Bo","Version":5,"SinceVersion":1,"SinceDate":"2001-02-03T04:05:06.0000000+01:00"})");
    UserDataStorage::Activate();
    EXPECT_EQ(UserDataStorage::Instance().Version(), 5);
    EXPECT_EQ(UserDataStorage::Instance().SinceVersion(), 1);
    EXPECT_EQ(UserDataStorage::Instance().SinceDate().ToString(), "2001-02-03T04:05:06.0000000+01:00");
}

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
    EXPECT_NE(DecodedFile("UserData.dat").find(R"("MobileSettings":null)"), std::string::npos);
}

TEST_F(UserStoreTest, UnreadableFileIsMovedAsideAndDefaultsAreUsed) {
    struct Case {
        const char* name;
        std::string content;
    };
    const std::string full = Json::EncodeString(Json::Serialize(UserDataImp{}, false));
    const Case cases[] = {
        {"truncated Base64", full.substr(0, full.size() / 2)},
        {"truncated JSON", R"({"Nickname":"Ann","Lang)"},
        {"wrong member type", R"({"Nickname":5})"},
        {"not an object", "[1,2]"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        logLines.clear();
        std::filesystem::remove(PathOf("UserData.dat.bad"));
        WriteFile("UserData.dat", c.content);
        ASSERT_NO_THROW(UserDataStorage::Activate());
        EXPECT_EQ(UserDataStorage::Instance().Nickname(), "");
        EXPECT_FALSE(std::filesystem::exists(PathOf("UserData.dat")));
        EXPECT_EQ(ReadFile("UserData.dat.bad"), c.content);
        EXPECT_TRUE(Logged("UserData.dat could not be read"));
        UserDataStorage::AddAvailableBodies();
        EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["AvailableBodiesRaw"], JsonValue::parse("[1,2,3,4,5]"));
    }
}

TEST_F(UserStoreTest, FailedWriteKeepsTheOldFileAndIsLogged) {
    UserDataStorage::Activate();
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("first"); });
    // A directory in the way of the temporary file makes the write fail.
    std::filesystem::create_directory(PathOf("UserData.dat.tmp"));
    std::filesystem::create_directory(PathOf("UserData.dat.tmp") / "x");
    EXPECT_NO_THROW(UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("second"); }));
    EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["Nickname"], "first");
    EXPECT_TRUE(Logged("Could not write UserData.dat"));
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "second");
}

TEST_F(UserStoreTest, ResetKeepsOldReadersValid) {
    UserDataStorage::Activate();
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("old"); });
    const IUserData& old = UserDataStorage::Instance();
    UserDataStorage::Reset();
    EXPECT_EQ(old.Nickname(), "old");
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "");
    EXPECT_EQ(JsonValue::parse(DecodedFile("UserData.dat"))["Nickname"], "");
}

TEST_F(UserStoreTest, GameTimerTicksOutsideChanges) {
    UserDataStorage::Activate();
    EXPECT_NO_THROW(UserDataStorage::UpdateGameTimer());
    EXPECT_TRUE(UserDataStorage::Instance().GameTimer().lastCalculationInTimeForPositiveAction.IsMinValue())
        << "nothing read the deltas, so the timer stays";
}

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

    RealtimeGameTimer fresh;
    EXPECT_EQ(fresh.DeltaTimeForPositiveActionSec(), 0.0);
    EXPECT_GT(fresh.DeltaTimeForNegativeActionSec(), 2000.0 * 365 * 24 * 3600) << "seconds since year 1";
}

} // namespace
