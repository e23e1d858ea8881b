#pragma once

#include "engine/Event.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Stand-in of a mobile-ads service. Nothing is fetched: a request is answered after a scriptable
// delay (real time), as loaded or as failed with a scriptable message, and a shown ad is an
// overlay that the player closes (or visits) and that closes itself after a while in headless
// runs. Answers and closes are delivered by Update, once a frame, on the main thread.
class MobileAds {
public:
    struct StandInSettings {
        double loadDelaySeconds = 1.0;
        // Empty: requests load; otherwise they fail with this message.
        std::string failMessage;
        // Seconds after which a shown ad closes itself; < 0: never (a window waits for the player).
        double autoCloseSeconds = -1.0;
        double rewardAmount = 1.0;
        std::string rewardType = "coins";
    };

    // What is on screen while an ad shows; the presenter draws it and calls back.
    struct Overlay {
        std::function<void()> close;
        std::function<void()> visit;
    };
    using Presenter = std::function<void(const Overlay&)>;
    using Dismisser = std::function<void()>;

    static constexpr const char* SettingsFileName = "ads_standin.json";

    static void Initialize(const std::string& appId);
    static bool IsInitialized();
    static StandInSettings& Settings();
    // Brings a number read from the file into its range (key "AdsStandIn.<name>") and logs a
    // change; false when it changed the value. Without one every number is taken.
    using RangeCheck = std::function<bool(const std::string& key, double& value, double fallback)>;
    // Greatest size of the settings file that is read.
    static constexpr std::size_t MaxSettingsBytes = 64 * 1024;

    // Reads the knobs from a JSON object ({"loadDelaySeconds", "failMessage", "autoCloseSeconds",
    // "rewardAmount", "rewardType"}); a missing file changes nothing, an unusable one (not a
    // regular file, too large, not an object) is named in the log and changes nothing, and a value
    // of the wrong type or out of range keeps its default with a line naming the file and the key.
    static void LoadSettings(const std::filesystem::path& file, const RangeCheck& check = {});
    // The same from the file's text; `name` is the file's name for the log.
    static void ReadSettings(const std::string& text, const std::string& name, const RangeCheck& check = {});
    // Who draws the overlay (and removes it); without one an ad shows invisibly until closed.
    static void SetPresenter(Presenter show, Dismisser hide);
    // Delivers due answers and the headless auto-close.
    static void Update();
    static void ResetForTests();
};

struct AdRequest {};

// An interstitial of one ad unit. Destroying it (or Destroy) detaches its listeners and drops
// any answer still pending for it.
class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Destroy();
    const std::string& AdUnitId() const { return adUnitId_; }

    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;

    struct Shared;

private:
    std::string adUnitId_;
    std::shared_ptr<Shared> shared_;
};

struct Reward {
    std::string Type;
    double Amount = 0.0;
};

// The one rewarded-video object of the service.
class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const;
    void Show();

    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdStarted;
    Event<const Reward&> OnAdRewarded;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;

    struct Shared;

private:
    friend class MobileAds;
    RewardBasedVideoAd();
    std::shared_ptr<Shared> shared_;
};

} // namespace engine
