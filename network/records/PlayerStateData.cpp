/*
 * Each setter stores its value both in a field and in the message, so no separate step builds the
 * message before sending. The transform and stats first write into buffers of their own; once
 * attached, they write straight into sub-messages of uData. SetUData replays a received message
 * through the same setters and leaves each sub-record attached or detached, depending on what the
 * message carries.
 */
#include "network/records/PlayerStateData.h"

PlayerStateData::PlayerStateData() { SetId(ObjectId::Negative()); }

void PlayerStateData::SetId(const ObjectId& value) {
    id.SetNetworkId(value.NetworkId());
    id.SetLocalId(value.LocalId());
    *uData.mutable_id() = id.UData();
}

void PlayerStateData::SetBodyType(::BodyType value) {
    bodyType = value;
    uData.set_bodytype(static_cast<std::int32_t>(value));
}

void PlayerStateData::SetBodyState(std::int32_t value) {
    bodyState = value;
    uData.set_state(value);
}

void PlayerStateData::SetTransformData(engine::Vector2 position, float bodyRotation, float weaponRotation) {
    AttachTransform();
    transformData.SetPosition(position);
    transformData.SetBodyRotation(bodyRotation);
    transformData.SetWeaponRotation(weaponRotation);
}

void PlayerStateData::SetUData(const UPlayerState& message) {
    SetId(ObjectId(message.id()));
    SetBodyType(static_cast<::BodyType>(message.bodytype()));
    SetBodyState(message.state());

    // Reset comes before the fill because a transform without a position leaves the position as it
    // was.
    transformData.Reset();
    if (message.has_transformdata()) {
        AttachTransform();
        transformData.SetUData(&message.transformdata());
    } else {
        // Unbind copies out of the sub-message, so it has to run before the clear that drops it.
        transformData.Unbind();
        uData.clear_transformdata();
    }

    statsData.Reset();
    if (message.has_modifiersdata()) {
        AttachStats();
        statsData.SetUData(&message.modifiersdata());
    } else {
        statsData.Unbind();
        uData.clear_modifiersdata();
    }
}

void PlayerStateData::AttachTransform() { transformData.BindTo(uData.mutable_transformdata()); }

void PlayerStateData::AttachStats() { statsData.BindTo(uData.mutable_modifiersdata()); }
