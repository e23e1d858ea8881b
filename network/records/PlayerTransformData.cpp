/*
 * Keeps each value twice, in a plain field for reading and in the wire message that data points
 * to, both already normalised for the wire. The pointer starts at the record's own message; BindTo
 * and Unbind move it to a parent's sub-message and back, taking the contents along.
 */
#include "network/records/PlayerTransformData.h"

#include "network/VXRExtensions.h"

PlayerTransformData::PlayerTransformData() {
    // The position sub-message exists from the start: a zero position still travels.
    own.mutable_position();
}

void PlayerTransformData::SetPosition(engine::Vector2 position) {
    playerPosition = VXRExtensions::NoNegativeZero(position);
    VXRExtensions::SetToUData(*data->mutable_position(), playerPosition);
}

void PlayerTransformData::SetBodyRotation(float degrees) {
    bodyRotation = VXRExtensions::ToWireAngle(degrees);
    data->set_bodyrot(bodyRotation);
}

void PlayerTransformData::SetWeaponRotation(float degrees) {
    weaponRotation = VXRExtensions::ToWireAngle(degrees);
    data->set_weaponrot(weaponRotation);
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
