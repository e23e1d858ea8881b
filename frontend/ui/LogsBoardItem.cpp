#include "frontend/ui/LogsBoardItem.h"

#include "engine/SceneObject.h"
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
    if (engine::Trace::IsOpen()) {
        engine::Trace::Write("kill_feed_row", {{"left", logsBoardData.LeftTextPart},
                                               {"right", logsBoardData.RightTextPart},
                                               {"icon", logsBoardData.ShowIcon}});
    }
    if (animation) {
        animation->Run();
    }
}

void LogsBoardItem::Hide() {
    if (animation) {
        animation->Stop();
    }
    SetActive(false);
}

void LogsBoardItem::OnShowed() {
    // Free first: the board may hand this very row the next waiting line.
    SetActive(false);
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
    return engine::Color::White();
}

void LogsBoardItem::ApplyAnimationValue(float value) {
    auto* rect = GetComponent<engine::RectTransform>();
    if (rect != nullptr) {
        if (!restKnown) {
            restX = rect->AnchoredPosition().x;
            restKnown = true;
        }
        const float slide = 1.0F - std::clamp(value, 0.0F, SlideEnd);
        rect->SetAnchoredPosition({restX + slide * SlideDistance, rect->AnchoredPosition().y});
    }
    if (group) {
        const float fade = std::clamp(value - SlideEnd, 0.0F, FadeEnd - SlideEnd);
        const float slideIn = std::clamp(value, 0.0F, SlideEnd);
        group->SetAlpha(std::min(slideIn, 1.0F - fade));
    }
}
