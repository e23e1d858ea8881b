#include "network/records/PlayerTransformData.h"

#include "network/VXRExtensions.h"

PlayerTransformData::PlayerTransformData() {
    // The position sub-message exists from the start: a zero position still travels.
    own.mutable_position();
}

// The fields keep what they were given, so that a receiver can see and refuse a value that is not
// finite; the wire form never carries one.
void PlayerTransformData::SetPosition(engine::Vector2 position) {
    playerPosition = {position.x + 0.0F, position.y + 0.0F};
    VXRExtensions::SetToUData(*data->mutable_position(), playerPosition);
}

void PlayerTransformData::SetBodyRotation(float degrees) {
    bodyRotation = engine::WrapAngle(degrees) + 0.0F;
    data->set_bodyrot(VXRExtensions::WireValue(bodyRotation));
}

void PlayerTransformData::SetWeaponRotation(float degrees) {
    weaponRotation = engine::WrapAngle(degrees) + 0.0F;
    data->set_weaponrot(VXRExtensions::WireValue(weaponRotation));
}

void PlayerTransformData::SetUData(const UPlayerTransformData* message) {
    if (message == nullptr) {
        return;
    }
    if (message->has_position()) {
        SetPosition(VXRExtensions::SetFromUData(message->position()));
    }
    SetBodyRotation(message->bodyrot());
    SetWeaponRotation(message->weaponrot());
}

void PlayerTransformData::Reset() {
    SetPosition(engine::Vector2());
    SetBodyRotation(0.0F);
    SetWeaponRotation(0.0F);
}

void PlayerTransformData::BindTo(UPlayerTransformData* target) {
    // Binding again to the same target does nothing, so a parent can call this before every write.
    if (target == data) {
        return;
    }
    *target = *data;
    data = target;
}

void PlayerTransformData::Unbind() {
    if (data == &own) {
        return;
    }
    // The copy needs the parent's sub-message to exist still.
    own = *data;
    data = &own;
}
