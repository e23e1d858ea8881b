/*
 * Shows an interstitial over the real menus and checks that each way out hides it, logs the right
 * events and gets the next ad loaded. Setup resets the ad service, builds the menus, then
 * activates the ads manager and pumps the service once so that an ad is ready. Answers arrive only
 * when the service is updated, which the tests do by hand.
 */
#include "frontend/ui/AdOverlay.h"
#include "engine/Scene.h"
#include "engine/services/MobileAds.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiScriptCommands.h"
#include "frontend/services/AdsManager.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The menus with the ads on and answers that come at the next update.
class AdOverlayFixture : public MenuFixture {
protected:
    void SetUp() override {
        engine::MobileAds::ResetForTests();
        MenuFixture::SetUp();
        // The delay has to be zero before Activate makes its first request; otherwise the single
        // Update below would not be enough to load an ad.
        engine::MobileAds::Settings().loadDelaySeconds = 0.0;
        AdsManager::Activate();
        engine::MobileAds::Update();
        overlay = engine::Scene::Current().FindObjectOfType<AdOverlay>(true);
    }

    void TearDown() override {
        AdsManager::Deactivate();
        engine::MobileAds::ResetForTests();
        MenuFixture::TearDown();
    }

    static void Press(const char* name) {
        engine::Button* button = engine::UiScriptCommands::FindButton(engine::Scene::Current(), name);
        // A failed assert leaves only this helper, in time to avoid the null button; the calling
        // test carries on.
        ASSERT_NE(button, nullptr) << name;
        button->OnClick().Invoke();
    }

    AdOverlay* overlay = nullptr;
};

TEST_F(AdOverlayFixture, AShownAdCoversTheScreenUntilClosedVisitedOrLeftByTheBackKey) {
    // The first field is the name of a button to press, or "back" for the back key.
    struct Case {
        const char* how;
        bool visits;
    };
    for (const Case c : {Case{"AdCloseButton", false}, Case{"AdVisitButton", true}, Case{"back", false}}) {
        SCOPED_TRACE(c.how);
        ASSERT_NE(overlay, nullptr);
        // Each pass shows the ad requested at the end of the pass before, so old lines are removed
        // lest they satisfy this pass's checks.
        logLines.clear();
        ASSERT_TRUE(AdsManager::Instance()->Interstitial()->IsLoaded());
        AdsManager::Instance()->ShowDisplayedAds();
        EXPECT_TRUE(overlay->GetSceneObject().ActiveSelf());
        EXPECT_TRUE(Logged("HandleAdOpened event received"));
        if (std::string(c.how) == "back") {
            PressBack();
        } else {
            Press(c.how);
        }
        EXPECT_FALSE(overlay->GetSceneObject().ActiveSelf());
        EXPECT_FALSE(overlay->IsShown());
        EXPECT_TRUE(Logged("HandleAdClosed event received"));
        EXPECT_EQ(Logged("HandleAdLeavingApplication event received"), c.visits);
        // The next ad is asked for at once and is there for the next screen.
        engine::MobileAds::Update();
        EXPECT_TRUE(AdsManager::Instance()->Interstitial()->IsLoaded());
    }
}

TEST_F(AdOverlayFixture, TheBackKeyGoesBackToTheScreensOnceTheAdIsGone) {
    AdsManager::Instance()->ShowDisplayedAds();
    PressBack();
    // The back key has already closed the ad and logged it. Emptying the log shows that the extra
    // Close below reports nothing.
    logLines.clear();
    // With no ad up the overlay's back key is gone: the menus have it again.
    overlay->Close();
    EXPECT_FALSE(Logged("HandleAdClosed event received"));
    EXPECT_FALSE(engine::BackKey::IsTop(*overlay));
}

} // namespace
