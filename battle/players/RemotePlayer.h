#pragma once

#include "battle/players/BattlePlayer.h"
#include "core/tools/RingBuffer.h"

// Another client's player: no forces and no controls; it follows the state records its owner
// broadcasts, replaying the received transforms over the record interval.
class RemotePlayer : public BattlePlayer {
public:
    // The buffer's own copy of a received transform.
    struct Sample {
        engine::Vector2 position;
        engine::Quaternion body;
        engine::Quaternion weapon;
    };

    bool interpolate = true;
    bool predict = false;

    RemotePlayer();

    using BattlePlayer::FillState;
    void FillState(const ObjectId& id, const std::string& name, ::BodyType type, ::BugControlType controlType);
    void SetPlayerStateData(StateRecord* record) override;
    void MoveInstant(const PlayerTransformData& transform) override;
    void Respawn(engine::Vector2 spawnPoint) override;
    void SetBodyState(BattlePlayerBodyState state) override;

    void SetNetworkData(const PlayerTransformData& transform);
    void SetNetworkData(const Sample& sample);
    // Places the player (its depth kept); the rotations only while the body is shown.
    void SetTransform(engine::Vector2 position, engine::Quaternion bodyRotation, engine::Quaternion weaponRotation);
    // The newest transform carried on past the older one by the prediction factor.
    Sample PredictData() const;

    double LastUpdateTime() const { return lastUpdateTime; }
    const RingBuffer<Sample>& Data() const { return data; }

protected:
    // The replay replaces the base step, so a remote player does not regenerate.
    void StepFrame() override;

private:
    double lastUpdateTime = 0.0;
    RingBuffer<Sample> data{2};
};
