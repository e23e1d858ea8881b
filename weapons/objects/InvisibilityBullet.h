#pragma once

#include "battle/players/BattlePlayer.h"
#include "battle/view/BodyPartType.h"
#include "weapons/objects/AbilityObject.h"

#include <array>
#include <utility>
#include <vector>

// Invisibility: the owner is neither hit nor splashed; its parts fade to their minimum for the
// owner's own player and to nothing for everybody else. Moves and hits shorten the effect while
// it holds; a shot of the owner ends it at once without a fade; the owner's death fades it out.
class InvisibilityBullet final : public AbilityObject, public IPlayerAttachedEffect {
public:
    struct BodyPartOpacity {
        BodyPartType bodyPartType = BodyPartType::None;
        float minValue = 0.0F;
        float maxValue = 1.0F;
    };
    // The three groups faded, in this order.
    static constexpr std::array<BodyPartType, 3> Parts{BodyPartType::BodyAndInterface, BodyPartType::Weapon,
                                                       BodyPartType::Shadow};

    std::vector<BodyPartOpacity> bodyPartOpacities;
    float HideTime = 0.5F;

    // A template without each of the three groups exactly once cannot make the object.
    bool AcceptsRecord(const ArmoryObjectData& shot) const override;
    void Activate(PoolObject<ArmoryObjectData>* data) override;
    bool UpdateState() override;
    void SwitchState(state next) override;
    void Predeactivate() override;
    void Deactivate() override;

    bool IsLocal() const { return isLocal; }
    double Duration() const { return progressTime.AnimationTime(); }

protected:
    void OnDestroy() override;

private:
    bool HasValidParts() const;
    void SetOpacities(float p, bool showing);
    void RemoveListeners();
    void Detach();
    void ReduceTimeByMove();
    void ReduceTimeByDamage();
    void InstantEnd();

    // Keyed by the order of Parts.
    std::array<BodyPartOpacity, 3> Opacities{};
    std::array<std::pair<BodyPartType, float>, 3> applied{};
    float magicTime = 0.0F;
    float accelerationTimeByMoveCoef = 0.0F;
    float accelerationTimeByDamageCoef = 0.0F;
    bool isLocal = false;
    engine::Handle<IPlayerEnvironmentProvider> listened;
    engine::Handle<BattlePlayer> attachedTo;
    int damageListener = 0;
    int moveListener = 0;
    int shootListener = 0;
};
