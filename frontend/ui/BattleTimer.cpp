/*
 * Turns the round clock into minute and second texts and drives the blink near the end of the
 * countdown. Awake stores the normal colour and leaves the component disabled; Activate enables
 * it, and from then on every Update takes a reading. The texts are touched only when the whole
 * second changes. Deactivate hides the timer and forgets that it was shown, so the next active
 * reading shows it again.
 */
#include "frontend/ui/BattleTimer.h"

#include "battle/GameManager.h"
#include "engine/SceneObject.h"

#include <cmath>
#include <limits>

namespace {

std::optional<BattleTimer::Clock> RoomClock() {
    const GameManager* battle = GameManager::Instance();
    if (battle == nullptr) {
        return std::nullopt;
    }
    const auto& time = battle->BattleTimer();
    return BattleTimer::Clock{time.IsActive(), time.Warming(), time.Battle()};
}

// Seconds left as a whole number; none for a value an int cannot hold (a peer's NaN or huge).
std::optional<int> WholeSeconds(double seconds) {
    // The range is checked first because converting a double that does not fit an int is undefined
    // behaviour. The cast then drops the fraction: 59.9 becomes 59.
    if (!std::isfinite(seconds) || seconds >= static_cast<double>(std::numeric_limits<int>::max()) ||
        seconds <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::nullopt;
    }
    return static_cast<int>(seconds);
}

} // namespace

// Built once, on the first call, and shared by all timers. Keys run from 0 to 59 and values have
// two digits: 7 gives "07", 42 gives "42".
const std::map<int, std::string>& BattleTimer::SecondsToString() {
    static const std::map<int, std::string> table = [] {
        std::map<int, std::string> built;
        for (int i = 0; i < 60; ++i) {
            std::string digits = std::to_string(i);
            if (digits.size() < 2) {
                digits.insert(digits.begin(), '0');
            }
            built[i] = std::move(digits);
        }
        return built;
    }();
    return table;
}

void BattleTimer::Awake() {
    // Builds the shared table now instead of during the first countdown frame.
    SecondsToString();
    if (Devider) {
        // The separator's colour stands for all three texts, and both Activate and the blink
        // return to it. Without a separator it stays white.
        defaultColor = Devider->GetColor();
    }
    SetEnabled(false);
}

void BattleTimer::Activate() {
    // The blink stops before the colour is restored, otherwise a running animation could tint the
    // texts again.
    if (BlinkAnimator && BlinkAnimator->IsRunning()) {
        BlinkAnimator->Stop();
    }
    // A canvas group on the timer's own object takes precedence over the one assigned to the
    // field.
    if (auto* own = GetComponent<engine::CanvasGroup>()) {
        cGroup = own;
    }
    SetTextsColor(defaultColor);
    SetEnabled(true);
}

void BattleTimer::Deactivate() {
    isActive = false;
    SetEnabled(false);
    SetVisible(false);
}

void BattleTimer::SetVisible(bool value) {
    if (cGroup) {
        cGroup->SetAlpha(value ? 1.0F : 0.0F);
    }
}

void BattleTimer::Update() { FillState(); }

void BattleTimer::FillState() {
    // A clock source set from outside replaces the room clock completely, even when it returns no
    // reading.
    const std::optional<Clock> reading = clock ? clock() : RoomClock();
    if (!reading) {
        return;
    }
    // The timer is shown once, on the first active reading. A later inactive reading does not hide
    // it; only Deactivate resets the flag.
    if (reading->IsActive && !isActive) {
        SetVisible(true);
        isActive = true;
    }
    const std::optional<int> whole = WholeSeconds(TimerType == TimeType::Battle ? reading->Battle : reading->Warming);
    if (!whole) {
        return;
    }
    const int t = *whole;
    if (t == lastTime) {
        return;
    }
    lastTime = t;
    if (BlinkAnimator && isBlinking) {
        // With the default threshold of 5, the blink starts when the count reaches 5. If the clock
        // jumps back to 6 or more, it stops and the normal colour returns.
        if (BlinkAnimator->IsRunning() && static_cast<float>(t) > blinkStartTimeSeconds) {
            BlinkAnimator->Stop();
            SetTextsColor(defaultColor);
        } else if (!BlinkAnimator->IsRunning() && static_cast<float>(t) <= blinkStartTimeSeconds) {
            BlinkAnimator->Run();
        }
    }
    // A negative count has no table entry, so the texts keep their last value.
    if (t < 0) {
        return;
    }
    const std::map<int, std::string>& table = SecondsToString();
    // 125 seconds give 2 and 5, shown as "02" and "05"; 3725 seconds give "62" and "05".
    const int minutes = t / 60;
    if (Minutes) {
        // The table stops at 59: an hour or more is written as the plain number.
        Minutes->SetText(minutes < 60 ? table.at(minutes) : std::to_string(minutes));
    }
    if (Seconds) {
        Seconds->SetText(table.at(t % 60));
    }
}

void BattleTimer::ApplyBlinkValue(float value) {
    const float k = value < 0.0F ? 0.0F : (value > 1.0F ? 1.0F : value);
    SetTextsColor(
        {defaultColor.r + (BlinkColor.r - defaultColor.r) * k, defaultColor.g + (BlinkColor.g - defaultColor.g) * k,
         defaultColor.b + (BlinkColor.b - defaultColor.b) * k, defaultColor.a + (BlinkColor.a - defaultColor.a) * k});
}

void BattleTimer::SetTextsColor(engine::Color color) {
    for (const auto& text : {Minutes, Seconds, Devider}) {
        if (text) {
            text->SetColor(color);
        }
    }
}
