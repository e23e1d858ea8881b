/*
 * Fills a respawn record and its protobuf message, with the transform bound to a submessage inside
 * that message.
 */
#include "network/records/PlayerRespawnData.h"

PlayerRespawnData::PlayerRespawnData() { SetId(ObjectId::Negative()); }

void PlayerRespawnData::SetId(const ObjectId& value) {
    id.SetNetworkId(value.NetworkId());
    id.SetLocalId(value.LocalId());
    *uData.mutable_id() = id.UData();
}

void PlayerRespawnData::SetTransformData(engine::Vector2 position, float bodyRotation, float weaponRotation) {
    // Binding comes first, so that the three setters below act on a transform attached to this
    // record's message.
    transformData.BindTo(uData.mutable_transformdata());
    transformData.SetPosition(position);
    transformData.SetBodyRotation(bodyRotation);
    transformData.SetWeaponRotation(weaponRotation);
}

void PlayerRespawnData::SetUData(const UPlayerRespawnData& message) {
    SetId(ObjectId(message.id()));
    transformData.Reset();
    if (message.has_transformdata()) {
        transformData.BindTo(uData.mutable_transformdata());
        transformData.SetUData(&message.transformdata());
    } else {
        // Unbinding comes before the clear, which may free the submessage the transform is bound
        // to. After it, has_transformdata() is false here too, as in the received message.
        transformData.Unbind();
        uData.clear_transformdata();
    }
}
