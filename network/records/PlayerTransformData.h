#pragma once

#include "engine/Math.h"
#include "protocol/client_protocol.pb.h"

// Network record of a bug's position with its body and weapon rotations. Rotations are angles
// about the Z axis in degrees, held in [0, 360) as they travel.
class PlayerTransformData {
public:
    PlayerTransformData();
    PlayerTransformData(const PlayerTransformData&) = delete;
    PlayerTransformData& operator=(const PlayerTransformData&) = delete;

    engine::Vector2 Position() const { return playerPosition; }
    void SetPosition(engine::Vector2 position);
    float BodyRotation() const { return bodyRotation; }
    void SetBodyRotation(float degrees);
    float WeaponRotation() const { return weaponRotation; }
    void SetWeaponRotation(float degrees);

    const UPlayerTransformData& UData() const { return *data; }
    // nullptr (an absent message) changes nothing; a present position sets the position; each
    // rotation is set from its angle (an absent angle reads 0).
    void SetUData(const UPlayerTransformData* message);
    // Back to the origin with both rotations 0.
    void Reset();

private:
    friend class PlayerStateData;
    friend class PlayerRespawnData;

    // Moves the wire form into the parent's sub-message, so that the parent's message and this
    // record stay one and the same without copies at send time.
    void BindTo(UPlayerTransformData* target);
    // Back to an own wire form; the parent drops its sub-message afterwards.
    void Unbind();

    engine::Vector2 playerPosition;
    float bodyRotation = 0.0F;
    float weaponRotation = 0.0F;
    UPlayerTransformData own;
    UPlayerTransformData* data = &own;
};
