/*
 * Runs two kinds of ad over the mobile-ads service. The interstitial is owned here and replaced by
 * a fresh one when it is asked for before it has loaded; the rewarded video is a shared service
 * object that is only borrowed, so the listeners put on it are recorded and taken off again in the
 * destructor. Initialize sets up both, and when it stops early both pointers stay null, which
 * turns the show methods into no-ops. Listeners that follow the end of an ad request the next one.
 */
#include "frontend/services/AdsManager.h"

#include "core/GameDataView.h"
#include "engine/Log.h"

#include <cmath>
#include <sstream>

namespace {

// Default stream formatting drops trailing zeros, so 10.0 reads "10" and 2.5 reads "2.5"; six
// significant digits are kept.
std::string FormatAmount(double amount) {
    std::ostringstream text;
    text << amount;
    return text.str();
}

const std::string& DisplayedId() {
    // Static because the function returns a reference, which must stay valid after the call when
    // there are no settings.
    static const std::string none;
    const IGameData* settings = GameDataView::Current();
    return settings != nullptr ? settings->androidDisplayedId() : none;
}

const std::string& RewardedId() {
    static const std::string none;
    const IGameData* settings = GameDataView::Current();
    return settings != nullptr ? settings->androidRewardedId() : none;
}

} // namespace

AdsManager::~AdsManager() {
    if (rewardBasedVideo == nullptr) {
        return;
    }
    // These listeners include ones that capture this manager, while the video object lives on;
    // left attached, they would later call into a destroyed manager.
    for (const auto& [event, id] : videoListeners) {
        event(id);
    }
}

AdsManager& AdsManager::Activate() {
    AdsManager& manager = Install(std::make_unique<AdsManager>(), "AdsManager", " is already active.");
    manager.Initialize();
    return manager;
}

void AdsManager::Initialize() {
    const IGameData* settings = GameDataView::Current();
    if (settings == nullptr || !settings->AdsPavrinShow()) {
        return;
    }
    // The service is started before any ad is created, and the video's listeners are attached
    // before its first request so that they can hear the answer.
    engine::MobileAds::Initialize(settings->androidAppId());
    CreateInterstitial();
    rewardBasedVideo = &engine::RewardBasedVideoAd::Instance();
    AttachVideoListeners();
    RequestVideo();
}

void AdsManager::CreateInterstitial() {
    interstitial = std::make_unique<engine::InterstitialAd>(DisplayedId());
    engine::InterstitialAd* ad = interstitial.get();
    ad->OnAdLoaded.AddListener([] { engine::Log::Info("HandleAdLoaded event received"); });
    ad->OnAdFailedToLoad.AddListener([](const std::string& message) {
        engine::Log::Info("HandleFailedToReceiveAd event received with message: " + message);
    });
    ad->OnAdOpening.AddListener([] { engine::Log::Info("HandleAdOpened event received"); });
    // Capturing the raw pointer is enough, because the listener belongs to the ad it points to.
    // Loading again here readies the ad for its next showing.
    ad->OnAdClosed.AddListener([ad] {
        ad->LoadAd(engine::AdRequest{});
        engine::Log::Info("HandleAdClosed event received");
    });
    ad->OnAdLeavingApplication.AddListener([ad] {
        ad->LoadAd(engine::AdRequest{});
        engine::Log::Info("HandleAdLeavingApplication event received");
    });
    ad->LoadAd(engine::AdRequest{});
}

void AdsManager::AttachVideoListeners() {
    engine::RewardBasedVideoAd& video = *rewardBasedVideo;
    // Wraps each removal in a function taking an id, because the events have different argument
    // types and could not share one list otherwise. The event is captured by reference, which
    // relies on the video object outliving this manager.
    auto keep = [this](auto& event, int id) {
        videoListeners.emplace_back([&event](int listener) { event.RemoveListener(listener); }, id);
    };
    keep(video.OnAdLoaded,
         video.OnAdLoaded.AddListener([] { engine::Log::Info("HandleRewardBasedVideoLoaded event received"); }));
    keep(video.OnAdFailedToLoad, video.OnAdFailedToLoad.AddListener([](const std::string& message) {
        engine::Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    }));
    keep(video.OnAdOpening,
         video.OnAdOpening.AddListener([] { engine::Log::Info("HandleRewardBasedVideoOpened event received"); }));
    keep(video.OnAdStarted,
         video.OnAdStarted.AddListener([] { engine::Log::Info("HandleRewardBasedVideoStarted event received"); }));
    // Both the reward and the closing request a new video, so a viewing that ends without a reward
    // is still followed by a request.
    keep(video.OnAdRewarded, video.OnAdRewarded.AddListener([this](const engine::Reward& reward) {
        engine::Log::Info("HandleRewardBasedVideoRewarded event received for " + FormatAmount(reward.Amount) + " " +
                          reward.Type);
        RequestVideo();
    }));
    keep(video.OnAdClosed, video.OnAdClosed.AddListener([this] {
        engine::Log::Info("HandleRewardBasedVideoClosed event received");
        RequestVideo();
    }));
    keep(video.OnAdLeavingApplication, video.OnAdLeavingApplication.AddListener([this] {
        RequestVideo();
        engine::Log::Info("HandleRewardBasedVideoLeftApplication event received");
    }));
}

void AdsManager::RequestVideo() {
    if (rewardBasedVideo != nullptr) {
        rewardBasedVideo->LoadAd(engine::AdRequest{}, RewardedId());
    }
}

void AdsManager::ShowDisplayedAds() {
    if (!interstitial) {
        return;
    }
    // An ad that isn't ready is not waited for: this call shows nothing, and the replacement's
    // request serves a later call.
    if (interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    // The dropped ad's listeners go with it, so a late answer to its request reaches nobody.
    CreateInterstitial();
}

void AdsManager::ShowVideoAds() {
    if (rewardBasedVideo == nullptr) {
        return;
    }
    if (rewardBasedVideo->IsLoaded()) {
        rewardBasedVideo->Show();
    } else {
        RequestVideo();
    }
}

// Static, so it can be asked before a manager exists or with ads off; both cases give false.
bool AdsManager::GetVideoButtonAvailable() {
    AdsManager* manager = Instance();
    return manager != nullptr && manager->rewardBasedVideo != nullptr && manager->rewardBasedVideo->IsLoaded();
}
