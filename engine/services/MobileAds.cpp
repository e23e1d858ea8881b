/*
 * Simulates an ad service on a timer, without any network. LoadAd queues an answer, Update
 * delivers it once its delay has passed, and Show hands the ad to the presenter set by
 * SetPresenter. The ad ends through an overlay callback or by Update's auto-close, both of which
 * go through EndShowing. The queue and the screen refer to ads by weak pointers to a small shared
 * record, so an ad may be destroyed while an answer is pending or while it is showing.
 */
#include "engine/services/MobileAds.h"

#include "engine/Log.h"
#include "engine/RegularFile.h"
#include "engine/Time.h"
#include "engine/Trace.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The link between an ad and the service. The ad holds the only lasting strong reference and the
// service holds weak ones; owner turns null when the ad is destroyed, even if someone has the
// record locked at that moment.
struct InterstitialAd::Shared {
    InterstitialAd* owner = nullptr;
    bool loaded = false;
};

struct RewardBasedVideoAd::Shared {
    RewardBasedVideoAd* owner = nullptr;
    bool loaded = false;
};

namespace {

// An answer on its way; it reaches its ad only while the ad still exists.
struct Pending {
    // Absolute time on the Now() clock. Of the two pointers below, the one for the other kind of
    // ad stays empty.
    double due = 0.0;
    std::weak_ptr<InterstitialAd::Shared> interstitial;
    std::weak_ptr<RewardBasedVideoAd::Shared> video;
};

// The ad on screen.
struct Showing {
    double since = 0.0;
    std::weak_ptr<InterstitialAd::Shared> interstitial;
    std::weak_ptr<RewardBasedVideoAd::Shared> video;
};

struct State {
    bool initialized = false;
    MobileAds::StandInSettings settings;
    MobileAds::Presenter present;
    MobileAds::Dismisser dismiss;
    std::vector<Pending> pending;
    // Non-null while an ad is on screen, and then both Show methods refuse to open another.
    std::unique_ptr<Showing> showing;
};

State& Current() {
    static State state;
    return state;
}

double Now() { return Time::RealtimeSinceStartup(); }

void Request(std::weak_ptr<InterstitialAd::Shared> interstitial, std::weak_ptr<RewardBasedVideoAd::Shared> video) {
    Current().pending.push_back(
        {Now() + Current().settings.loadDelaySeconds, std::move(interstitial), std::move(video)});
}

void Deliver(const Pending& answer) {
    // Read at delivery, not at request, so a message set while the answer is pending still turns
    // it into a failure. An empty message means success.
    const std::string& failure = Current().settings.failMessage;
    if (auto ad = answer.interstitial.lock(); ad && ad->owner != nullptr) {
        // Set before the event, so a listener can call Show straight from OnAdLoaded. A failure
        // also clears an earlier load.
        ad->loaded = failure.empty();
        if (failure.empty()) {
            ad->owner->OnAdLoaded.Invoke();
        } else {
            ad->owner->OnAdFailedToLoad.Invoke(failure);
        }
    }
    if (auto video = answer.video.lock(); video && video->owner != nullptr) {
        video->loaded = failure.empty();
        if (failure.empty()) {
            video->owner->OnAdLoaded.Invoke();
        } else {
            video->owner->OnAdFailedToLoad.Invoke(failure);
        }
    }
}

// Ends the ad on screen; `visited` leaves the application first.
void EndShowing(bool visited) {
    State& state = Current();
    // Taken out of the state before any callback runs. A second close then finds nothing and
    // returns, and a listener may show another ad because the screen already counts as free.
    std::unique_ptr<Showing> ended = std::move(state.showing);
    if (!ended) {
        return;
    }
    // The overlay goes away before the events, so listeners run with it already dismissed.
    if (state.dismiss) {
        state.dismiss();
    }
    Trace::Write("ad", {{"action", visited ? "left_application" : "closed"}});
    if (auto ad = ended->interstitial.lock(); ad && ad->owner != nullptr) {
        if (visited) {
            ad->owner->OnAdLeavingApplication.Invoke();
        }
        ad->owner->OnAdClosed.Invoke();
    }
    if (auto video = ended->video.lock(); video && video->owner != nullptr) {
        if (visited) {
            video->owner->OnAdLeavingApplication.Invoke();
        } else {
            // The reward comes before the close, so a close listener can already count on it.
            video->owner->OnAdRewarded.Invoke(Reward{state.settings.rewardType, state.settings.rewardAmount});
            video->owner->OnAdClosed.Invoke();
        }
    }
}

void Present(std::unique_ptr<Showing> showing) {
    State& state = Current();
    // Stored before the presenter is called, so an overlay that closes at once finds an ad to end.
    state.showing = std::move(showing);
    Trace::Write("ad", {{"action", "opened"}});
    if (state.present) {
        // The callbacks capture nothing: they end whatever ad is showing when they run. With no
        // presenter set, the ad still counts as showing until Update closes it.
        state.present(MobileAds::Overlay{[] { EndShowing(false); }, [] { EndShowing(true); }});
    }
}

} // namespace

void MobileAds::Initialize(const std::string& /*appId*/) { Current().initialized = true; }

bool MobileAds::IsInitialized() { return Current().initialized; }

MobileAds::StandInSettings& MobileAds::Settings() { return Current().settings; }

void MobileAds::LoadSettings(const std::filesystem::path& file, const RangeCheck& check) {
    const std::string name = file.filename().string();
    std::error_code ec;
    // symlink_status does not follow links, so only a path with nothing at it returns silently; a
    // dangling link goes on to the read below.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
        return;
    }
    std::string error;
    // Bounded and non-blocking: a FIFO or a huge file in its place must not stop the start-up.
    const std::optional<std::string> text = RegularFile::Read(file, MaxSettingsBytes, error);
    if (!text) {
        Log::Warning("The ads stand-in ignores " + name + ": " + error);
        return;
    }
    ReadSettings(*text, name, check);
}

void MobileAds::ReadSettings(const std::string& text, const std::string& name, const RangeCheck& check) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so it gets the same warning as a valid array or number.
    const nlohmann::json knobs = nlohmann::json::parse(text, nullptr, false);
    if (!knobs.is_object()) {
        Log::Warning("The ads stand-in ignores " + name + ": it is not a JSON object");
        return;
    }
    StandInSettings& s = Current().settings;
    // Keys are handled one by one: an absent key keeps the current value silently, a wrong type
    // keeps it with a warning, and the other keys still apply. Integers count as numbers, so 2 is
    // read as 2.0.
    const auto number = [&](const char* key, double& value) {
        const auto it = knobs.find(key);
        if (it == knobs.end()) {
            return;
        }
        if (!it->is_number()) {
            Log::Warning(name + ": \"" + key + "\" is not a number; the default " + nlohmann::json(value).dump() +
                         " is kept");
            return;
        }
        double read = it->get<double>();
        // The check names the key in its own line.
        if (check) {
            // Runs before the setting is overwritten, so value still holds the current one. The
            // name passed looks like "AdsStandIn.loadDelaySeconds".
            check(std::string("AdsStandIn.") + key, read, value);
        }
        value = read;
    };
    const auto textValue = [&](const char* key, std::string& value) {
        const auto it = knobs.find(key);
        if (it == knobs.end()) {
            return;
        }
        if (!it->is_string()) {
            Log::Warning(name + ": \"" + key + "\" is not a text; the default \"" + value + "\" is kept");
            return;
        }
        value = it->get<std::string>();
    };
    number("loadDelaySeconds", s.loadDelaySeconds);
    textValue("failMessage", s.failMessage);
    number("autoCloseSeconds", s.autoCloseSeconds);
    number("rewardAmount", s.rewardAmount);
    textValue("rewardType", s.rewardType);
}

void MobileAds::SetPresenter(Presenter show, Dismisser hide) {
    Current().present = std::move(show);
    Current().dismiss = std::move(hide);
}

void MobileAds::Update() {
    State& state = Current();
    const double now = Now();
    // Answers may request again: take the due ones out first.
    std::vector<Pending> due;
    // Delivering inside this loop would let a listener's LoadAd grow the vector while it is being
    // walked. A request made during delivery waits for a later Update, even with no delay.
    std::erase_if(state.pending, [&](const Pending& answer) {
        if (answer.due <= now) {
            due.push_back(answer);
            return true;
        }
        return false;
    });
    for (const Pending& answer : due) {
        Deliver(answer);
    }
    // A negative setting turns auto-close off. With 5.0 and an ad shown at 20.0, the first Update
    // at 25.0 or later closes it, without counting as a visit.
    if (state.showing && state.settings.autoCloseSeconds >= 0.0 &&
        now - state.showing->since >= state.settings.autoCloseSeconds) {
        EndShowing(false);
    }
}

void MobileAds::ResetForTests() {
    // Drops pending answers, the ad on screen, the settings and the presenter together, without
    // calling the dismisser or any event.
    Current() = State();
    // The video ad is a single static object that outlives the state, so its listeners and loaded
    // flag have to be cleared separately.
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    video.OnAdLoaded.RemoveAllListeners();
    video.OnAdFailedToLoad.RemoveAllListeners();
    video.OnAdOpening.RemoveAllListeners();
    video.OnAdStarted.RemoveAllListeners();
    video.OnAdRewarded.RemoveAllListeners();
    video.OnAdClosed.RemoveAllListeners();
    video.OnAdLeavingApplication.RemoveAllListeners();
    video.shared_->loaded = false;
}

InterstitialAd::InterstitialAd(std::string adUnitId)
    : adUnitId_(std::move(adUnitId)), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

InterstitialAd::~InterstitialAd() { Destroy(); }

void InterstitialAd::LoadAd(const AdRequest& /*request*/) {
    if (shared_) {
        Request(shared_, {});
    }
}

bool InterstitialAd::IsLoaded() const { return shared_ && shared_->loaded; }

void InterstitialAd::Show() {
    if (!IsLoaded() || Current().showing) {
        return;
    }
    // One load allows one showing. Cleared before OnAdOpening, so a listener calling Show again on
    // this ad gets nowhere.
    shared_->loaded = false;
    auto showing = std::make_unique<Showing>();
    showing->since = Now();
    showing->interstitial = shared_;
    OnAdOpening.Invoke();
    Present(std::move(showing));
}

void InterstitialAd::Destroy() {
    // The record is gone after the first call, so the destructor may follow an explicit Destroy.
    // From then on LoadAd does nothing and IsLoaded is false.
    if (!shared_) {
        return;
    }
    // Needed besides the reset: Deliver or EndShowing may hold the record locked while a listener
    // destroys the ad, and a null owner is what shows them it is gone.
    shared_->owner = nullptr;
    shared_.reset();
    OnAdLoaded.RemoveAllListeners();
    OnAdFailedToLoad.RemoveAllListeners();
    OnAdOpening.RemoveAllListeners();
    OnAdClosed.RemoveAllListeners();
    OnAdLeavingApplication.RemoveAllListeners();
}

RewardBasedVideoAd::RewardBasedVideoAd() : shared_(std::make_shared<Shared>()) { shared_->owner = this; }

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    static RewardBasedVideoAd video;
    return video;
}

// The first argument is the empty interstitial slot; the request and the unit id do not affect the
// answer.
void RewardBasedVideoAd::LoadAd(const AdRequest& /*request*/, const std::string& /*adUnitId*/) { Request({}, shared_); }

bool RewardBasedVideoAd::IsLoaded() const { return shared_->loaded; }

void RewardBasedVideoAd::Show() {
    if (!IsLoaded() || Current().showing) {
        return;
    }
    shared_->loaded = false;
    auto showing = std::make_unique<Showing>();
    // Auto-close counts from here, before the opening listeners run.
    showing->since = Now();
    showing->video = shared_;
    OnAdOpening.Invoke();
    OnAdStarted.Invoke();
    Present(std::move(showing));
}

} // namespace engine
