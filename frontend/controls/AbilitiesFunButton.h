#pragma once

#include "battle/IArmoryProvider.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "frontend/controls/IAbilityButtonSource.h"

// One button of the ability fan: the ability it stands for, its icon, its press and release.
class AbilitiesFunButton : public engine::Component, public IAbilityButtonSource {
public:
    engine::Handle<engine::Image> Icon;

    // With none the icon hides and the button stands for no ability.
    void FillState(IArmoryProvider* provider);
    IArmoryProvider* Provider() const { return provider.Get(); }
    engine::CanvasGroup* CGroup() const { return GetComponent<engine::CanvasGroup>(); }

    std::pair<int, int> Subscribe(Action onPress, Action onRelease) override;
    void Unsubscribe(std::pair<int, int> ids) override;
    void PressButton();
    void ReleaseButton();

protected:
    void OnDestroy() override;

private:
    engine::Event<int> ActionPress;
    engine::Event<int> ActionRelease;
    engine::Handle<IArmoryProvider> provider;
};
