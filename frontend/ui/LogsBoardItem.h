#pragma once

#include "core/tools/ScriptedAnimation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/ui/LogsBoardData.h"

#include <functional>

// One kill-feed row: it plays one line (slide in, hold, fade) and then asks its board for the
// next one.
class LogsBoardItem : public engine::Component {
public:
    // Animation values: 0 to 1 slides the row in, 1 to 2 fades it out.
    static constexpr float SlideEnd = 1.0F;
    static constexpr float FadeEnd = 2.0F;

    std::function<void()> StateChanged;
    engine::Color Self = engine::Color::White();
    engine::Color Player = engine::Color::White();
    engine::Color UpgradeMessage = engine::Color::White();
    engine::Color SystemMessage = engine::Color::White();
    engine::Handle<engine::Text> leftText;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> rightText;
    engine::Handle<ScriptedAnimation> animation;
    engine::Handle<engine::CanvasGroup> group;
    // How far to the side the row starts its slide.
    float SlideDistance = 120.0F;

    bool IsActive() const { return isActive; }

    void Show(const LogsBoardData& logsBoardData, std::function<void()> onStateChanged);
    void Hide();
    // The animation's end: the row is free again, then the board may give it the next line.
    void OnShowed();
    void SetActive(bool value);
    engine::Color GetMessageColor(LogsColorType colorType) const;
    // Places and fades the row for an animation value.
    void ApplyAnimationValue(float value);
    // Puts the row in its place on the board: slot 0 where the template puts it, each further
    // slot one row height and `spacing` lower. A playing row glides there; `snap` jumps.
    void PlaceInSlot(int slot, float spacing, bool snap);
    // The height the row moves up per second when a row above it has gone.
    float GlideSpeed = 600.0F;

protected:
    void Update() override;

private:
    void RememberRest();

    bool isActive = false;
    float restX = 0.0F;
    float restY = 0.0F;
    bool restKnown = false;
    float slotY = 0.0F;
};
