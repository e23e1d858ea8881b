/*
 * Checks the ads manager and the analytics manager against simulated services, reading the outcome
 * from log lines, the events file and the services' own state. The fixture resets the global state
 * of both services around a test, and Wait moves the frame clock and the ad service together, so
 * load and close times can be checked to a tenth of a second. Game data and ad settings are put in
 * place before a manager is activated, because activation already requests the first ads and
 * decides whether analytics starts. The later tests put unusual files in place of the events file
 * and the ad settings file, and check that failures are reported and defaults kept.
 */
#include "core/ValueRanges.h"
#include "core/tools/Json.h"
#include "engine/Application.h"
#include "engine/Trace.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/MobileAds.h"
#include "frontend/services/AdsManager.h"
#include "frontend/services/AnaliticsManager.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Put into the game data as the project key and then searched for in the log and the trace, where
// it must not appear.
constexpr const char* Key = "0123456789abcdef0123456789abcdef";

// The stores on the manual clock, the ad and analytics stand-ins fresh, the log caught.
class ServicesFixture : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        engine::MobileAds::ResetForTests();
        engine::AnalyticsService::ResetForTests();
        AnaliticsManager::SetTestModeSource(nullptr);
        // A frame of zero length runs the loop once without moving the clock.
        Frame(0.0);
    }

    // The managers and services are global, and a second Activate throws, so both managers are
    // deactivated whatever the test did. Some tests activate just one of them, so Deactivate has
    // to accept a manager that is not active.
    void TearDown() override {
        AdsManager::Deactivate();
        AnaliticsManager::Deactivate();
        AnaliticsManager::SetTestModeSource(nullptr);
        engine::MobileAds::ResetForTests();
        engine::AnalyticsService::ResetForTests();
        StoresFixture::TearDown();
    }

    static void SetGameData(const std::string& json) { GameDataStorage::UpdateData(json); }

    // Ten additions of 0.1 give slightly less than 1.0, so without the small margin Wait(1.0)
    // would take an eleventh step. The ad service is updated after the frame so that it sees the
    // new time.
    void Wait(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) {
            Frame(0.1);
            engine::MobileAds::Update();
        }
    }

    // Matches whole lines and counts repeats, where Logged is given fragments and answers yes or
    // no.
    int Count(const std::string& line) const {
        int count = 0;
        for (const auto& logged : logLines) {
            count += logged == line ? 1 : 0;
        }
        return count;
    }

    // If the file does not exist, the stream fails to open and the result is empty, which is what
    // the tests expect when nothing was sent.
    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> lines;
        std::ifstream file(engine::AnalyticsService::FilePath());
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

// The switch must be in the game data before activation. Showing an ad is still allowed: it
// creates no interstitial, leaves the service uninitialised and logs no ad event, even after 3
// seconds.
TEST_F(ServicesFixture, WithAdsOffNothingIsShownAndNothingFails) {
    SetGameData(R"({"AdsPavrinShow": false})");
    AdsManager& ads = AdsManager::Activate();
    ads.ShowDisplayedAds();
    Wait(3.0);
    EXPECT_EQ(ads.Interstitial(), nullptr);
    EXPECT_FALSE(engine::MobileAds::IsInitialized());
    EXPECT_FALSE(Logged("HandleAd"));
}

// Showing too early replaces the pending interstitial with a new request. Two requests were made
// by then, yet just one loaded line appears, because the dropped one stays silent.
TEST_F(ServicesFixture, TheFirstScreenBeforeALoadRequestsAnewAndTheNextShowsTheAd) {
    AdsManager& ads = AdsManager::Activate();
    ads.ShowDisplayedAds();
    EXPECT_FALSE(Logged("HandleAdOpened event received"));
    Wait(1.0);
    EXPECT_EQ(Count("HandleAdLoaded event received"), 1);
    ads.ShowDisplayedAds();
    EXPECT_EQ(Count("HandleAdOpened event received"), 1);
}

TEST_F(ServicesFixture, ADroppedInterstitialsLateAnswerReachesNobody) {
    engine::MobileAds::Settings().loadDelaySeconds = 1.0;
    AdsManager& ads = AdsManager::Activate();
    Wait(0.5);
    ads.ShowDisplayedAds(); // drops the first ad, whose answer is due at 1 s
    Wait(0.7);
    EXPECT_EQ(Count("HandleAdLoaded event received"), 0);
    EXPECT_FALSE(ads.Interstitial()->IsLoaded());
    Wait(0.5);
    EXPECT_EQ(Count("HandleAdLoaded event received"), 1);
    EXPECT_TRUE(ads.Interstitial()->IsLoaded());
}

TEST_F(ServicesFixture, ClosingAndVisitingRequestTheNextAdAtOnce) {
    bool visit = false;
    engine::MobileAds::Overlay shown;
    // The presenter keeps the overlay's callbacks in a local variable, so the test can act as the
    // player who closes or visits the ad.
    engine::MobileAds::SetPresenter([&](const engine::MobileAds::Overlay& overlay) { shown = overlay; }, [] {});
    AdsManager& ads = AdsManager::Activate();
    for (int round = 0; round < 2; ++round) {
        Wait(1.0);
        ASSERT_TRUE(ads.Interstitial()->IsLoaded());
        ads.ShowDisplayedAds();
        ASSERT_TRUE(shown.close);
        (visit ? shown.visit : shown.close)();
        // Cleared so that the assertion on shown.close in the next round proves that a new overlay
        // was presented. Round 0 closes the ad and round 1 visits it; a visit also ends in a
        // close, hence two closed lines and one leaving line.
        shown = {};
        visit = true;
    }
    EXPECT_EQ(Count("HandleAdClosed event received"), 2);
    EXPECT_EQ(Count("HandleAdLeavingApplication event received"), 1);
    Wait(1.0);
    // The first load, one after the close, and one each after the visit's departure and close.
    EXPECT_EQ(Count("HandleAdLoaded event received"), 4);
}

TEST_F(ServicesFixture, AHeadlessAdClosesItselfAfterItsTime) {
    engine::MobileAds::Settings().autoCloseSeconds = 2.0;
    AdsManager& ads = AdsManager::Activate();
    Wait(1.0);
    ads.ShowDisplayedAds();
    Wait(1.9);
    EXPECT_EQ(Count("HandleAdClosed event received"), 0);
    Wait(0.2);
    EXPECT_EQ(Count("HandleAdClosed event received"), 1);
}

// A message in failMessage makes loads fail with that text. The interstitial and the rewarded
// video are requested separately, so each logs its own line.
TEST_F(ServicesFixture, FailuresAreLoggedWithTheServicesMessage) {
    engine::MobileAds::Settings().failMessage = "No fill";
    AdsManager::Activate();
    Wait(1.0);
    EXPECT_EQ(Count("HandleFailedToReceiveAd event received with message: No fill"), 1);
    EXPECT_EQ(Count("HandleRewardBasedVideoFailedToLoad event received with message: No fill"), 1);
}

TEST_F(ServicesFixture, TheRewardedFlowLogsEveryStepAndRequestsTheNextVideo) {
    engine::MobileAds::Overlay shown;
    engine::MobileAds::SetPresenter([&](const engine::MobileAds::Overlay& overlay) { shown = overlay; }, [] {});
    engine::MobileAds::Settings().rewardAmount = 5;
    engine::MobileAds::Settings().rewardType = "coins";
    AdsManager& ads = AdsManager::Activate();
    Wait(1.0);
    EXPECT_EQ(Count("HandleRewardBasedVideoLoaded event received"), 1);
    EXPECT_TRUE(AdsManager::GetVideoButtonAvailable());
    ads.ShowVideoAds();
    // Closing the overlay is enough to earn the reward here. The loop below checks that each step
    // was logged once, not the order of the steps.
    shown.close();
    for (const char* line :
         {"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
          "HandleRewardBasedVideoRewarded event received for 5 coins", "HandleRewardBasedVideoClosed event received"}) {
        EXPECT_EQ(Count(line), 1) << line;
    }
    Wait(1.0);
    // The reward and the close each asked for the next one.
    EXPECT_EQ(Count("HandleRewardBasedVideoLoaded event received"), 3);
    ads.ShowVideoAds();
    shown.visit();
    EXPECT_EQ(Count("HandleRewardBasedVideoLeftApplication event received"), 1);
}

TEST_F(ServicesFixture, TestModeAndTheEditorSendNothing) {
    struct Case {
        bool editor;
        bool testMode;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        engine::Application::SetEditor(c.editor);
        // The unary plus turns the lambda into a plain function pointer, which gives the
        // conditional a common type with nullptr.
        AnaliticsManager::SetTestModeSource(c.testMode ? +[] { return true; } : nullptr);
        AnaliticsManager& analytics = AnaliticsManager::Activate();
        AnaliticsManager::TelvioEventBattleEnd(1, 2, 3);
        EXPECT_FALSE(analytics.IsInitialized());
        EXPECT_FALSE(engine::AnalyticsService::IsInitialized());
        EXPECT_TRUE(AnalyticsLines().empty());
        // Without this, Activate in the second round would throw. The editor flag is global too
        // and is put back for whatever runs next.
        AnaliticsManager::Deactivate();
        engine::Application::SetEditor(false);
    }
}

// The manager counts as initialised although the service is off, unlike in test mode or the
// editor, where neither is. The forced start must respect the logging switch as well.
TEST_F(ServicesFixture, WithLoggingOffTheServiceStaysOffAndTheForcedStartDoesNothing) {
    SetGameData(R"({"TelvioProjectLogging": false})");
    AnaliticsManager& analytics = AnaliticsManager::Activate();
    EXPECT_TRUE(analytics.IsInitialized());
    analytics.ForceInitializeAnalitics();
    EXPECT_FALSE(engine::AnalyticsService::IsInitialized());
    AnaliticsManager::TelvioEventBattlePlayerExpandsScoreboard();
    EXPECT_TRUE(AnalyticsLines().empty());
}

TEST_F(ServicesFixture, EventsAreLinesWithTypedPropertiesInOrderAndNoKeyAnywhere) {
    SetGameData(std::string(R"({"TelvioProjectAPIKey": ")") + Key + "\"}");
    // Opened before activation, so that the trace also covers the start of the service, and closed
    // before it is read, so that its content is complete on disk.
    engine::Trace::Open(dir / "trace.jsonl");
    AnaliticsManager::Activate();
    AnaliticsManager::TelvioEventBattleEnd(2, 7, 1);
    AnaliticsManager::TelvioEventBattlePlayerBodyTypePlay("Armored", 12.5);
    AnaliticsManager::TelvioEventBattlePlayerExpandsScoreboard();
    // MoveJoystickSize is given twice. The later value 320.5 wins but keeps the place of the
    // first, ahead of HandType.
    AnaliticsManager::TelvioEventControlsSettingsChanged(
        true, {{"MoveJoystickSize", 300.0}, {"HandType", "Left"}, {"MoveJoystickSize", 320.5}});
    // An empty list leaves IsInBattle as the only property.
    AnaliticsManager::TelvioEventControlsSettingsChanged(false, {});
    engine::Trace::Close();
    // The text is compared exactly, so property order and number format count: 2 has no decimal
    // point. An event without arguments has no "properties" member at all.
    const std::vector<std::string> expected = {
        R"({"event":"BattleEnd","properties":{"Place":2,"Kills":7,"Deaths":1}})",
        R"({"event":"BattlePlayerBugTypePlay","properties":{"BugType":"Armored","PlayTime":12.5}})",
        R"({"event":"BattlePlayerExpandsScoreboard"})",
        R"({"event":"ControlsSettingsChanged","properties":{"IsInBattle":true,"MoveJoystickSize":320.5,"HandType":"Left"}})",
        R"({"event":"ControlsSettingsChanged","properties":{"IsInBattle":false}})",
    };
    EXPECT_EQ(AnalyticsLines(), expected);
    for (const auto& line : logLines) {
        EXPECT_EQ(line.find(Key), std::string::npos) << line;
    }
    std::ifstream trace(dir / "trace.jsonl");
    std::stringstream traced;
    traced << trace.rdbuf();
    // Finding an event first proves that the trace was recording. Otherwise the missing key in the
    // next check would mean nothing.
    EXPECT_NE(traced.str().find("BattleEnd"), std::string::npos);
    EXPECT_EQ(traced.str().find(Key), std::string::npos);
}

// A write that fails is said to have failed; nothing claims the event was sent. The file size
// limit stands in for a full disk: the write itself fails.
TEST_F(ServicesFixture, AFailedAnalyticsWriteIsLoggedAsAFailureNotAsSent) {
    SetGameData(std::string(R"({"TelvioProjectAPIKey": ")") + Key + "\"}");
    AnaliticsManager::Activate();
    AnaliticsManager::TelvioEventBattlePlayerExpandsScoreboard();
    // One event must already be on disk, because the limit below is taken from the size of the
    // file.
    ASSERT_EQ(AnalyticsLines().size(), 1U);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignored before
    // the limit is lowered, it lets the write return an error instead.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // Lowers the soft limit alone, to the current file size, so that any append fails. The hard
    // limit stays, which lets an unprivileged process raise the soft one again.
    full.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(engine::AnalyticsService::FilePath()));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    // The limit holds for the whole process, so it covers this single call and is lifted before
    // anything else is written.
    AnaliticsManager::TelvioEventBattleEnd(1, 2, 3);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_FALSE(Logged("Analytics event sent: BattleEnd"));
    EXPECT_TRUE(Logged("Analytics event BattleEnd not sent: cannot append to"));
    EXPECT_EQ(AnalyticsLines().size(), 1U) << "no torn line is left";
    // With room again, the same event goes through. Two lines in total, not three, show that the
    // failed event was not kept and sent later.
    AnaliticsManager::TelvioEventBattleEnd(1, 2, 3);
    EXPECT_TRUE(Logged("Analytics event sent: BattleEnd"));
    EXPECT_EQ(AnalyticsLines().size(), 2U);
}

// A FIFO or a folder in place of the events file neither stops the game nor passes for sent.
TEST_F(ServicesFixture, ASpecialFileInPlaceOfTheAnalyticsFileIsNotWaitedFor) {
    SetGameData(std::string(R"({"TelvioProjectAPIKey": ")") + Key + "\"}");
    AnaliticsManager::Activate();
    const std::filesystem::path file = engine::AnalyticsService::FilePath();
    // mkfifo fails if the path exists, so this also shows that activation alone creates no events
    // file.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    // A blocking open for writing would wait here until a reader came. The expected text is that
    // of ENXIO, which a non-blocking open returns for a FIFO without a reader.
    AnaliticsManager::TelvioEventBattleEnd(1, 2, 3);
    // Opened without waiting: a FIFO with no reader is refused at once.
    EXPECT_TRUE(Logged("Analytics event BattleEnd not sent: cannot append to " + file.string() +
                       " (No such device or address)"));
    std::filesystem::remove(file);
    // A folder cannot be opened for writing either. This time the check is just that no success is
    // claimed.
    std::filesystem::create_directory(file);
    AnaliticsManager::TelvioEventBattleEnd(1, 2, 3);
    EXPECT_FALSE(Logged("Analytics event sent: BattleEnd"));
}

// "ads_standin.json": each knob takes only a value of its type and range; another keeps the
// default with a line naming the file and the key; an unusable file changes nothing and says why.
TEST_F(ServicesFixture, EveryAdsStandInKeyTakesOnlyValuesOfItsTypeAndRange) {
    const std::filesystem::path file = dir / engine::MobileAds::SettingsFileName;
    // Starts from the defaults, replaces whatever is at the path and loads the new text with the
    // range check. The unnamed stream closes at the end of its statement, so the file is complete
    // before it is read. The settings come back as a copy, which later resets do not touch.
    const auto load = [&file](const std::string& text) {
        engine::MobileAds::ResetForTests();
        std::filesystem::remove_all(file);
        std::ofstream(file) << text;
        engine::MobileAds::LoadSettings(file, [](const std::string& key, double& value, double fallback) {
            return ValueRanges::Apply(key, value, fallback, engine::MobileAds::SettingsFileName);
        });
        return engine::MobileAds::Settings();
    };
    const engine::MobileAds::StandInSettings defaults;
    // Zero, values far below and far above, a fraction, strings, an array and null: for any key,
    // some of these have the wrong type.
    const nlohmann::json probes[] = {0, -1e9, 1e30, 0.5, "NaN", nlohmann::json::array({"x"}), nullptr, "text"};
    for (const char* key : {"loadDelaySeconds", "failMessage", "autoCloseSeconds", "rewardAmount", "rewardType"}) {
        for (const nlohmann::json& probe : probes) {
            SCOPED_TRACE(std::string(key) + " = " + probe.dump());
            logLines.clear();
            const engine::MobileAds::StandInSettings got = load(nlohmann::json{{key, probe}}.dump());
            // Turned into JSON so that a setting can be looked up by its key and compared with the
            // probe. Numbers compare by value there, so the integer 0 equals a stored 0.0.
            const nlohmann::json back = {{"loadDelaySeconds", got.loadDelaySeconds},
                                         {"failMessage", got.failMessage},
                                         {"autoCloseSeconds", got.autoCloseSeconds},
                                         {"rewardAmount", got.rewardAmount},
                                         {"rewardType", got.rewardType}};
            const nlohmann::json original = {{"loadDelaySeconds", defaults.loadDelaySeconds},
                                             {"failMessage", defaults.failMessage},
                                             {"autoCloseSeconds", defaults.autoCloseSeconds},
                                             {"rewardAmount", defaults.rewardAmount},
                                             {"rewardType", defaults.rewardType}};
            nlohmann::json others = back;
            others.erase(key);
            nlohmann::json otherDefaults = original;
            otherDefaults.erase(key);
            EXPECT_EQ(others, otherDefaults) << "no other value changed";
            const nlohmann::json& value = back[key];
            // A probe is either taken as it is or rejected; no clamped value is accepted. For
            // example, "text" is valid for failMessage, while for loadDelaySeconds the default
            // must stay and a line must be logged.
            if (value != probe) {
                EXPECT_EQ(value, original[key]) << "the default is kept";
                EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [key](const std::string& line) {
                    return line.find(std::string(key) + "\"") != std::string::npos &&
                           line.find("ads_standin.json") != std::string::npos;
                })) << "a line names the file and the key";
            }
            // Keys with an entry under "AdsStandIn." must end up inside that range, whether the
            // probe or the default won. A key without an entry must be a string, so a new numeric
            // setting without a range fails here.
            if (const ValueRange* range = ValueRanges::Find(std::string("AdsStandIn.") + key)) {
                EXPECT_TRUE(value.get<double>() >= range->min && value.get<double>() <= range->max);
            } else {
                EXPECT_TRUE(original[key].is_string()) << key << " has no range";
            }
        }
    }
    EXPECT_EQ(load(R"({"loadDelaySeconds":0.25,"autoCloseSeconds":2,"failMessage":"no fill"})").loadDelaySeconds, 0.25);
    EXPECT_EQ(engine::MobileAds::Settings().failMessage, "no fill");

    // Files that cannot be used: nothing changes, and the line says what is wrong.
    struct Unusable {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Unusable unusable[] = {
        {"a folder", [&] { std::filesystem::create_directory(file); }, "a folder, not a file"},
        {"a FIFO", [&] { ::mkfifo(file.c_str(), 0644); }, "not a regular file"},
        {"too large",
         [&] {
             // This is valid JSON with a valid key, so size is the one ground for refusal. The
             // message alone fills MaxSettingsBytes and the 18 characters around it push the file
             // over. Were it read, failMessage would change and the check below would fail.
             std::ofstream(file) << R"({"failMessage":")" << std::string(engine::MobileAds::MaxSettingsBytes, 'x')
                                 << "\"}";
         },
         "larger than"},
        {"not an object", [&] { std::ofstream(file) << "[1,2]"; }, "it is not a JSON object"},
    };
    for (const Unusable& u : unusable) {
        SCOPED_TRACE(u.what);
        engine::MobileAds::ResetForTests();
        // remove_all also clears the folder or FIFO left by the previous case, so each case can
        // create its own kind of file at the same path.
        std::filesystem::remove_all(file);
        u.make();
        logLines.clear();
        engine::MobileAds::LoadSettings(file);
        EXPECT_TRUE(Logged(std::string("The ads stand-in ignores ads_standin.json: ") + u.reason));
        EXPECT_EQ(engine::MobileAds::Settings().failMessage, defaults.failMessage);
        EXPECT_EQ(engine::MobileAds::Settings().loadDelaySeconds, defaults.loadDelaySeconds);
    }
    // With nothing at the path the loader must stay silent, since the settings file is optional.
    std::filesystem::remove_all(file);
    logLines.clear();
    engine::MobileAds::LoadSettings(file);
    EXPECT_FALSE(Logged("ads_standin.json")) << "a missing file is not an error";
}

// The first instance has to be deactivated before another may start; until then Activate throws
// instead of replacing it.
TEST_F(ServicesFixture, ASecondActivationIsRefused) {
    AdsManager::Activate();
    AnaliticsManager::Activate();
    EXPECT_THROW(AdsManager::Activate(), InvalidOperationException);
    EXPECT_THROW(AnaliticsManager::Activate(), InvalidOperationException);
}

} // namespace
