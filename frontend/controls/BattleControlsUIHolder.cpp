/*
 * Keeps at most one overlay showing and swaps it when the control scheme changes. Activation
 * stores the player first, then subscribes to the manager, which calls back at once and so builds
 * the first overlay. Both subscriptions capture this object, so Deactivate, which destruction also
 * runs, removes them before it drops the overlay.
 */
#include "frontend/controls/BattleControlsUIHolder.h"

#include "engine/Trace.h"
#include "frontend/controls/ControlsManager.h"

BattleControlsUIHolder::Links& BattleControlsUIHolder::BattleLinks() {
    static Links links;
    return links;
}

void BattleControlsUIHolder::Activate() {
    const Links& links = BattleLinks();
    Activate(links.LocalPlayer ? links.LocalPlayer() : nullptr);
}

void BattleControlsUIHolder::Activate(IPlayerEnvironmentProvider* player) {
    if (active_) {
        return;
    }
    active_ = true;
    // Must precede the subscriptions: their immediate callbacks read this handle, and with it
    // empty no overlay is built.
    environment = EnvironmentHandle(player);
    if (ControlsManager* manager = ControlsManager::Instance()) {
        manager->Subscribe(this, [this] { OnControlsChanged(); });
    }
    const Links& links = BattleLinks();
    // This listener also runs at once; when the first subscription has just built an overlay, it
    // only refills it.
    if (links.SubscribeEvolution) {
        links.SubscribeEvolution(this, [this] { OnEvolutionChanged(); });
    }
}

void BattleControlsUIHolder::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    if (ControlsManager* manager = ControlsManager::Instance()) {
        manager->Unsubscribe(this);
    }
    const Links& links = BattleLinks();
    if (links.UnsubscribeEvolution) {
        links.UnsubscribeEvolution(this);
    }
    environment.Reset();
    if (BattleControlsUI* current = currentBattleControlsUi.Get()) {
        current->Deactivate();
    }
    currentBattleControlsUi.Reset();
    shownForType_ = false;
}

void BattleControlsUIHolder::OnControlsChanged() {
    if (BattleControlsUI* current = currentBattleControlsUi.Get()) {
        current->Deactivate();
    }
    // Cleared before the early return, so without a player or manager the holder ends up with no
    // overlay rather than a stopped one.
    currentBattleControlsUi.Reset();
    shownForType_ = false;
    ControlsManager* manager = ControlsManager::Instance();
    IPlayerEnvironmentProvider* player = environment.Get();
    if (manager == nullptr || player == nullptr) {
        return;
    }
    const PlayerControlsType type = manager->ControlsType();
    // Stays null for the gamepad and for an empty overlay handle; the type is still recorded, but
    // nothing is activated.
    BattleControlsUI* chosen = nullptr;
    switch (type) {
    case PlayerControlsType::None:
    case PlayerControlsType::VirtualJoystick:
        chosen = battleMobileControlsUi.Get();
        break;
    case PlayerControlsType::KeyboardAndMouse:
        chosen = battleKeyboardAndMouseControlsUi.Get();
        break;
    case PlayerControlsType::Gamepad:
        break;
    }
    // Null is tested first, since an empty touch handle would otherwise compare equal and be
    // logged as touch.
    engine::Trace::Write("controls_overlay", {{"overlay", chosen == nullptr                        ? "none"
                                                          : chosen == battleMobileControlsUi.Get() ? "touch"
                                                                                                   : "keyboard"}});
    shownForType_ = true;
    shownType_ = type;
    if (chosen != nullptr) {
        chosen->Activate(*player);
        currentBattleControlsUi = chosen;
    }
}

void BattleControlsUIHolder::OnEvolutionChanged() {
    ControlsManager* manager = ControlsManager::Instance();
    BattleControlsUI* current = currentBattleControlsUi.Get();
    // Rebuilding would reset the joystick under a finger; the same scheme only needs the new armory.
    if (current != nullptr && current->IsActive() && shownForType_ && manager != nullptr &&
        manager->ControlsType() == shownType_) {
        current->Refill();
        return;
    }
    OnControlsChanged();
}

void BattleControlsUIHolder::OnDestroy() { Deactivate(); }
