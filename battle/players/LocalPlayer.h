#pragma once

#include "battle/players/BattlePlayer.h"
#include "core/tools/DateTimeOffset.h"

#include <functional>

class CameraLink;

// This device's human player: steered by the six outputs of the active control scheme, holding
// the camera, announcing its own promotion to Terminator and reporting how long each body played.
class LocalPlayer : public BattlePlayer {
public:
    // Where the body-play report goes (the analytics sit in the front end): the type and seconds.
    static inline std::function<void(::BodyType, double)> BodyPlayReporter;

    void FillState(const ObjectId& id, const std::string& name, ::BugControlType type) override;
    void Deactivate() override;
    void Respawn(engine::Vector2 spawnPoint) override;
    void SetBodyState(BattlePlayerBodyState state) override;
    void BindControls() override;
    void UnbindControls() override;
    void SetDead(bool ignoreDeathSpecialEffect) override;
    void SetAlive() override;
    void SetControlsType() override;
    void SetType(::BodyType type) override;
    void OnMoveAxis(int cellId, engine::Vector2 axis, float value) override;
    void OnMoveDeactivate(int cellId) override;
    // The scheme's fire axis: the weapon turns at once, whatever the value.
    void OnFireAxis(int cellId, engine::Vector2 axis, float value) override;

    // The control settings preview.
    void FillState(const ObjectId& id, const std::string& name, ::BodyType type, ::BugControlType controlType);
    void ForceRebornPlayer();
    void SetTideCameraDistance(float distance);

    CameraLink* Camera() const { return cameraLink_; }
    const DateTimeOffset& BodyStartPlayTime() const { return currentBodyStartPlayTime_; }
    bool IsSubscribed() const { return subscribed_; }

protected:
    void Awake() override;

private:
    void ReportBodyPlay();
    void Subscribe();

    CameraLink* cameraLink_ = nullptr;
    DateTimeOffset currentBodyStartPlayTime_;
    // The current body has been played since its start time and not yet reported.
    bool bodyPlaying_ = false;
    bool subscribed_ = false;
};
