#include "core/tools/Json.h"
#include "engine/Application.h"
#include "engine/Trace.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/MobileAds.h"
#include "frontend/services/AdsManager.h"
#include "frontend/services/AnaliticsManager.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

constexpr const char* Key = "0123456789abcdef0123456789abcdef";

// The stores on the manual clock, the ad and analytics stand-ins fresh, the log caught.
class ServicesFixture : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        engine::MobileAds::ResetForTests();
        engine::AnalyticsService::ResetForTests();
        AnaliticsManager::SetTestModeSource(nullptr);
        Frame(0.0);
    }

    void TearDown() override {
        // The managers go first, then the services they use are reset, so no settings or events
        // carry over into the next test.
        AdsManager::Deactivate();
        AnaliticsManager::Deactivate();
        AnaliticsManager::SetTestModeSource(nullptr);
        engine::MobileAds::ResetForTests();
        engine::AnalyticsService::ResetForTests();
        StoresFixture::TearDown();
    }

    static void SetGameData(const std::string& json) { GameDataStorage::UpdateData(json); }

    void Wait(double seconds) {
        // Repeated addition of 0.1 is inexact: ten steps sum to slightly less than 1.0, so without
        // the small margin Wait(1.0) would run an eleventh step.
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) {
            Frame(0.1);
            engine::MobileAds::Update();
        }
    }

    int Count(const std::string& line) const {
        int count = 0;
        for (const auto& logged : logLines) {
            // Whole lines are compared, so a longer message with the same beginning does not
            // count.
            count += logged == line ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> lines;
        std::ifstream file(engine::AnalyticsService::FilePath());
        // If no file was written the stream fails at once and the result is empty, which the tests
        // read as nothing sent.
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(ServicesFixture, WithAdsOffNothingIsShownAndNothingFails) {
    SetGameData(R"({"AdsPavrinShow": false})");
    AdsManager& ads = AdsManager::Activate();
    ads.ShowDisplayedAds();
    Wait(3.0);
    EXPECT_EQ(ads.Interstitial(), nullptr);
    EXPECT_FALSE(engine::MobileAds::IsInitialized());
    EXPECT_FALSE(Logged("HandleAd"));
}

TEST_F(ServicesFixture, TheFirstScreenBeforeALoadRequestsAnewAndTheNextShowsTheAd) {
    AdsManager& ads = AdsManager::Activate();
    // No answer has arrived yet, so nothing opens and the pending ad is replaced by a new request.
    // Only the replacement's answer is counted below, hence one load and not two.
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
    // The first answer was due at 1 s and the replacement, requested at 0.5 s, is due at 1.5 s. At
    // 1.2 s nothing has been reported; by 1.7 s exactly one load has.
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
    engine::MobileAds::SetPresenter([&](const engine::MobileAds::Overlay& overlay) { shown = overlay; }, [] {});
    AdsManager& ads = AdsManager::Activate();
    for (int round = 0; round < 2; ++round) {
        Wait(1.0);
        ASSERT_TRUE(ads.Interstitial()->IsLoaded());
        ads.ShowDisplayedAds();
        // The overlay is cleared after each round, so a callback here proves that this round's ad
        // was presented.
        ASSERT_TRUE(shown.close);
        (visit ? shown.visit : shown.close)();
        shown = {};
        visit = true;
    }
    // Round one closes and round two visits. A visit also ends in a close, so there are two closes
    // but one departure.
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
    // No presenter is set, so the ad runs on its own timer of 2 s: still open after 1.9 s, closed
    // by 2.1 s.
    Wait(1.9);
    EXPECT_EQ(Count("HandleAdClosed event received"), 0);
    Wait(0.2);
    EXPECT_EQ(Count("HandleAdClosed event received"), 1);
}

TEST_F(ServicesFixture, FailuresAreLoggedWithTheServicesMessage) {
    // Set before activation so that the first requests, for the interstitial and the rewarded
    // video alike, both fail with this text.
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
    // Closing is enough to earn the reward here, so all four steps are in the log by the time it
    // returns.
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
        // The unary plus turns the lambda into a plain function pointer, which gives both branches
        // of the conditional a common type with nullptr.
        AnaliticsManager::SetTestModeSource(c.testMode ? +[] { return true; } : nullptr);
        AnaliticsManager& analytics = AnaliticsManager::Activate();
        AnaliticsManager::TelvioEventBattleEnd(1, 2, 3);
        EXPECT_FALSE(analytics.IsInitialized());
        EXPECT_FALSE(engine::AnalyticsService::IsInitialized());
        EXPECT_TRUE(AnalyticsLines().empty());
        AnaliticsManager::Deactivate();
        // The editor flag is global: left on, it would hide whether test mode alone stops the
        // second case, and would leak into other tests.
        engine::Application::SetEditor(false);
    }
}

TEST_F(ServicesFixture, WithLoggingOffTheServiceStaysOffAndTheForcedStartDoesNothing) {
    SetGameData(R"({"TelvioProjectLogging": false})");
    AnaliticsManager& analytics = AnaliticsManager::Activate();
    // The manager counts as initialized even though logging is off; only the service behind it
    // stays down, and the forced start does not override the setting.
    EXPECT_TRUE(analytics.IsInitialized());
    analytics.ForceInitializeAnalitics();
    EXPECT_FALSE(engine::AnalyticsService::IsInitialized());
    AnaliticsManager::TelvioEventBattlePlayerExpandsScoreboard();
    EXPECT_TRUE(AnalyticsLines().empty());
}

TEST_F(ServicesFixture, EventsAreLinesWithTypedPropertiesInOrderAndNoKeyAnywhere) {
    SetGameData(std::string(R"({"TelvioProjectAPIKey": ")") + Key + "\"}");
    // The trace is opened before activation so that it covers the start of analytics too, and is
    // closed before the file is read back.
    engine::Trace::Open(dir / "trace.jsonl");
    AnaliticsManager::Activate();
    AnaliticsManager::TelvioEventBattleEnd(2, 7, 1);
    // The written names differ from the method's: the event is BattlePlayerBugTypePlay and its
    // property BugType, as the expected line shows.
    AnaliticsManager::TelvioEventBattlePlayerBodyTypePlay("Armored", 12.5);
    // An event without properties is written without a properties object.
    AnaliticsManager::TelvioEventBattlePlayerExpandsScoreboard();
    // MoveJoystickSize is given twice: the later value 320.5 wins but keeps the first one's place,
    // ahead of HandType. IsInBattle always leads, even when the list is empty as in the next call.
    AnaliticsManager::TelvioEventControlsSettingsChanged(
        true, {{"MoveJoystickSize", 300.0}, {"HandType", "Left"}, {"MoveJoystickSize", 320.5}});
    AnaliticsManager::TelvioEventControlsSettingsChanged(false, {});
    engine::Trace::Close();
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
    // Finding an event first proves that the trace was really written, so the missing key below is
    // not just the result of an empty file.
    EXPECT_NE(traced.str().find("BattleEnd"), std::string::npos);
    EXPECT_EQ(traced.str().find(Key), std::string::npos);
}

TEST_F(ServicesFixture, ASecondActivationIsRefused) {
    AdsManager::Activate();
    AnaliticsManager::Activate();
    // The first instances are still active, so a second call throws instead of replacing them;
    // teardown deactivates the originals.
    EXPECT_THROW(AdsManager::Activate(), InvalidOperationException);
    EXPECT_THROW(AnaliticsManager::Activate(), InvalidOperationException);
}

} // namespace
