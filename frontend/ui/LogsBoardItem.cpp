/*
 * Plays one line in a row and reports when the row is free. Show stores the callback, fills the
 * texts and icon and starts the animation, whose values reach the row through ApplyAnimationValue;
 * OnShowed frees the row and calls back. Position is split between two paths: the animation value
 * drives x, while PlaceInSlot and Update drive y. Both measure from the rest position that
 * RememberRest captures once.
 */
#include "frontend/ui/LogsBoardItem.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

void LogsBoardItem::Show(const LogsBoardData& logsBoardData, std::function<void()> onStateChanged) {
    StateChanged = std::move(onStateChanged);
    if (leftText) {
        leftText->SetColor(GetMessageColor(logsBoardData.LeftColorPart));
        leftText->SetText(logsBoardData.LeftTextPart);
    }
    if (rightText) {
        rightText->SetColor(GetMessageColor(logsBoardData.RightColorPart));
        rightText->SetText(logsBoardData.RightTextPart);
    }
    if (icon) {
        icon->GetSceneObject().SetActive(logsBoardData.ShowIcon);
    }
    SetActive(true);
    engine::Trace::Write("kill_feed_row", {{"left", logsBoardData.LeftTextPart},
                                           {"right", logsBoardData.RightTextPart},
                                           {"icon", logsBoardData.ShowIcon}});
    if (animation) {
        animation->Run();
    }
}

// Frees the row without calling StateChanged, unlike OnShowed, so the board is not asked to refill
// it.
void LogsBoardItem::Hide() {
    if (animation) {
        animation->Stop();
    }
    SetActive(false);
}

void LogsBoardItem::OnShowed() {
    // Free first: the board may hand this very row the next waiting line.
    SetActive(false);
    // Calls a copy, because the callback can reach Show on this same row, which assigns
    // StateChanged while the old function is still running.
    if (std::function<void()> changed = StateChanged) {
        changed();
    }
}

void LogsBoardItem::SetActive(bool value) {
    isActive = value;
    GetSceneObject().SetActive(value);
}

engine::Color LogsBoardItem::GetMessageColor(LogsColorType colorType) const {
    switch (colorType) {
    case LogsColorType::SelfColor:
        return Self;
    case LogsColorType::PlayerColor:
        return Player;
    case LogsColorType::UpgradeColor:
        return UpgradeMessage;
    case LogsColorType::SystemMessage:
        return SystemMessage;
    }
    // Reached when a stored number matches no enumerator, for example 7.
    return engine::Color::White();
}

// Captures the position only once, before the row is first moved. Taken again later, it would
// include a slide or slot offset and the row would drift.
void LogsBoardItem::RememberRest() {
    const auto* rect = GetComponent<engine::RectTransform>();
    if (rect != nullptr && !restKnown) {
        restX = rect->AnchoredPosition().x;
        restY = rect->AnchoredPosition().y;
        slotY = restY;
        restKnown = true;
    }
}

void LogsBoardItem::PlaceInSlot(int slot, float spacing, bool snap) {
    auto* rect = GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        return;
    }
    RememberRest();
    // With restY 100, height 40 and spacing 6, slot 2 lies at 100 - 2 * 46 = 8.
    slotY = restY - static_cast<float>(slot) * (rect->LocalRect().height + spacing);
    if (snap) {
        // Keeps the current x, since the slide may be under way.
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, slotY});
    }
}

void LogsBoardItem::Update() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (rect == nullptr || !restKnown) {
        return;
    }
    const engine::Vector2 at = rect->AnchoredPosition();
    if (at.y != slotY) {
        const float step = GlideSpeed * engine::Time::DeltaTime();
        // The step is capped at slotY, so the row lands on it exactly and the inequality test
        // above ends the glide. At speed 600 a frame of 0.02 s moves it 12 units.
        const float y = at.y < slotY ? std::min(slotY, at.y + step) : std::max(slotY, at.y - step);
        rect->SetAnchoredPosition({at.x, y});
    }
}

// At value 0.25 with SlideDistance 120 the row stands 90 units right of its rest and its alpha is
// 0.25. At 1.5 the slide is over and alpha is 1 - 0.5 = 0.5; from 2 on it is 0.
void LogsBoardItem::ApplyAnimationValue(float value) {
    auto* rect = GetComponent<engine::RectTransform>();
    if (rect != nullptr) {
        RememberRest();
        const float slide = 1.0F - std::clamp(value, 0.0F, SlideEnd);
        rect->SetAnchoredPosition({restX + slide * SlideDistance, rect->AnchoredPosition().y});
    }
    if (group) {
        const float fade = std::clamp(value - SlideEnd, 0.0F, FadeEnd - SlideEnd);
        const float slideIn = std::clamp(value, 0.0F, SlideEnd);
        group->SetAlpha(std::min(slideIn, 1.0F - fade));
    }
}
