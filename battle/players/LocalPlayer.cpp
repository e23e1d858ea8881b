/*
 * Drives the bug played on this device by joining the control scheme, the body state, the camera
 * and a play-time clock to the base player. Subscribing leads to BindControls, which routes stick
 * and fire outputs into the handlers here; movement input then switches the body between Idle and
 * Move. Death unbinds the controls, reports how long the body was played and hides it, and
 * SetAlive restores the state, hit points, clock and controls.
 */
#include "battle/players/LocalPlayer.h"

#include "battle/IPlayerControls.h"
#include "battle/camera/CameraLink.h"
#include "battle/players/PlayerModifiers.h"
#include "battle/players/PlayersManager.h"
#include "battle/view/BugBodySkin.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

void LocalPlayer::Awake() {
    BattlePlayer::Awake();
    cameraLink_ = GetComponent<CameraLink>();
}

void LocalPlayer::FillState(const ObjectId& id, const std::string& name, ::BugControlType type) {
    SetIsLocal(true);
    SetIsMe(true);
    currentBodyStartPlayTime_ = DateTimeOffset::MinValue();
    BattlePlayer::FillState(id, name, type);
    Subscribe();
}

// With no controls present the flag stays false, so a later SetAlive can try again.
void LocalPlayer::Subscribe() {
    IPlayerControls* controls = IPlayerControls::Current();
    if (controls == nullptr || subscribed_) {
        return;
    }
    subscribed_ = true;
    controls->Subscribe(this, [this] { BindControls(); });
}

void LocalPlayer::Deactivate() {
    UnbindControls();
    ReportBodyPlay();
    BattlePlayer::Deactivate();
}

void LocalPlayer::Respawn(engine::Vector2 spawnPoint) {
    BattlePlayer::Respawn(spawnPoint);
    SetAlive();
}

void LocalPlayer::SetBodyState(BattlePlayerBodyState state) {
    if (state == BodyState()) {
        return;
    }
    if (state == BattlePlayerBodyState::Dead) {
        // Dead has no look of its own here: the nested call hides the body through Pending, then
        // Dead overwrites the stored state.
        SetBodyState(BattlePlayerBodyState::Pending);
    } else {
        ShowBodyState(state);
    }
    StoreBodyState(state);
}

void LocalPlayer::BindControls() {
    IPlayerControls* controls = IPlayerControls::Current();
    if (controls == nullptr) {
        return;
    }
    // The callbacks hold a raw pointer to this player, so UnbindControls must run before it is
    // destroyed.
    controls->CurrentControls().RegisterOutputs(
        [this](int cell, engine::Vector2 axis, float value) { OnMoveAxis(cell, axis, value); },
        [this](int cell, engine::Vector2 axis, float value) { OnFireAxis(cell, axis, value); },
        [this](int cell) { OnMoveActivate(cell); }, [this](int cell) { OnMoveDeactivate(cell); },
        [this](int cell) { OnFireActivate(cell); }, [this](int cell) { OnFireDeactivate(cell); });
    SetControlsType();
    if (cameraLink_ != nullptr) {
        cameraLink_->LinkCamera(false);
        cameraLink_->SwitchTarget(controls->CameraTideDistance());
    }
}

void LocalPlayer::UnbindControls() {
    if (IPlayerControls* controls = IPlayerControls::Current()) {
        controls->CurrentControls().UnregisterOutputs();
        controls->Unsubscribe(this);
    }
    // Cleared even when no controls exist; otherwise SetAlive would skip subscribing.
    subscribed_ = false;
    if (cameraLink_ != nullptr) {
        cameraLink_->UnlinkCamera();
    }
    // With the outputs gone, the release of a held stick can no longer arrive, so the move is
    // ended here.
    OnMoveDeactivate(0);
}

// The order matters. Unbinding ends the move and may set Idle, so Dead has to be stored last; the
// report reads the current body type, which the base death step can change.
void LocalPlayer::SetDead(bool ignoreDeathSpecialEffect) {
    UnbindControls();
    ReportBodyPlay();
    BattlePlayer::SetDead(ignoreDeathSpecialEffect);
    SetBodyState(BattlePlayerBodyState::Dead);
}

void LocalPlayer::SetAlive() {
    BattlePlayer::SetAlive();
    SetBodyState(BattlePlayerBodyState::Idle);
    if (PlayerModifiers* modifiers = CharacterModifiers()) {
        modifiers->SetMaxHitPoints();
    }
    // A clock still running is left alone, so SetAlive on a living player does not shorten its
    // time. MinValue means there is no earlier start to renew.
    if (!bodyPlaying_ && !currentBodyStartPlayTime_.IsMinValue()) {
        // A revived body is played anew: its time until the next report starts now.
        currentBodyStartPlayTime_ = DateTimeOffset::UtcNow();
        bodyPlaying_ = true;
    }
    // Unbinding dropped the subscription: subscribe again so that scheme switches reach the
    // player; the subscription binds at once.
    if (!subscribed_ && IPlayerControls::Current() != nullptr) {
        Subscribe();
    } else {
        BindControls();
    }
}

void LocalPlayer::SetControlsType() {
    IPlayerControls* controls = IPlayerControls::Current();
    if (BugBodySkin* skin = BodySkin(); skin != nullptr && controls != nullptr) {
        skin->SetControlsType(controls->ControlsType());
    }
}

void LocalPlayer::SetType(::BodyType type) {
    BattlePlayer::SetType(type);
    if (GetBodyType() != type || BodyRow() == nullptr) {
        return; // a type without a row is refused and logged
    }
    currentBodyStartPlayTime_ = DateTimeOffset::UtcNow();
    bodyPlaying_ = true;
    if (type == ::BodyType::Terminator) {
        if (PlayersManager* players = PlayersManager::Instance()) {
            players->SayPlayerBecameTerminator(PlayerName());
        }
    }
    BugBodySkin* skin = BodySkin();
    if (cameraLink_ != nullptr && skin != nullptr) {
        cameraLink_->SetTarget(skin->cameraTidePoint != nullptr ? &skin->cameraTidePoint->Owner() : nullptr);
        // The new skin's point sits at its built-in distance until told the scheme's.
        if (const IPlayerControls* controls = IPlayerControls::Current()) {
            cameraLink_->SwitchTarget(controls->CameraTideDistance());
        }
    }
}

void LocalPlayer::OnMoveAxis(int cellId, engine::Vector2 axis, float value) {
    BattlePlayer::OnMoveAxis(cellId, axis, value);
    // Input that arrives after death must not bring the body back into view. Otherwise an axis of
    // (0.6, 0) gives 0.36 and Move, while (0, 0) gives Idle.
    if (BodyState() != BattlePlayerBodyState::Dead) {
        SetBodyState(axis.SqrMagnitude() > 0.0F ? BattlePlayerBodyState::Move : BattlePlayerBodyState::Idle);
    }
}

void LocalPlayer::OnMoveDeactivate(int cellId) {
    BattlePlayer::OnMoveDeactivate(cellId);
    // Unbinding can happen before a type has given the player a skin; the state then stays as it
    // was.
    if (HasBody()) {
        SetBodyState(BattlePlayerBodyState::Idle);
    }
}

// The stick's value is dropped: a push of 0.8 reaches the base as 0, with the axis unchanged.
void LocalPlayer::OnFireAxis(int cellId, engine::Vector2 axis, float) { BattlePlayer::OnFireAxis(cellId, axis, 0.0F); }

void LocalPlayer::FillState(const ObjectId& id, const std::string& name, ::BodyType type,
                            ::BugControlType controlType) {
    SetType(type);
    FillState(id, name, controlType);
}

// Revives without a spawn point, unlike Respawn, and makes the camera jump to its target.
void LocalPlayer::ForceRebornPlayer() {
    SetAlive();
    if (cameraLink_ != nullptr) {
        cameraLink_->MoveToTargetInstantly();
    }
}

void LocalPlayer::SetTideCameraDistance(float distance) {
    if (cameraLink_ != nullptr) {
        cameraLink_->SwitchTarget(distance);
    }
}

void LocalPlayer::ReportBodyPlay() {
    if (!bodyPlaying_) {
        return;
    }
    // Cleared before any exit, so death followed by Deactivate reports once. Training ends its
    // clock without a report; another body started at 12:00:00 and ended at 12:01:30 reports 90
    // seconds.
    bodyPlaying_ = false;
    if (GetBodyType() == ::BodyType::Training) {
        return;
    }
    const double seconds = DateTimeOffset::UtcNow().SecondsSince(currentBodyStartPlayTime_);
    if (BodyPlayReporter) {
        BodyPlayReporter(GetBodyType(), seconds);
    }
}
