#pragma once

#include "core/SingleInstance.h"
#include "engine/services/MobileAds.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Shows an interstitial each time the battle-over screen has appeared and keeps a rewarded
// video loaded, over the mobile-ads service.
class AdsManager : public SingleInstance<AdsManager> {
public:
    // Creates the manager and, when the ads are on, initialises the service.
    static AdsManager& Activate();
    AdsManager() = default;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;
    // Leaves the service's one video object, which outlives the manager.
    ~AdsManager();

    // Called by the battle-over screen each time it has appeared.
    void ShowDisplayedAds();
    void ShowVideoAds();
    static bool GetVideoButtonAvailable();

    engine::InterstitialAd* Interstitial() const { return interstitial.get(); }

private:
    void Initialize();
    void CreateInterstitial();
    void AttachVideoListeners();
    void RequestVideo();

    std::unique_ptr<engine::InterstitialAd> interstitial;
    engine::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    std::vector<std::pair<std::function<void(int)>, int>> videoListeners;
};
