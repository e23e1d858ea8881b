/*
 * Moves another client's player by received state records. A record first settles the body type
 * and state, then its transform joins a two-sample buffer and refreshes the update time. The frame
 * step blends between the buffered samples and eases the shown pose toward that blend, which keeps
 * motion smooth between records. With fewer than two samples there is nothing to blend, so the
 * pose is set on arrival and the frame step does nothing.
 */
#include "battle/players/RemotePlayer.h"

#include "battle/players/PlayerModifiers.h"
#include "battle/view/BugBodySkin.h"
#include "battle/view/PlayerEffects.h"
#include "core/tools/PoolManager.h"
#include "engine/Trace.h"
#include "engine/physics/Rigidbody2D.h"
#include "network/NetworkManager.h"
#include "network/Settings.h"
#include "network/records/PlayerStateData.h"

#include <algorithm>

namespace {

using Settings = NetworkManager::Settings;

float Clamp01(float value) { return std::clamp(value, 0.0F, 1.0F); }

RemotePlayer::Sample SampleOf(const PlayerTransformData& transform) {
    return {transform.Position(), engine::Quaternion::AngleZ(transform.BodyRotation()),
            engine::Quaternion::AngleZ(transform.WeaponRotation())};
}

} // namespace

RemotePlayer::RemotePlayer() = default;

void RemotePlayer::FillState(const ObjectId& id, const std::string& name, ::BodyType type,
                             ::BugControlType controlType) {
    SetIsLocal(false);
    if (CharacterModifiers() == nullptr) {
        Awake();
    }
    SetType(type);
    BattlePlayer::FillState(id, name, controlType);
    if (engine::Rigidbody2D* body = Rigidbody()) {
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    }
}

void RemotePlayer::SetPlayerStateData(StateRecord* record) {
    const ::PlayerStateData& state = record->Original;
    // Its owner's record of the death already shows a dead Terminator as Training.
    const bool dies = state.BodyState() == static_cast<std::int32_t>(BattlePlayerBodyState::Dead) &&
                      BodyState() != BattlePlayerBodyState::Dead;
    // The death test above and this type are both read before SetType and SetBodyState replace the
    // values they rely on. RememberBodyAtDeath needs the old type when one record brings both the
    // death and a new type.
    const ::BodyType before = GetBodyType();
    if (state.BodyType() != GetBodyType()) {
        if (IsPlay()) {
            PlayerEffects::Show(PlayerEffects::Kind::TypeUpgrade, Position(), Rotation());
        }
        SetType(state.BodyType());
    }
    if (HasBody()) {
        SetBodyState(static_cast<BattlePlayerBodyState>(state.BodyState()));
        if (dies) {
            RememberBodyAtDeath(before);
        }
        SetNetworkData(state.TransformData());
        if (PlayerModifiers* modifiers = CharacterModifiers()) {
            modifiers->SetUData(state.StatsData());
        }
    }
    // `state` refers into the record, so the record goes back only after its last use, and also
    // when there was no body to apply it to.
    record->Return();
}

void RemotePlayer::MoveInstant(const PlayerTransformData& transform) {
    // With the old samples gone, the new one is alone in the buffer, so SetNetworkData places the
    // player at once and no blend from the former spot follows.
    data.Clear();
    SetNetworkData(transform);
}

void RemotePlayer::Respawn(engine::Vector2 spawnPoint) {
    BattlePlayer::Respawn(spawnPoint);
    SetAlive();
}

void RemotePlayer::SetBodyState(BattlePlayerBodyState state) {
    if (state == BodyState()) {
        return;
    }
    if (state == BattlePlayerBodyState::Dead) {
        SetDead(false);
    } else {
        ShowBodyState(state);
    }
    StoreBodyState(state);
}

void RemotePlayer::SetNetworkData(const PlayerTransformData& transform) { SetNetworkData(SampleOf(transform)); }

void RemotePlayer::SetNetworkData(const Sample& sample) {
    data.Add(sample);
    lastUpdateTime = Settings::RefreshLastUpdateTime(lastUpdateTime);
    if (data.Length() < 2 || (!interpolate && !predict)) {
        SetTransform(sample.position, sample.body, sample.weapon);
    }
}

void RemotePlayer::SetTransform(engine::Vector2 position, engine::Quaternion bodyRotation,
                                engine::Quaternion weaponRotation) {
    engine::Transform& transform = GetTransform();
    transform.SetPosition({position.x, position.y, transform.Position().z});
    BugBodySkin* skin = BodySkin();
    if (IsBodyActive() && skin != nullptr) {
        skin->SetBodyRotation(bodyRotation);
        skin->SetWeaponRotation(weaponRotation);
    }
}

RemotePlayer::Sample RemotePlayer::PredictData() const {
    const Sample& older = data.Get(1);
    const Sample& newer = data.Get(0);
    // For the position, a factor of 1 gives the newer sample and 2 one more step of equal length:
    // x of 4 then 6 predicts 8.
    const float factor = Settings::GetPredictedProgress();
    return {older.position + (newer.position - older.position) * factor,
            engine::Quaternion::Slerp(older.body, newer.body, factor),
            engine::Quaternion::Slerp(older.weapon, newer.weapon, factor)};
}

void RemotePlayer::StepFrame() {
    if (data.Length() < 2) {
        return;
    }
    const float progress = Settings::GetProgress(lastUpdateTime);
    const Sample predicted = PredictData();
    const Sample& to = predict ? predicted : data.Get(0);
    // Interpolation alone replays older to newest; with prediction it runs from newest to
    // predicted. Without interpolation both ends are the same sample, so progress has no effect.
    const Sample& from = interpolate ? (predict ? data.Get(0) : data.Get(1)) : to;
    // Going from x 2 to 4, a progress of 0.5 gives a goal of 3. Progress is not clamped here, so
    // 1.5 would carry on to 5.
    const engine::Vector2 goal = from.position + (to.position - from.position) * progress;
    const engine::Quaternion goalBody = engine::Quaternion::SlerpUnclamped(from.body, to.body, progress);
    const engine::Quaternion goalWeapon = engine::Quaternion::SlerpUnclamped(from.weapon, to.weapon, progress);

    // The player covers only a fraction of the way from where it stands to the goal, which spreads
    // a sudden change of goal over several frames. At 2.6 with a goal of 3, a fraction of 0.5
    // moves it to 2.8.
    const engine::Vector2 position =
        engine::Vector2::Lerp(Position(), goal, Clamp01(Settings::GetTransformLerpDumpProgress()));
    const float turn = Clamp01(Settings::GetRotationLerpDumpProgress());
    BugBodySkin* skin = BodySkin();
    // Without a skin the goal is also the start, so the blend yields the goal itself.
    const engine::Quaternion body =
        engine::Quaternion::Slerp(skin != nullptr ? skin->GetChestRotation() : goalBody, goalBody, turn);
    const engine::Quaternion weapon =
        engine::Quaternion::Slerp(skin != nullptr ? skin->GetWeaponRotation() : goalWeapon, goalWeapon, turn);
    const engine::Vector2 before = Position();
    SetTransform(position, body, weapon);
    // Every replayed step of a moving copy, so that end-to-end checks can see the smoothing.
    if (engine::Trace::IsOpen() && (position - before).SqrMagnitude() > 1e-10F) {
        engine::Trace::Write("remote_step",
                             {{"id", {Id().NetworkId(), Id().LocalId()}}, {"position", {position.x, position.y}}});
    }
}
