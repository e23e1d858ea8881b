/*
 * Drives a computer-controlled player through repeated behaviour steps. On a timer,
 * CheckIndicators scans players and shots nearby and Evaluate condenses them into flags_.
 * MakeDecision acts on the latest flags_ at each step: it uses the ability, aims and fires, then
 * runs the movement state machine. Movement states request paths, whose answers arrive by callback
 * and start a separate leader object that the bot steers after in FollowPath. isMovePath_ and
 * pathsInFlight_ keep the states from requesting a path while one is being walked or searched.
 * Nothing happens until both SetSettings and SetArmories have supplied settings and a main armory.
 */
#include "bots/AiPlayer.h"

#include "battle/BattleLayers.h"
#include "battle/IMountedArmory.h"
#include "battle/PlayerBodyCollider.h"
#include "battle/players/PlayerModifiers.h"
#include "battle/players/PlayerTemplates.h"
#include "battle/players/PlayersManager.h"
#include "battle/view/BugBodySkin.h"
#include "bots/navigation/NavigationLeader.h"
#include "bots/navigation/NavigationSystem.h"
#include "core/ResourcesManager.h"
#include "core/tables/AiBehaviorDataConfig.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tools/MathHelper.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "weapons/armories/Armory.h"
#include "weapons/objects/ArmoryObject.h"

#include <cmath>
#include <numbers>
#include <typeinfo>

namespace {

// The comparison is exact because a zero vector serves here as the mark for "no direction"; a tiny
// but nonzero vector still counts as a direction.
bool IsZero(engine::Vector2 v) { return v.x == 0.0F && v.y == 0.0F; }

// The armory's actual stat: its own reading when it is a weapons armory, else its table row's.
float ArmoryStat(const IMountedArmory* armory, CharacteristicType type) {
    // Without an armory the stat is 0, and so it is when the table has no row for the id, so
    // callers need no null check of their own.
    if (armory == nullptr) {
        return 0.0F;
    }
    if (const auto* real = dynamic_cast<const Armory*>(armory)) {
        return real->GetStat(type);
    }
    const std::shared_ptr<const ArmoryData> row = ArmoryDataConfig::GetStats(armory->ArmoryId());
    return row != nullptr ? row->GetStat(type) : 0.0F;
}

// A point inside a sight blocker (smoke) of `mask`.
bool InSmoke(engine::PhysicsWorld& physics, engine::Vector2 point, std::uint32_t mask) {
    // A circle of 0.01 units stands in for the point, so a blocker that only touches that radius
    // counts as well.
    constexpr float Probe = 0.01F;
    return physics.OverlapCircle(point, Probe, mask) != nullptr;
}

// A self-destruct charge in flight: the shot of the suicide ability on the collider's object or
// above it.
bool IsSuicideBullet(const engine::Collider2D* collider) {
    for (const engine::SceneObject* object = &collider->GetSceneObject(); object != nullptr;
         object = object->Parent()) {
        // The nearest ArmoryObject on the way up decides the answer: the climb ends there even
        // when its row is absent or names another armory.
        if (const auto* shot = object->GetComponent<ArmoryObject>()) {
            const std::shared_ptr<const ArmoryData> row = ArmoryDataConfig::GetStats(shot->ShotArmoryId());
            return row != nullptr && row->ArmoryName == "ability_suicide";
        }
    }
    return false;
}

// Returns null for a null collider and for an object without a body collider, which lets
// CheckIndicators drop such overlap results with one test.
PlayerBodyCollider* BodyColliderOf(const engine::Collider2D* collider) {
    return collider != nullptr ? collider->GetSceneObject().GetComponent<PlayerBodyCollider>() : nullptr;
}

// Turns counterclockwise for positive degrees: (1, 0) turned by 90 gives (0, 1). The length is
// kept.
engine::Vector2 Rotate(engine::Vector2 v, float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0F;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The angle is unsigned, from 0 to 180 degrees. A zero vector has no angle and yields 180, the
// worst match, so a "close enough" test against a small limit fails for it.
float AngleBetween(engine::Vector2 a, engine::Vector2 b) {
    const float m = a.Magnitude() * b.Magnitude();
    if (m <= 0.0F) {
        return 180.0F;
    }
    // Rounding can push the quotient slightly past 1 for parallel vectors, and acos would then
    // return NaN, which fails every "less than" test.
    const float cosine = std::clamp(engine::Vector2::Dot(a, b) / m, -1.0F, 1.0F);
    return std::acos(cosine) * 180.0F / std::numbers::pi_v<float>;
}

const char* MoveStateName(AiPlayer::MoveState state) {
    switch (state) {
    case AiPlayer::MoveState::None:
        return "None";
    case AiPlayer::MoveState::Retreating:
        return "Retreating";
    case AiPlayer::MoveState::Following:
        return "Following";
    case AiPlayer::MoveState::Strafe:
        return "Strafe";
    case AiPlayer::MoveState::Stay:
        return "Stay";
    case AiPlayer::MoveState::Hunting:
        return "Hunting";
    case AiPlayer::MoveState::KeepingDistance:
        return "KeepingDistance";
    }
    return "None";
}

// Writes the id as a two-element array, network id first, so that trace records of the same bot
// can be matched.
nlohmann::json IdJson(const ObjectId& id) { return {id.NetworkId(), id.LocalId()}; }

} // namespace

// ---- overrides ----

void AiPlayer::FillState(const ObjectId& id, const std::string& name, ::BugControlType type) {
    // Set before the base call, so whatever the base does while filling the state already sees a
    // local player.
    SetIsLocal(true);
    BattlePlayer::FillState(id, name, type);
}

void AiPlayer::Deactivate() {
    SetBodyState(BattlePlayerBodyState::None);
    // The leader is a scene object of its own, so it has to be destroyed explicitly. The handle is
    // reset as well, which makes the next found path create a new leader.
    if (NavigationLeader* leader = navigationLeader_.Get()) {
        leader->GetSceneObject().GetScene().Destroy(&leader->GetSceneObject());
        navigationLeader_.Reset();
        OnMoveDeactivate(0);
    }
}

void AiPlayer::OnDestroy() {
    // The leader would outlive the bot if it were not destroyed here, as it is created directly in
    // the scene. This happens before the base class tears down its part.
    if (NavigationLeader* leader = navigationLeader_.Get()) {
        leader->GetSceneObject().GetScene().Destroy(&leader->GetSceneObject());
        navigationLeader_.Reset();
    }
    BattlePlayer::OnDestroy();
}

void AiPlayer::Respawn(engine::Vector2 spawnPoint) {
    BattlePlayer::Respawn(spawnPoint);
    // SetAlive brings back the Idle body and the Hunting state; SetDead left the state machine in
    // None, which it never leaves by itself.
    SetAlive();
    if (engine::Trace::IsOpen()) {
        engine::Trace::Write("bot_respawn", {{"bot", IdJson(Id())}, {"x", spawnPoint.x}, {"y", spawnPoint.y}});
    }
}

void AiPlayer::SetBodyState(BattlePlayerBodyState state) {
    // Repeating the current state does nothing at all, so isMovePath_ is not refreshed either.
    // Code that must refresh it while the bot may already be Idle sets it explicitly, as
    // FollowPath does.
    if (state == BodyState()) {
        return;
    }
    // Coming to a stop ends the walk along the current path, so the movement states may search
    // again, unless an answer is still on its way.
    if (state == BattlePlayerBodyState::Idle) {
        isMovePath_ = pathsInFlight_ > 0;
    }
    ShowBodyState(state);
    StoreBodyState(state);
}

// Stops the bot and parks the state machine in None, where each later step keeps the leader
// stopped and movement and fire released.
void AiPlayer::UnbindControls() {
    OnMoveDeactivate(0);
    SwitchMoveState(MoveState::None);
}

void AiPlayer::SetDead(bool ignoreDeathSpecialEffect) {
    BattlePlayer::SetDead(ignoreDeathSpecialEffect);
    // Dead is stored before the move state changes, and OnMoveAxis and OnMoveDeactivate leave Dead
    // alone, so late movement events cannot turn a dead body back to Idle or Move.
    SetBodyState(BattlePlayerBodyState::Dead);
    SwitchMoveState(MoveState::None);
}

void AiPlayer::SetAlive() {
    BattlePlayer::SetAlive();
    SetBodyState(BattlePlayerBodyState::Idle);
    if (PlayerModifiers* modifiers = CharacterModifiers()) {
        modifiers->SetMaxHitPoints();
    }
    // Hunting is the entry state: with a target in sight the next step moves on to a combat state,
    // and without one the bot wanders.
    SwitchMoveState(MoveState::Hunting);
}

void AiPlayer::SetType(::BodyType type) {
    BattlePlayer::SetType(type);
    // The type is read back after the base call, so the announcement is made only if the change
    // really took effect.
    if (type == ::BodyType::Terminator && GetBodyType() == type) {
        if (PlayersManager* players = PlayersManager::Instance()) {
            players->SayPlayerBecameTerminator(PlayerName());
        }
    }
}

void AiPlayer::SetArmories(const std::vector<int>& armoryIds) {
    BattlePlayer::SetArmories(armoryIds);
    // Slot 0 is the main weapon and slot 1 the ability. Both members point to the same armory and
    // must be set together, because a null check on mainArmory_ alone guards uses of
    // mainArmoryProvider_.
    mainArmory_ = GetArmory(0);
    mainArmoryProvider_ = mainArmory_;
}

void AiPlayer::OnMoveAxis(int cellId, engine::Vector2 axis, float value) {
    BattlePlayer::OnMoveAxis(cellId, axis, value);
    // A zero axis counts as standing still. The body state follows the input here, so FollowPath
    // does not set Move itself.
    if (BodyState() != BattlePlayerBodyState::Dead) {
        SetBodyState(IsZero(axis) ? BattlePlayerBodyState::Idle : BattlePlayerBodyState::Move);
    }
}

void AiPlayer::OnMoveDeactivate(int cellId) {
    BattlePlayer::OnMoveDeactivate(cellId);
    if (BodyState() != BattlePlayerBodyState::Dead) {
        SetBodyState(BattlePlayerBodyState::Idle);
    }
}

void AiPlayer::OnFireAxis(int cellId, engine::Vector2 axis, float) {
    // The value passed by the caller is ignored and replaced by the rotation speed that ReAim
    // drew, which is why MakeDecision can pass 0.
    BattlePlayer::OnFireAxis(cellId, axis, currentRotationSpeed_);
}

void AiPlayer::SetSettings(const SettingsType& settings) {
    // The settings are stored before the type changes, and hasSettings_ opens the gate in
    // CheckIndicators and MakeDecision.
    settings_ = AiBehaviorDataConfig::GetSettings(settings.first, settings.second);
    hasSettings_ = true;
    ChangeType(settings.first);
}

// ---- the indicator check ----

AiPlayer::Indicators AiPlayer::Evaluate(const AiSettings& s, const SelfView& self,
                                        std::span<const Candidate> candidates, std::vector<TargetSettings>& weights) {
    // Works from its arguments alone and writes only to weights, which is cleared first and then
    // receives one entry per candidate in the same order. That shared order is what lets
    // targetIndex address weights, candidates and the caller's colliders alike.
    Indicators out;
    weights.clear();
    for (const Candidate& c : candidates) {
        const engine::Vector2 d = c.position - self.position;
        const float distance = d.Magnitude();
        if (distance <= s.SafeArea) {
            out.retreatDirection += d;
        }
        // Equal health earns the points, but equal speed below does not. With 20 points for low
        // health, 10 for low speed and 30 for attack area, an enemy at equal health and equal
        // speed within range weighs 20 + 0 + 30 = 50.
        float w = c.health <= self.health ? s.PointsForLowHealth : 0.0F;
        if (c.speed < self.speed) {
            w += s.PointsForLowSpeed;
        }
        if (distance <= self.range) {
            w += s.PointsForStandingInAttackArea;
        }
        if (c.health < self.power) {
            w += s.PointsForLastShot;
        }
        if (c.behindSmoke && self.body != ::BodyType::Infected) {
            w -= s.PointsForStandingInSmoke;
        }
        if (c.behindObstacle) {
            // A weapon that cannot pass obstacles gives a covered enemy weight 0 whatever it
            // earned before. With 50 points earned and 15 for being out of sight, a passing weapon
            // leaves 35.
            w = self.passObstacles ? w - s.PointsForOutOfSight : 0.0F;
        }
        // An invisible player still gets an entry, with weight 0, to keep the indexes aligned.
        weights.push_back({c.invisible ? 0.0F : w, c.behindSmoke, c.health, c.position});
    }

    // Starting at 0 with a strict comparison means that only a positive weight can make a target,
    // and that the first of several equal weights wins. Weights of 0, 35, 35 select index 1.
    float best = 0.0F;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i].Weight > best) {
            best = weights[i].Weight;
            out.targetIndex = static_cast<int>(i);
        }
    }
    out.hasTarget = out.targetIndex >= 0;
    out.aggressionTotalPoints = out.hasTarget ? best : 0.0F;
    if (out.hasTarget) {
        out.currentTargetSettings = weights[static_cast<std::size_t>(out.targetIndex)];
    }

    // False both during a cooldown and for a bot without an ability, so the stress points for an
    // unready ability below apply to both.
    const bool ready = self.hasAbility && self.abilityReady;
    if (self.hasAbility) {
        switch (self.body) {
        case ::BodyType::Armored:
        case ::BodyType::Stalker:
            if (self.suicideBulletNear) {
                out.abilityTotalPoints += s.PointsForExplosionDanger;
            }
            break;
        case ::BodyType::Turbo:
            if (out.hasTarget && out.currentTargetSettings.CurrentHealth < static_cast<float>(s.CriticalEnemyHPLevel)) {
                out.abilityTotalPoints += s.PointsForEnemyCriticalHpLevel;
            }
            break;
        case ::BodyType::Reaper: {
            int kills = 0;
            for (const Candidate& c : candidates) {
                const float d = engine::Vector2::Distance(c.position, self.position);
                // A player counts as a kill only inside the ability range and if the power, scaled
                // by the distance coefficient, covers its health. At power 100 and a coefficient
                // of 0.5, health 50 counts and 51 does not.
                if (d < self.abilityRange && !c.invisible &&
                    c.health <= self.abilityPower * MathHelper::GetDistanceCoefficient(d, self.abilityRange)) {
                    ++kills;
                }
            }
            // Without a kill the Reaper gains nothing here, not even for its own critical health.
            // With 2 kills at 30 points each, and health below critical for another 25, the sum is
            // 85.
            if (kills >= 1) {
                if (self.health < static_cast<float>(s.CriticalHPLevel)) {
                    out.abilityTotalPoints += s.PointsForCriticalHpLevel;
                }
                out.abilityTotalPoints += s.PointsForTargetInstantDeath * static_cast<float>(kills);
            }
            break;
        }
        default:
            break;
        }
    }

    if (self.health < static_cast<float>(s.CriticalHPLevel)) {
        out.stressTotalPoints += s.PointsForCriticalHpLevel;
        // The Reaper is left out because its critical health was handled above, where it depends
        // on a kill; adding it here would count it twice.
        if (self.body != ::BodyType::Reaper) {
            out.abilityTotalPoints += s.PointsForCriticalHpLevel;
        }
    }
    if (self.bullets >= 2 && self.crossfire) {
        out.stressTotalPoints += s.PointsForCrossfire;
    }
    if (!ready && out.hasTarget) {
        out.stressTotalPoints += s.PointsForAbilityIsNotReady;
    }
    if (self.invisible) {
        out.stressTotalPoints -= s.PointsForImmortality;
    }
    if (out.hasTarget) {
        out.ableToShoot = engine::Vector2::Distance(out.currentTargetSettings.Position, self.position) <= self.range;
    }
    // Points may add up while the ability is busy, but they lead to its use only when it is ready.
    // Reaching the threshold exactly is enough.
    if (ready) {
        out.ableToAbility = out.abilityTotalPoints >= s.TotalPointsForUseAbilityDecision;
    }
    out.takenFire = self.bullets >= 1 || self.health < self.lastHp;
    out.keepDistance = !IsZero(out.retreatDirection);
    // Equal totals do not cause a retreat. Stress 20 against aggression 30 keeps the bot fighting,
    // while the same stress without a target meets aggression 0 and sends it away.
    out.retreat = out.stressTotalPoints > out.aggressionTotalPoints;
    return out;
}

void AiPlayer::CheckIndicators() {
    if (mainArmory_ == nullptr || !hasSettings_) {
        return;
    }
    // The time is added only on skipped calls, and flags_ keeps its last values meanwhile. With an
    // interval of 1 and frames of 0.25, five calls after a reset bring the sum to 1.25, and the
    // sixth runs the check.
    if (reactionAccumulatorTime_ <= settings_.CheckTargetIntervalTime) {
        reactionAccumulatorTime_ += engine::Time::DeltaTime();
        return;
    }
    reactionAccumulatorTime_ = 0.0F;

    SelfView self;
    self.position = Position();
    // Health is cut to whole points here and in lastHpAmount_, so both sides of the damage test
    // match. A drop from 80.9 to 80.2 reads as 80 and 80, no damage; 79.9 reads as 79 and counts
    // as fire taken.
    self.health = std::trunc(CurrentHealth());
    self.speed = MovementSpeed();
    self.body = GetBodyType();
    self.invisible = IsInvisible();
    self.range = ArmoryStat(mainArmory_, CharacteristicType::ARMORY_Range);
    self.power = ArmoryStat(mainArmory_, CharacteristicType::ARMORY_Power);
    self.passObstacles = mainArmoryProvider_->PassObstacles();
    self.lastHp = static_cast<float>(lastHpAmount_);
    if (IMountedArmory* ability = GetArmory(1)) {
        self.hasAbility = true;
        // Ready is the reading the ability fan shows: a press during the cooldown must not leave
        // the bot thinking its ability is busy for ever.
        self.abilityReady = ability->GetArmoryActivityProgress() >= 1.0F;
        self.abilityPower = ArmoryStat(ability, CharacteristicType::ARMORY_Power);
        self.abilityRange = ArmoryStat(ability, CharacteristicType::ARMORY_Range);
    }

    engine::PhysicsWorld& physics = GetSceneObject().GetScene().Physics();
    // The search reaches beyond the weapon so that the bot can pick somebody to walk to. With
    // range 10 and a decision area of 5, a player at 12 can become the target but is not yet
    // shootable, which leads to Following.
    const int players = physics.OverlapCircleNonAlloc(self.position, self.range + settings_.DecisionArea,
                                                      playersOverlapResult_, PlayersMask);
    self.bullets = physics.OverlapCircleNonAlloc(self.position, settings_.SafeArea, bulletsOverlapResult_, BulletsMask);
    for (int i = 0; i < self.bullets; ++i) {
        if (IsSuicideBullet(bulletsOverlapResult_[static_cast<std::size_t>(i)])) {
            self.suicideBulletNear = true;
            break;
        }
    }
    if (self.bullets >= 2) {
        const engine::Collider2D& first = *bulletsOverlapResult_[0];
        const engine::Collider2D& second = *bulletsOverlapResult_[1];
        self.crossfire = typeid(first) != typeid(second);
    } else {
        self.crossfire = false;
    }

    // A ray does not see a cloud it starts in: a bot inside smoke sees everybody poorly.
    const bool selfInSmoke = InSmoke(physics, self.position, VisibilityObstacleMask);

    candidates_.clear();
    candidateColliders_.clear();
    for (int i = 0; i < players; ++i) {
        engine::Collider2D* collider = playersOverlapResult_[static_cast<std::size_t>(i)];
        PlayerBodyCollider* body = BodyColliderOf(collider);
        IPlayerEnvironmentProvider* player = body != nullptr ? body->Player() : nullptr;
        // The overlap also finds the bot's own body and colliders that belong to no player;
        // neither may become a candidate.
        if (player == nullptr || player->Id() == Id()) {
            continue;
        }
        Candidate c;
        c.key = body;
        const engine::Vector3 at = collider->GetTransform().Position();
        c.position = {at.x, at.y};
        c.health = std::trunc(player->CurrentHealth());
        c.speed = player->MovementSpeed();
        c.invisible = !body->IsAvailable(Id());
        // The rays end at the target: what lies behind it hides nothing.
        const engine::Vector2 d = c.position - self.position;
        const float length = d.Magnitude();
        // A player on the bot's exact spot has no direction, and dividing by the length would
        // fail, so no rays are cast and only the smoke tests below apply.
        if (length > 0.0F) {
            const engine::Vector2 direction = d / length;
            c.behindSmoke =
                static_cast<bool>(physics.Raycast(self.position, direction, length, VisibilityObstacleMask));
            c.behindObstacle = static_cast<bool>(physics.Raycast(self.position, direction, length, ObstaclesMask));
        }
        c.behindSmoke = c.behindSmoke || selfInSmoke || InSmoke(physics, c.position, VisibilityObstacleMask);
        candidates_.push_back(c);
        // Added together with the candidate and nowhere else, so targetIndex picks the matching
        // collider after Evaluate. A skip placed between the two additions would aim the bot at
        // the wrong player.
        candidateColliders_.emplace_back(body);
    }

    flags_ = Evaluate(settings_, self, candidates_, weightedTargets_);
    currentTarget_ = flags_.hasTarget ? candidateColliders_[static_cast<std::size_t>(flags_.targetIndex)]
                                      : engine::Handle<PlayerBodyCollider>();
    // Stored only when a check has run, so damage is measured from one check to the next and not
    // from frame to frame.
    lastHpAmount_ = static_cast<int>(self.health);
}

// ---- the decision step ----

void AiPlayer::ReAim() {
    // The drawn time is how long this aim stays in force: MakeDecision calls here again only when
    // the timeline is full. Rotation speed and aiming error hold until then, and the error is 0
    // for a clearly visible target.
    reAimTimeline_.StartAnimation(MathHelper::GetWeightedRandom(*settings_.AimReactionTime));
    currentRotationSpeed_ = MathHelper::GetWeightedRandom(*settings_.RotationSpeeds);
    aimingAngleError_ =
        flags_.currentTargetSettings.IsPoorlyVisible ? static_cast<float>(engine::Random::Range(-100, 100)) : 0.0F;
}

void AiPlayer::MakeDecision() {
    if (mainArmory_ == nullptr || !hasSettings_) {
        return;
    }
    // The ability is pressed and released within the same step, before the main weapon is handled.
    // It needs a target even if its points came from something else, such as a charge nearby.
    if (flags_.hasTarget && flags_.ableToAbility) {
        OnFireActivate(1);
        OnFireDeactivate(1);
    }
    if (!flags_.hasTarget || NoAttack) {
        // The release is sent once, when fire was active, and not repeated on each idle step.
        if (isFireActive_) {
            OnFireDeactivate(0);
            isFireActive_ = false;
        }
    } else {
        isFireActive_ = true;
        // Fire is pressed again on every step with a target, which also starts the next shot after
        // the semi-automatic release below.
        OnFireActivate(0);
        if (reAimTimeline_.GetProgress() >= 1.0F) {
            ReAim();
        }
        engine::Vector2 aim = TargetPosition() - Position();
        if (aimingAngleError_ > 0.0F) {
            aim = Rotate(aim, aimingAngleError_);
        }
        // A target on the bot's own spot gives no direction: keep the aim as it is.
        if (!IsZero(aim)) {
            OnFireAxis(0, aim.Normalized(), 0.0F);
            BugBodySkin* skin = BodySkin();
            // A semi-automatic weapon is held until it is ready and its barrel has turned close
            // enough to the aim, then let go. With a limit of 10 degrees, a barrel 8 degrees off
            // releases and one 15 degrees off keeps holding. The aim compared already includes the
            // error.
            if (mainArmoryProvider_->GetFireType() == ArmoryFireType::Semi &&
                mainArmoryProvider_->GetArmoryActivityProgress() >= 1.0F && skin != nullptr &&
                skin->weapon != nullptr) {
                const engine::Vector3 up = skin->weapon->Up();
                if (AngleBetween(aim, {up.x, up.y}) < settings_.MinimalAimSemiShootAngle) {
                    OnFireDeactivate(0);
                    isFireActive_ = false;
                }
            }
        }
    }
    // With movement barred the state machine is frozen in its current state, while aiming and
    // firing go on.
    if (!NoMove) {
        ProcessMoveState();
    }
}

void AiPlayer::UpdateBehaviour() {
    // The check comes first, so a fresh evaluation is acted on in the same step.
    CheckIndicators();
    MakeDecision();
}

// ---- movement ----

engine::Vector2 AiPlayer::BackwardDirection() const {
    // The skin's up axis is taken as the facing. The fallback is a nonzero vector too, so a
    // retreat direction filled from here is usable in FindPath.
    if (BugBodySkin* skin = BodySkin()) {
        const engine::Transform& body = skin->body != nullptr ? *skin->body : skin->GetTransform();
        const engine::Vector3 up = body.Up();
        return {-up.x, -up.y};
    }
    return {0.0F, -1.0F};
}

void AiPlayer::EngageChoice() {
    // Called with a shootable target. An enemy inside the safe area outranks incoming fire, and
    // only a bot with neither problem stands still.
    if (flags_.keepDistance) {
        SwitchMoveState(MoveState::KeepingDistance);
    } else if (flags_.takenFire) {
        SwitchMoveState(MoveState::Strafe);
    } else {
        SwitchMoveState(MoveState::Stay);
    }
}

void AiPlayer::ProcessMoveState() {
    // A reference and not a copy: the direction that KeepingDistance fills into flags_ is visible
    // through f as well.
    const Indicators& f = flags_;
    switch (moveState_) {
    case MoveState::None:
        StopLeader();
        OnMoveDeactivate(0);
        OnFireDeactivate(0);
        break;
    case MoveState::Retreating:
        // isRun_ is set on entering the state and holds the bot in its retreat while the target is
        // still in range, even if the stress has passed. Once out of range the run is over, and
        // the bot leaves the state as soon as f.retreat is false.
        if (!f.ableToShoot) {
            isRun_ = false;
        } else if (isRun_) {
            break;
        }
        if (f.retreat) {
            break;
        }
        if (!f.hasTarget) {
            SwitchMoveState(MoveState::Hunting);
        } else if (!f.ableToShoot) {
            SwitchMoveState(MoveState::Following);
        } else {
            EngageChoice();
        }
        break;
    case MoveState::Following:
        if (f.retreat) {
            SwitchMoveState(MoveState::Retreating);
        } else if (!f.hasTarget) {
            SwitchMoveState(MoveState::Hunting);
        } else if (f.ableToShoot) {
            // The path is abandoned in favour of fighting as soon as the target is within range;
            // otherwise the path is renewed on a timer, since the target moves and a search on
            // each step would be costly.
            EngageChoice();
        } else if (refreshTargetPositionAccumulatorTime_ <= settings_.RefreshTargetPositionIntervalTime) {
            refreshTargetPositionAccumulatorTime_ += engine::Time::DeltaTime();
        } else {
            refreshTargetPositionAccumulatorTime_ = 0.0F;
            FindPath(TargetPosition(), TargetPosition() - Position());
        }
        break;
    case MoveState::Strafe:
        if (f.retreat) {
            SwitchMoveState(MoveState::Retreating);
            break;
        }
        // A new sidestep is requested only after the last path has ended, otherwise each step
        // would replace the path before the bot could walk it.
        if (f.hasTarget && !isMovePath_) {
            NavigationSystem* navigation = NavigationSystem::Instance();
            const engine::Vector2 away = Position() - TargetPosition();
            const engine::Vector2 goal = navigation != nullptr
                                             ? navigation->GetNearPointByDirection(away, settings_.StrafeRange)
                                             : away * settings_.StrafeRange;
            FindPath(goal, f.retreatDirection);
        }
        // Under fire the bot goes on strafing even if the target is lost or out of range; only a
        // retreat takes precedence.
        if (f.takenFire) {
            break;
        }
        if (!f.hasTarget) {
            SwitchMoveState(MoveState::Hunting);
        } else if (!f.ableToShoot) {
            SwitchMoveState(MoveState::Following);
        } else if (!f.keepDistance) {
            SwitchMoveState(MoveState::Stay);
        } else {
            SwitchMoveState(MoveState::KeepingDistance);
        }
        break;
    case MoveState::Stay:
        if (f.retreat) {
            SwitchMoveState(MoveState::Retreating);
        } else if (!f.hasTarget) {
            SwitchMoveState(MoveState::Hunting);
        } else if (!f.ableToShoot) {
            SwitchMoveState(MoveState::Following);
        } else if (f.keepDistance) {
            SwitchMoveState(MoveState::KeepingDistance);
        } else if (f.takenFire) {
            SwitchMoveState(MoveState::Strafe);
        }
        break;
    case MoveState::Hunting:
        if (f.retreat) {
            SwitchMoveState(MoveState::Retreating);
        } else if (!f.hasTarget) {
            // Without a target the bot wanders from one random point to the next, asking for a new
            // point when the last path is finished.
            if (!isMovePath_) {
                // Without a graph there is no point to walk to: the bot stands and still fights.
                NavigationSystem* navigation = NavigationSystem::Instance();
                if (navigation != nullptr && navigation->HasPoints()) {
                    const engine::Vector2 q = navigation->GetRandomPosition();
                    FindPath(q, q - Position());
                }
            }
        } else if (f.ableToShoot) {
            EngageChoice();
        } else {
            SwitchMoveState(MoveState::Following);
        }
        break;
    case MoveState::KeepingDistance: {
        if (f.retreat) {
            SwitchMoveState(MoveState::Retreating);
            break;
        }
        if (!f.keepDistance) {
            if (f.hasTarget) {
                if (f.ableToShoot) {
                    SwitchMoveState(f.takenFire ? MoveState::Strafe : MoveState::Stay);
                } else {
                    SwitchMoveState(MoveState::Following);
                }
                break;
            }
            SwitchMoveState(MoveState::Hunting);
        }
        if (!isMovePath_) {
            if (IsZero(flags_.retreatDirection)) {
                flags_.retreatDirection = f.hasTarget ? Position() - TargetPosition() : BackwardDirection();
            }
            NavigationSystem* navigation = NavigationSystem::Instance();
            const engine::Vector2 goal =
                navigation != nullptr
                    ? navigation->GetNearPointByDirection(flags_.retreatDirection, settings_.StrafeRange)
                    : flags_.retreatDirection * settings_.StrafeRange;
            FindPath(goal, flags_.retreatDirection);
        }
        break;
    }
    }
}

void AiPlayer::SwitchMoveState(MoveState state) {
    // Entry actions run only on a real change. The retreat path depends on this: it is requested
    // once on entry, and the Retreating case itself does not ask again.
    if (state == moveState_) {
        return;
    }
    moveState_ = state;
    // The fields are built only for a trace: a frame must not allocate for them.
    if (engine::Trace::IsOpen()) {
        engine::Trace::Write("bot_move_state", {{"bot", IdJson(Id())}, {"state", MoveStateName(state)}});
    }
    if (state == MoveState::Stay) {
        StopLeader();
    } else if (state == MoveState::Retreating) {
        // Stress can force a retreat with nobody inside the safe area, and the summed direction is
        // then zero. The line away from the target replaces it, or the bot's back when there is no
        // target.
        if (IsZero(flags_.retreatDirection)) {
            flags_.retreatDirection = flags_.hasTarget ? Position() - TargetPosition() : BackwardDirection();
        }
        NavigationSystem* navigation = NavigationSystem::Instance();
        const engine::Vector2 goal =
            navigation != nullptr ? navigation->GetNearPointByDirection(flags_.retreatDirection, settings_.RetreatRange)
                                  : flags_.retreatDirection * settings_.RetreatRange;
        FindPath(goal, flags_.retreatDirection);
        isRun_ = true;
    }
}

void AiPlayer::FindPath(engine::Vector2 endPoint, engine::Vector2 direction) {
    // Set at once, before any answer, so the states do not ask again on the next step.
    isMovePath_ = true;
    ++pathRequests_;
    const unsigned serial = ++pathSerial_;
    // The search starts one body size ahead of the bot. At (10, 0) with direction (3, 4) and size
    // 2, the unit vector (0.6, 0.8) puts the start at (11.2, 1.6).
    const engine::Vector2 start = Position() + direction.Normalized() * BodySizeInUnits;
    NavigationSystem* navigation = NavigationSystem::Instance();
    if (navigation == nullptr) {
        RefreshNavigationLeader(nullptr);
        return;
    }
    // Raised before the call, so the count is right even if the answer comes from within it.
    ++pathsInFlight_;
    // The bot is the requester, so the answer never reaches a bot that is gone; a plain pointer
    // keeps the listener small enough for std::function to hold without allocating.
    navigation->FindPath(
        start, endPoint,
        [bot = this, serial](PooledNavigationPath path) {
            // Each answer lowers the count, including outdated ones. With requests 4 and 5 open,
            // the answer to 4 takes the count from 2 to 1 and is dropped; the answer to 5 takes it
            // to 0 and is used.
            --bot->pathsInFlight_;
            // An older search may answer after a newer one: only the newest counts.
            if (serial != bot->pathSerial_) {
                return;
            }
            bot->RefreshNavigationLeader(std::move(path));
        },
        engine::Handle<engine::HandleTarget>(this));
}

void AiPlayer::RefreshNavigationLeader(PooledNavigationPath navigationPath) {
    if (engine::Trace::IsOpen()) {
        engine::Trace::Write("bot_path",
                             {{"bot", IdJson(Id())},
                              {"found", navigationPath != nullptr},
                              {"points", navigationPath != nullptr ? navigationPath->navigationPath.size() : 0U}});
    }
    if (navigationPath == nullptr) {
        // No path: no leader to follow; the states ask again on their own terms.
        if (NavigationLeader* leader = navigationLeader_.Get()) {
            leader->Activate(nullptr, {}, nullptr);
        }
        // Set here explicitly, because releasing the movement of a bot that is already Idle
        // changes no body state and would leave the flag raised, blocking further searches.
        isMovePath_ = pathsInFlight_ > 0;
        ReleaseMovement();
        return;
    }
    NavigationLeader* leader = navigationLeader_.Get();
    // The leader is created with the first path found and then reused for later ones.
    if (leader == nullptr) {
        engine::SceneObject* object = GetSceneObject().GetScene().CreateObject("NavigationLeader");
        leader = object->AddComponent<NavigationLeader>();
        navigationLeader_ = leader;
    }
    // The leader is a separate object and may call back when the bot is gone, so the callback
    // holds a handle and checks it each time.
    engine::Handle<AiPlayer> self(this);
    leader->Activate(std::move(navigationPath), engine::Handle<engine::SceneObject>(&GetSceneObject()),
                     [self](engine::Vector2 at) {
                         if (AiPlayer* bot = self.Get()) {
                             bot->FollowPath(at);
                         }
                     });
}

void AiPlayer::FollowPath(engine::Vector2 leaderPosition) {
    NavigationLeader* leader = navigationLeader_.Get();
    const BattlePlayerBodyState state = BodyState();
    // The path is over when the leader has arrived, was stopped by StopLeader or is gone, and a
    // bot that is not in play must not move either.
    if (leader == nullptr || leader->IsPathEnd() || leader->IsStopped() || state == BattlePlayerBodyState::None ||
        state == BattlePlayerBodyState::Pending || state == BattlePlayerBodyState::Dead) {
        // A request still in flight keeps the bot on a path: no new search every frame meanwhile.
        isMovePath_ = pathsInFlight_ > 0;
        ReleaseMovement();
        return;
    }
    // A paralysed bot stands, whatever its leader does.
    if (NoMove) {
        ReleaseMovement();
        return;
    }
    const engine::Vector2 d = leaderPosition - Position();
    const float speed = MovementSpeed();
    // The limits are squared distances, about 0.71 and 0.5 units. An offset of (0.6, 0.6) gives
    // 0.72, so the leader drops to half speed and lets the bot catch up; (0.6, 0) gives 0.36 and
    // full speed. At (0.4, 0), with 0.16, nothing is sent and the earlier input and speed stay.
    if (d.SqrMagnitude() > 0.5F) {
        leader->SetSpeed(0.5F * speed);
        OnMoveAxis(0, d, 1.0F);
    } else if (d.SqrMagnitude() > 0.25F) {
        leader->SetSpeed(speed);
        OnMoveAxis(0, d, 1.0F);
    }
}

void AiPlayer::StopLeader() {
    if (NavigationLeader* leader = navigationLeader_.Get()) {
        // Only marks the leader; the bot's own movement is released when FollowPath next sees the
        // stopped leader.
        leader->SetStopped(true);
    }
}

void AiPlayer::ReleaseMovement() { OnMoveDeactivate(0); }

void BuildAiPlayer(engine::SceneObject& root, AiPlayer& bot) {
    // CheckIndicators depends on these masks: players for candidates, obstacles and visibility
    // obstacles for the rays, and armory objects for shots inside the safe area.
    bot.PlayersMask = BattleLayers::PlayersMask;
    bot.ObstaclesMask = BattleLayers::ObstaclesMask;
    bot.VisibilityObstacleMask = BattleLayers::VisibilityObstaclesMask;
    bot.BulletsMask = BattleLayers::ArmoryObjectsMask;
    bot.BodySizeInUnits = 2.0F;
    PlayerTemplates::Build(root, bot);
}

void RegisterAiPlayerTemplate() {
    engine::TemplateRegistry::Register(ResourcesManager::PlayersFolder, "AiPlayer", [](engine::SceneObject& root) {
        root.AddComponent<PlayerModifiers>();
        BuildAiPlayer(root, *root.AddComponent<AiPlayer>());
    });
}
