#pragma once

#include "battle/IPlayerEnvironmentProvider.h"
#include "core/PlayerControlsType.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "frontend/controls/BattleControlsUI.h"
#include "frontend/controls/BattleKeyboardAndMouseControlsUI.h"
#include "frontend/controls/BattleMobileControlsUI.h"
#include "frontend/ui/IBattleControlsOverlay.h"

#include <functional>

// On the battle screen: shows the overlay of the active control scheme for the local player and
// rebuilds it on every scheme switch; an evolution change only refills it.
class BattleControlsUIHolder : public engine::Component, public IBattleControlsOverlay {
public:
    // What the holder reaches of the battle, set where the battle is wired.
    struct Links {
        // The local battle player, or null while there is none.
        std::function<IPlayerEnvironmentProvider*()> LocalPlayer;
        // Adds the owner's listener to the evolution changes and calls it at once; and removes it.
        std::function<void(const void* owner, std::function<void()> listener)> SubscribeEvolution;
        std::function<void(const void* owner)> UnsubscribeEvolution;
    };
    static Links& BattleLinks();

    engine::Handle<BattleMobileControlsUI> battleMobileControlsUi;
    engine::Handle<BattleKeyboardAndMouseControlsUI> battleKeyboardAndMouseControlsUi;

    // Idempotent: a second call without Deactivate neither subscribes nor builds again.
    void Activate(IPlayerEnvironmentProvider* environment);
    // With the local player of the links.
    void Activate() override;
    void Deactivate() override;
    void OnControlsChanged();
    void OnEvolutionChanged();

    BattleControlsUI* CurrentBattleControlsUi() const { return currentBattleControlsUi.Get(); }

protected:
    void OnDestroy() override;

private:
    bool active_ = false;
    bool shownForType_ = false;
    PlayerControlsType shownType_ = PlayerControlsType::None;
    engine::Handle<IPlayerEnvironmentProvider> environment;
    engine::Handle<BattleControlsUI> currentBattleControlsUi;
};
