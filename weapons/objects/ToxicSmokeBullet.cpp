/*
 * Runs a smoke cloud in two stages: the looping system stops partway through the effect, then the
 * object waits for the last particles before it deactivates. The provider is released at full
 * progress, which can be well before the object itself ends. The flags isOut and isFinished make
 * each of these steps happen once per activation.
 */
#include "weapons/objects/ToxicSmokeBullet.h"

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/SceneObject.h"
#include "weapons/effects/ParticleSystem.h"

void ToxicSmokeBullet::Activate(PoolObject<ArmoryObjectData>* data) {
    AbilityObject::Activate(data);
    isOut = false;
    isFinished = false;
    ParticleSystem* main = bulletObject != nullptr ? bulletObject->GetComponent<ParticleSystem>() : nullptr;
    mainSystem = engine::Handle<ParticleSystem>(main);
    ParticleSystem* start = toxicStartEffect.Get();
    IPlayerEnvironmentProvider* local = LocalPlayer();
    const bool seesThrough =
        local != nullptr && (local->BodyType() == BodyType::Infected || local->BodyType() == BodyType::Terminator);
    smokeOpacity = seesThrough ? SmokeTransparency : 1.0F;
    if (main != nullptr) {
        // The opacity must be set before Play, so that the first particles already have it. The
        // start burst takes the main system's whole colour, not just its alpha.
        engine::Color color = main->StartColor;
        color.a = smokeOpacity;
        main->StartColor = color;
        main->Looping = true;
        if (start != nullptr) {
            start->StartColor = color;
        }
    }
    if (start != nullptr) {
        start->Looping = false;
    }
    progressTime.StartAnimation(GetStat(CharacteristicType::ARMORY_MagicTime));
    if (start != nullptr) {
        start->Play();
    }
    if (main != nullptr) {
        main->Play();
    }
}

bool ToxicSmokeBullet::UpdateState() {
    if (!IsActive()) {
        return false;
    }
    const float p = progressTime.GetProgress();
    ParticleSystem* main = mainSystem.Get();
    // With HideTimePercent at 0.5, an 8 s effect stops emitting at 4 s and spends the rest
    // thinning out.
    if (!isOut && p >= 1.0F - HideTimePercent) {
        if (main != nullptr) {
            main->Looping = false;
            main->Stop();
        }
        isOut = true;
    }
    SetProgress(1.0F - p);
    if (p >= 1.0F) {
        if (!isFinished) {
            // The cooldown starts here, while the last smoke still fades.
            ReleaseProvider();
            isFinished = true;
        }
        if (main != nullptr && main->IsAlive()) {
            // Each update with live particles restarts this timer, so the object goes only after
            // checkBulletEffectTime has passed with none seen. Without a main system there is
            // nothing to wait for.
            animationTime.StartAnimation(checkBulletEffectTime);
        } else if (main == nullptr || animationTime.GetProgress() >= 1.0F) {
            Deactivate();
        }
    }
    return IsActive();
}

void ToxicSmokeBullet::Deactivate() {
    // The particles are cleared before the base call, while the object still counts as active; a
    // call on an inactive object skips this.
    if (IsActive()) {
        if (ParticleSystem* main = mainSystem.Get()) {
            main->Clear();
        }
        if (ParticleSystem* start = toxicStartEffect.Get()) {
            start->Clear();
        }
    }
    AbilityObject::Deactivate();
}
