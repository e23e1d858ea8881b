#pragma once

#include "battle/IArmoryProvider.h"
#include "core/tools/Timeline.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/controls/AbilitiesFunButton.h"

#include <vector>

// The ability fan: a main button that fires the chosen ability and a ring of ability buttons that
// fades in while the main button is held. Nothing fires while the last fired ability, or the
// chosen one, is recharging.
class AbilitiesFun : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    bool isInteractive = true;
    engine::Handle<engine::Image> CooldownFiller;
    engine::Handle<engine::SceneObject> hint;
    // Element 0 is the main button, the rest the ring.
    std::vector<engine::Handle<AbilitiesFunButton>> Buttons;
    float Radius = 150.0F;
    float StartAngle = 0.0F;
    float Division = 0.5F;
    float ShowTime = 0.25F;

    // The animator of the hint object reads this bool while the fan is pressed.
    static constexpr const char* PushParameter = "Push";

    AbilitiesFunButton* MainButton() const { return Buttons.empty() ? nullptr : Buttons[0].Get(); }
    // The fan's own rectangle.
    engine::RectTransform* Rect() const { return GetComponent<engine::RectTransform>(); }
    void Activate(engine::Vector2 anchoredPosition);
    void FillState(const std::vector<IArmoryProvider*>& abilities);
    void SetButtonsPositions(float radius);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // The value last given to the hint animator's "Push" parameter.
    bool IsPushed() const { return push_; }
    IArmoryProvider* LastUsedArmory() const { return lastUsedArmory.Get(); }
    int AbilitiesCount() const { return abilitiesCount; }

protected:
    void Update() override;

private:
    void FillMainButton(IArmoryProvider* ability);
    void SetPush(bool value);
    bool UnderPointer(const engine::PointerEventData& eventData, const engine::SceneObject& object) const;

    int abilitiesCount = 0;
    bool isShow = false;
    bool push_ = false;
    Timeline timeline;
    engine::Handle<IArmoryProvider> lastUsedArmory;
};
