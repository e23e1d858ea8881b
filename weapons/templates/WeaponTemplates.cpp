/*
 * Builds in code the prefabs that weapons are made of and registers them by name, so that the rest
 * of the game can create them from the template registry. Registration stores builder functions;
 * when one of them runs, it fills the root object it is given with components and children.
 * Effects, shots and armories come from two tables and a set of builder functions, which share the
 * small helpers at the top. Shots look their start and end effects up in the registry while they
 * are being built, so registration has to be over before the first shot is built. The ids in the
 * tables and builders also make up the template names, and both places have to agree.
 */
#include "weapons/templates/WeaponTemplates.h"

#include "battle/BattleLayers.h"
#include "battle/BattleSortingLayers.h"
#include "battle/view/BugArt.h"
#include "core/ResourcesManager.h"
#include "core/SoundCue.h"
#include "core/tools/KestuPoolObject.h"
#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/SpriteRenderer.h"
#include "weapons/armories/ArmoryAcidgun.h"
#include "weapons/armories/ArmoryFlamethrower.h"
#include "weapons/armories/ArmoryInvisibility.h"
#include "weapons/armories/ArmoryMachinegun.h"
#include "weapons/armories/ArmoryRocket.h"
#include "weapons/armories/ArmoryRocketgrad.h"
#include "weapons/armories/ArmorySniperRiffle.h"
#include "weapons/armories/ArmorySuicide.h"
#include "weapons/armories/ArmoryToughBody.h"
#include "weapons/armories/ArmoryToxicSmoke.h"
#include "weapons/armories/ArmoryTurbo.h"
#include "weapons/armories/ArmoryTurel.h"
#include "weapons/effects/ClipAnimator.h"
#include "weapons/effects/ParticleEffectTimeChecker.h"
#include "weapons/effects/ParticleSystem.h"
#include "weapons/effects/TrailRenderer.h"
#include "weapons/objects/AcidBullet.h"
#include "weapons/objects/AcidBulletBurn.h"
#include "weapons/objects/CurlyRocket.h"
#include "weapons/objects/FireBullet.h"
#include "weapons/objects/FireBulletBurn.h"
#include "weapons/objects/InvisibilityBullet.h"
#include "weapons/objects/SimpleBullet.h"
#include "weapons/objects/SimpleRocket.h"
#include "weapons/objects/SuicideBullet.h"
#include "weapons/objects/ToughBodyBullet.h"
#include "weapons/objects/ToxicSmokeBullet.h"
#include "weapons/objects/TurboBullet.h"
#include "weapons/templates/WeaponArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::SceneObject;

// The position is local to the parent and defaults to its origin. The new object is created in the
// parent's own scene.
engine::SceneObject* Child(SceneObject& parent, const char* name, engine::Vector3 at = {}) {
    SceneObject* o = parent.GetScene().CreateObject(name, &parent);
    o->GetTransform().SetLocalPosition(at);
    return o;
}

// The size is given in units and set explicitly, so it doesn't follow from the pixels of the
// painted sprite. The renderer is returned so that a caller can tint it or hand it to the
// component that animates it.
engine::SpriteRenderer* Sprite(SceneObject& object, const engine::Sprite* sprite, float width, float height,
                               const char* layer, int order) {
    auto* r = object.AddComponent<engine::SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetSize({width, height});
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    return r;
}

// The defaults describe a one-shot burst: no steady rate, no looping and an end colour with zero
// alpha so that particles fade out. A looping layer has to set both looping and a rate. Designated
// initializers must follow the order of these fields, so moving a field breaks the tables below at
// compile time.
struct Particles {
    float rate = 0.0F;
    int burst = 0;
    float lifetime = 0.3F;
    float startSize = 0.2F;
    float endSize = 0.05F;
    float speed = 1.0F;
    float spawnRadius = 0.05F;
    Color start = Color::White();
    Color end{1.0F, 1.0F, 1.0F, 0.0F};
    bool looping = false;
    float duration = 0.05F;
    std::size_t max = 64;
    int order = 0;
};

// Copies the description field by field into a new system, so a field added to Particles has no
// effect until it is copied here too.
ParticleSystem* AddParticles(SceneObject& object, const Particles& p) {
    auto* ps = object.AddComponent<ParticleSystem>();
    ps->EmissionRate = p.rate;
    ps->Burst = p.burst;
    ps->Lifetime = p.lifetime;
    ps->StartSize = p.startSize;
    ps->EndSize = p.endSize;
    ps->StartSpeed = p.speed;
    ps->SpawnRadius = p.spawnRadius;
    ps->StartColor = p.start;
    ps->EndColor = p.end;
    ps->Looping = p.looping;
    ps->Duration = p.duration;
    ps->MaxParticles = p.max;
    // The sorting layer is fixed here, which makes the order a rank among everything drawn on the
    // effects layer: shot sprites take 5, muzzle glows 7 and the shield and countdown ring 8.
    ps->SetSortingLayerName(BattleSortingLayers::Effects);
    ps->SetSortingOrder(p.order);
    return ps;
}

// A pooled effect: its particles play once and the watcher returns it to the pool when they are gone.
void BuildEffect(SceneObject& root, std::initializer_list<Particles> layers) {
    // Kept in a local because the completion callback below needs it to give the whole object
    // back.
    auto* pooled = root.AddComponent<KestuPoolObject>();
    bool first = true;
    for (const Particles& p : layers) {
        if (first) {
            AddParticles(root, p);
            first = false;
        } else {
            // The first layer sits on the root and further ones get a child each, since every
            // layer is a particle system component of its own with its own settings.
            AddParticles(*Child(root, "Layer"), p);
        }
    }
    auto* watcher = root.AddComponent<ParticleEffectTimeChecker>();
    // The callback captures a raw pointer to a component of the same object, so the two share one
    // lifetime. A looping layer would never run out of particles, therefore effects built here
    // must consist of one-shot layers.
    watcher->OnCompleate.Add(watcher, [pooled] { pooled->ReturnToPool(); });
}

// The name is stored without the "Weapon_" prefix, which is added both on registration and on
// lookup.
struct EffectSpec {
    const char* name;
    std::function<void(SceneObject&)> build;
};

// Shared by several builders. Ember has zero alpha and serves as an end colour, so flames redden
// while they vanish; Smoke starts half transparent.
const Color Fire = Color::Rgb(255, 150, 40);
const Color Ember{0.75F, 0.1F, 0.02F, 0.0F};
const Color AcidGreen = Color::Rgb(150, 240, 50);
const Color Smoke{0.35F, 0.35F, 0.36F, 0.55F};

// Particles reach `radius` in their lifetime: the explosion covers the splash.
void Explosion(SceneObject& root, float radius) {
    // With a radius of 3 the fire layer starts at size 0.55 * 3 / 3 + 0.2 = 0.75 and flies at 3 /
    // 0.45 * 0.85 = 5.67 units a second. At that speed it covers 2.55 units in its 0.45 seconds,
    // and the spawn radius and the particle's own size fill the rest up to the edge. The smoke is
    // slower and lives twice as long, so it remains after the fire, drawn beneath it. The single
    // still particle on top is the flash, which grows to twice the radius, the full width of the
    // splash.
    BuildEffect(root, {
                          {.burst = 48,
                           .lifetime = 0.45F,
                           .startSize = 0.55F * radius / 3.0F + 0.2F,
                           .endSize = 0.9F,
                           .speed = radius / 0.45F * 0.85F,
                           .spawnRadius = 0.2F,
                           .start = Color::Rgb(255, 220, 120),
                           .end = Ember,
                           .max = 48,
                           .order = 3},
                          {.burst = 24,
                           .lifetime = 0.9F,
                           .startSize = 0.6F,
                           .endSize = 1.3F,
                           .speed = radius * 0.55F,
                           .spawnRadius = 0.3F,
                           .start = Smoke,
                           .end = {0.2F, 0.2F, 0.2F, 0.0F},
                           .max = 24,
                           .order = 2},
                          {.burst = 1,
                           .lifetime = 0.18F,
                           .startSize = radius * 1.4F,
                           .endSize = radius * 2.0F,
                           .speed = 0.0F,
                           .spawnRadius = 0.0F,
                           .start = {1.0F, 0.95F, 0.8F, 0.65F},
                           .end = {1.0F, 0.6F, 0.2F, 0.0F},
                           .max = 1,
                           .order = 4},
                      });
}

// The names are looked up as plain strings by Effect, so renaming an entry means changing the
// builder that asks for it as well. The order of the rows has no meaning. Explosion_3 and
// Explosion_2 differ just in the radius they pass: 3 for the single rocket, 2 for a rocket of the
// salvo.
const EffectSpec Effects[] = {
    {"MuzzleFlash",
     [](SceneObject& root) {
         // Reaches about 1.6 * 0.1 + 0.04 = 0.2 units, a small puff of light right at the muzzle.
         // Order 6 puts it over the tracer, which has 5.
         BuildEffect(root, {{.burst = 7,
                             .lifetime = 0.1F,
                             .startSize = 0.32F,
                             .endSize = 0.06F,
                             .speed = 1.6F,
                             .spawnRadius = 0.04F,
                             .start = Color::Rgb(255, 236, 150),
                             .end = {1.0F, 0.5F, 0.1F, 0.0F},
                             .max = 8,
                             .order = 6}});
     }},
    {"SniperFlash",
     [](SceneObject& root) {
         // Faster and longer lived than the ordinary flash, so it reaches about 2.2 * 0.14 + 0.04
         // = 0.35 units.
         BuildEffect(root, {{.burst = 10,
                             .lifetime = 0.14F,
                             .startSize = 0.38F,
                             .endSize = 0.05F,
                             .speed = 2.2F,
                             .spawnRadius = 0.04F,
                             .start = Color::Rgb(220, 246, 255),
                             .end = {0.3F, 0.7F, 1.0F, 0.0F},
                             .max = 10,
                             .order = 6}});
     }},
    {"Sparks",
     [](SceneObject& root) {
         // Used as the end effect of both tracers. The quick sparks shrink as they fly, while
         // three slow grey particles grow beneath them and linger a little longer, 0.3 against
         // 0.24 seconds.
         BuildEffect(root, {{.burst = 12,
                             .lifetime = 0.24F,
                             .startSize = 0.11F,
                             .endSize = 0.02F,
                             .speed = 3.2F,
                             .spawnRadius = 0.03F,
                             .start = Color::Rgb(255, 250, 210),
                             .end = {1.0F, 0.45F, 0.05F, 0.0F},
                             .max = 12,
                             .order = 6},
                            {.burst = 3,
                             .lifetime = 0.3F,
                             .startSize = 0.2F,
                             .endSize = 0.35F,
                             .speed = 0.4F,
                             .start = {0.5F, 0.5F, 0.5F, 0.4F},
                             .end = {0.4F, 0.4F, 0.4F, 0.0F},
                             .max = 3,
                             .order = 5}});
     }},
    {"RocketLaunch",
     [](SceneObject& root) {
         // The smoke at order 2 stays below the rocket sprite at 5, while the short flash at 6
         // lies above it. The flash is over after 0.12 seconds, so the 0.5 seconds of smoke decide
         // when the object goes back to the pool.
         BuildEffect(root, {{.burst = 10,
                             .lifetime = 0.5F,
                             .startSize = 0.3F,
                             .endSize = 0.6F,
                             .speed = 0.9F,
                             .spawnRadius = 0.08F,
                             .start = Smoke,
                             .end = {0.3F, 0.3F, 0.3F, 0.0F},
                             .max = 10,
                             .order = 2},
                            {.burst = 6,
                             .lifetime = 0.12F,
                             .startSize = 0.35F,
                             .endSize = 0.1F,
                             .speed = 1.2F,
                             .start = Color::Rgb(255, 200, 90),
                             .end = {1.0F, 0.4F, 0.1F, 0.0F},
                             .max = 6,
                             .order = 6}});
     }},
    {"Explosion_3", [](SceneObject& root) { Explosion(root, 3.0F); }},
    {"Explosion_2", [](SceneObject& root) { Explosion(root, 2.0F); }},
    // Drawn for a radius of 3 and scaled by the blast's range with the object's coefficient.
    {"SuicideBlast", [](SceneObject& root) { Explosion(root, 3.0F); }},
    {"ShieldUp",
     [](SceneObject& root) {
         // Starts half a unit out and travels 2.0 * 0.35 = 0.7 units, so the glints cross the edge
         // of the shield bubble, which is 1.6 units wide. Order 7 keeps them just under the bubble
         // at 8.
         BuildEffect(root, {{.burst = 16,
                             .lifetime = 0.35F,
                             .startSize = 0.16F,
                             .endSize = 0.04F,
                             .speed = 2.0F,
                             .spawnRadius = 0.5F,
                             .start = Color::Rgb(200, 240, 255),
                             .end = {0.4F, 0.7F, 1.0F, 0.0F},
                             .max = 16,
                             .order = 7}});
     }},
    {"TurboBurst",
     [](SceneObject& root) {
         // Flies outward about 0.78 units in 0.3 seconds and shrinks on the way, which reads as a
         // short kick at the moment the trail begins.
         BuildEffect(root, {{.burst = 14,
                             .lifetime = 0.3F,
                             .startSize = 0.22F,
                             .endSize = 0.05F,
                             .speed = 2.6F,
                             .spawnRadius = 0.2F,
                             .start = Color::Rgb(255, 235, 120),
                             .end = {1.0F, 0.5F, 0.1F, 0.0F},
                             .max = 14,
                             .order = 7}});
     }},
    {"Vanish",
     [](SceneObject& root) {
         // The particles double in size while their alpha falls to zero, so the puff thins out
         // like mist instead of contracting.
         BuildEffect(root, {{.burst = 20,
                             .lifetime = 0.5F,
                             .startSize = 0.25F,
                             .endSize = 0.5F,
                             .speed = 0.9F,
                             .spawnRadius = 0.4F,
                             .start = {0.75F, 0.8F, 1.0F, 0.45F},
                             .end = {0.6F, 0.6F, 0.9F, 0.0F},
                             .max = 20,
                             .order = 7}});
     }},
    {"AcidFlash",
     [](SceneObject& root) {
         // No spawn radius is given, so the default of 0.05 applies.
         BuildEffect(root, {{.burst = 8,
                             .lifetime = 0.16F,
                             .startSize = 0.3F,
                             .endSize = 0.05F,
                             .speed = 1.4F,
                             .start = AcidGreen,
                             .end = {0.3F, 0.6F, 0.0F, 0.0F},
                             .max = 8,
                             .order = 6}});
     }},
    {"AcidSplash",
     [](SceneObject& root) {
         // The drops fly 2.4 * 0.4 = 0.96 units from the centre. The second layer is a single
         // particle with no speed and no spawn radius: a translucent disc that stays in place and
         // grows under the drops.
         BuildEffect(root, {{.burst = 18,
                             .lifetime = 0.4F,
                             .startSize = 0.22F,
                             .endSize = 0.06F,
                             .speed = 2.4F,
                             .spawnRadius = 0.1F,
                             .start = AcidGreen,
                             .end = {0.25F, 0.5F, 0.0F, 0.0F},
                             .max = 18,
                             .order = 5},
                            {.burst = 1,
                             .lifetime = 0.35F,
                             .startSize = 0.9F,
                             .endSize = 1.4F,
                             .speed = 0.0F,
                             .spawnRadius = 0.0F,
                             .start = {0.55F, 0.9F, 0.2F, 0.45F},
                             .end = {0.4F, 0.8F, 0.1F, 0.0F},
                             .max = 1,
                             .order = 4}});
     }},
};

// Returns the template and creates nothing. The lookup runs when a shot is built, so the effect
// has to be registered by then under exactly this folder and prefixed name.
const engine::Template* Effect(const char* name) {
    return engine::TemplateRegistry::Find(WeaponTemplates::EffectsFolder, std::string("Weapon_") + name);
}

// The common part of every armory object: pooled, on the shots' layer, the masks of obstacles and
// bugs, a dynamic body without gravity (Box2D pairs nothing but a dynamic body with static
// obstacles and kinematic remote bugs) and the visible child.
template <class Kind>
Kind* Object(SceneObject& root, std::int32_t id, const char* start, const char* end) {
    // The template parameter picks the concrete behaviour and the typed pointer is returned, so
    // that the builder can set the fields that only this kind has. Colliders and the body are left
    // to the builder, because some objects go without them.
    root.AddComponent<KestuPoolObject>();
    root.SetLayer(BattleLayers::ArmoryObjects);
    Kind* kind = root.AddComponent<Kind>();
    // Has to be the number of the template name under which Register files the builder:
    // BuildRocket passes 2 and is registered as ArmoryObject_2.
    kind->Id = id;
    kind->obstacles = BattleLayers::ObstaclesMask;
    kind->players = BattleLayers::PlayersMask;
    // The visuals hang on this child while colliders go on the root or on another child, so a
    // picture can be shifted without moving what the shot hits.
    kind->bulletObject = Child(root, "Bullet");
    // A null name means no effect. The test is needed because Effect appends the name to a
    // std::string, and appending a null pointer is undefined behaviour.
    kind->startEffect = start != nullptr ? Effect(start) : nullptr;
    kind->endEffect = end != nullptr ? Effect(end) : nullptr;
    return kind;
}

// For the objects that fly and hit things. With the rotation fixed, physics doesn't spin the shot,
// and its heading stays what its own code gives it.
void Body(SceneObject& root) {
    auto* body = root.AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    body->SetFixedRotation(true);
}

// Sits on the root, centred on it. As a trigger it reports overlaps but doesn't push the bugs or
// walls it touches.
void Trigger(SceneObject& root, float radius) {
    auto* c = root.AddComponent<engine::CircleCollider2D>();
    c->SetRadius(radius);
    c->SetTrigger(true);
}

// A box as long as the bullet's travel per step, reaching back from just ahead of its nose, so
// that consecutive steps leave no gap a bug or a thin wall could sit in.
void BulletTrigger(SceneObject& root) {
    // The extra 0.1 is the overlap between two steps. If the fastest step were 1.0, the box would
    // be 1.1 long and reach from -0.95 to 0.15; one step later it would cover 0.05 to 1.15, so the
    // strip from 0.05 to 0.15 is covered twice.
    const float length = WeaponTemplates::FastestBulletStep + 0.1F;
    auto* box = root.AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.14F, length});
    // The offset is that of the box's centre, so half the length is subtracted to hold the front
    // edge at 0.15 whatever the length is. A faster bullet therefore gets a longer tail and the
    // same nose.
    box->SetOffset({0.0F, 0.15F - length * 0.5F});
    box->SetTrigger(true);
}

// Shared by the ordinary and the sniper tracer, which differ in id, picture, length and flash; the
// hit box and the sparks at the end are the same.
void BuildBullet(SceneObject& root, std::int32_t id, const char* sprite, float length, const char* flash) {
    auto* bullet = Object<SimpleBullet>(root, id, flash, "Sparks");
    Body(root);
    BulletTrigger(root);
    Sprite(*bullet->bulletObject, WeaponArt::Find(sprite), 0.16F, length, BattleSortingLayers::Effects, 5);
    // Moves the streak back so that most of it trails the bullet. At a length of 0.7 its centre
    // lies at -0.245 and its tip at 0.105; at 1.2 the tip lies at 0.18, close to the front edge of
    // the hit box at 0.15.
    bullet->bulletObject->GetTransform().SetLocalPosition({0.0F, -length * 0.35F, 0.0F});
}

void BuildRocket(SceneObject& root) {
    // The end effect is the explosion drawn for a radius of 3, so a change of this rocket's splash
    // needs an effect of a matching radius.
    auto* rocket = Object<SimpleRocket>(root, 2, "RocketLaunch", "Explosion_3");
    Body(root);
    Trigger(root, 0.2F);
    Sprite(*rocket->bulletObject, WeaponArt::Find("rocket"), 0.34F, 0.8F, BattleSortingLayers::Effects, 5);
    // The sprite is 0.8 long, so its tail is at -0.4 and the exhaust starts just behind it. At 45
    // particles a second living 0.45 seconds about 20 are alive at once, which fits the cap of 24;
    // raising the rate or the lifetime needs a higher cap, or the trail would be cut short.
    AddParticles(*Child(*rocket->bulletObject, "Exhaust", {0.0F, -0.42F, 0.0F}), {.rate = 45.0F,
                                                                                  .lifetime = 0.45F,
                                                                                  .startSize = 0.16F,
                                                                                  .endSize = 0.42F,
                                                                                  .speed = 0.25F,
                                                                                  .spawnRadius = 0.04F,
                                                                                  .start = {0.85F, 0.8F, 0.7F, 0.6F},
                                                                                  .end = {0.4F, 0.4F, 0.4F, 0.0F},
                                                                                  .looping = true,
                                                                                  .max = 24,
                                                                                  .order = 3});
}

// Built like the rocket, with a wider trigger of 0.25 that equals half the width of the blob.
void BuildAcid(SceneObject& root) {
    auto* acid = Object<AcidBullet>(root, 3, "AcidFlash", "AcidSplash");
    Body(root);
    Trigger(root, 0.25F);
    Sprite(*acid->bulletObject, WeaponArt::Find("acid_blob"), 0.5F, 0.5F, BattleSortingLayers::Effects, 5);
    // The drips are drawn under the blob. About 30 * 0.3 = 9 of them are alive at a time, below
    // the cap of 16.
    AddParticles(*Child(*acid->bulletObject, "Drips"), {.rate = 30.0F,
                                                        .lifetime = 0.3F,
                                                        .startSize = 0.14F,
                                                        .endSize = 0.03F,
                                                        .speed = 0.3F,
                                                        .spawnRadius = 0.08F,
                                                        .start = {0.6F, 0.95F, 0.2F, 0.8F},
                                                        .end = {0.3F, 0.6F, 0.0F, 0.0F},
                                                        .looping = true,
                                                        .max = 16,
                                                        .order = 4});
}

// Eighteen curls: a wide slow turn and a tight fast wobble, each path starting at its own angle,
// alternately clockwise, so the salvo fans out and closes in on its targets.
void BuildSalvoRocket(SceneObject& root) {
    auto* rocket = Object<CurlyRocket>(root, 4, "RocketLaunch", "Explosion_2");
    Body(root);
    Trigger(root, 0.14F);
    // The curve starts at 0.55, peaks at 1.35 a little before the middle and falls to 0.75.
    rocket->Curve = AnimationCurve{{0.0F, 0.55F, true}, {0.45F, 1.35F, true}, {1.0F, 0.75F, false}};
    // Index 0 gives a first term of 0.8, 120 and 0. Index 5 gives 0.8 + 0.15 = 0.95, -(120 + 40) =
    // -160 and, with eighteen paths, 5 * 360 / 18 = 100. Size and turn repeat after twelve paths,
    // but the starting angle has then moved on by 240 degrees, so no two paths coincide.
    for (int i = 0; i < WeaponTemplates::SalvoPaths; ++i) {
        const float f = static_cast<float>(i);
        const float turn = (i % 2 == 0) ? 1.0F : -1.0F;
        CurlyRocket::MovementAdditionPath path;
        path.path.push_back({0.8F + 0.15F * static_cast<float>(i % 4),
                             turn * (120.0F + 20.0F * static_cast<float>(i % 3)),
                             f * 360.0F / static_cast<float>(WeaponTemplates::SalvoPaths)});
        // The wobble turns against the wide curl of the same path. For index 5 the wide turn is
        // negative, so this one is +540 and starts at 90 + 200 = 290 degrees.
        path.path.push_back({0.18F, -turn * 540.0F, 90.0F + f * 40.0F});
        // The path is copied into the rocket, and its position in the list is the index it was
        // computed from.
        rocket->paths.push_back(path);
    }
    Sprite(*rocket->bulletObject, WeaponArt::Find("rocket_salvo"), 0.24F, 0.52F, BattleSortingLayers::Effects, 5);
    // The smaller sprite ends at -0.26, so the exhaust moves up to -0.27. A salvo puts many of
    // these in the air at once, and each holds about 40 * 0.35 = 14 particles.
    AddParticles(*Child(*rocket->bulletObject, "Exhaust", {0.0F, -0.27F, 0.0F}), {.rate = 40.0F,
                                                                                  .lifetime = 0.35F,
                                                                                  .startSize = 0.1F,
                                                                                  .endSize = 0.3F,
                                                                                  .speed = 0.2F,
                                                                                  .spawnRadius = 0.03F,
                                                                                  .start = {0.95F, 0.85F, 0.6F, 0.6F},
                                                                                  .end = {0.45F, 0.45F, 0.45F, 0.0F},
                                                                                  .looping = true,
                                                                                  .max = 18,
                                                                                  .order = 3});
}

// A puff has neither a start nor an end effect; the looping fire on its child is the whole
// picture.
void BuildFlamePuff(SceneObject& root) {
    auto* puff = Object<FireBullet>(root, 1, nullptr, nullptr);
    Body(root);
    Trigger(root, 0.4F);
    // Grows from 0.35 to 1.6, more than four times, over the curve's range from 0 to 1.
    puff->Size = AnimationCurve{{0.0F, 0.35F, true}, {1.0F, 1.6F, false}};
    // Goes straight onto the visible child. The burst of 4 makes the puff visible at once, before
    // the steady rate has built up its 45 * 0.32 = 14 or so particles.
    AddParticles(*puff->bulletObject, {.rate = 45.0F,
                                       .burst = 4,
                                       .lifetime = 0.32F,
                                       .startSize = 0.42F,
                                       .endSize = 0.85F,
                                       .speed = 0.7F,
                                       .spawnRadius = 0.22F,
                                       .start = Color::Rgb(255, 214, 90, 230),
                                       .end = {0.85F, 0.12F, 0.02F, 0.0F},
                                       .looping = true,
                                       .max = 24,
                                       .order = 4});
    // A smaller, brighter fire on a child, one order above the outer flame. It shrinks over its
    // life while the outer one grows, so the hot colour stays in the middle.
    AddParticles(*Child(*puff->bulletObject, "Core"), {.rate = 25.0F,
                                                       .lifetime = 0.2F,
                                                       .startSize = 0.3F,
                                                       .endSize = 0.12F,
                                                       .speed = 0.3F,
                                                       .spawnRadius = 0.1F,
                                                       .start = {1.0F, 0.97F, 0.8F, 0.9F},
                                                       .end = {1.0F, 0.6F, 0.1F, 0.0F},
                                                       .looping = true,
                                                       .max = 8,
                                                       .order = 5});
}

void BuildFireBurn(SceneObject& root) {
    // No collider: the burn looks for flames with its query and must not find itself.
    auto* burn = Object<FireBulletBurn>(root, 11, nullptr, nullptr);
    // The particles start anywhere within 0.38 units, so the fire covers a bug instead of rising
    // from one point. Looping means that they don't end by themselves; the object decides how long
    // the burn lasts.
    AddParticles(*burn->bulletObject, {.rate = 28.0F,
                                       .lifetime = 0.45F,
                                       .startSize = 0.32F,
                                       .endSize = 0.08F,
                                       .speed = 0.7F,
                                       .spawnRadius = 0.38F,
                                       .start = Fire,
                                       .end = {0.7F, 0.08F, 0.0F, 0.0F},
                                       .looping = true,
                                       .max = 20,
                                       .order = 7});
}

// Like the fire burn it has neither a body nor a collider. Its bubbles grow from 0.12 to 0.26 as
// they fade, where the fire's particles shrink.
void BuildAcidBurn(SceneObject& root) {
    auto* burn = Object<AcidBulletBurn>(root, 12, nullptr, nullptr);
    AddParticles(*burn->bulletObject, {.rate = 18.0F,
                                       .lifetime = 0.6F,
                                       .startSize = 0.12F,
                                       .endSize = 0.26F,
                                       .speed = 0.35F,
                                       .spawnRadius = 0.4F,
                                       .start = {0.7F, 1.0F, 0.3F, 0.85F},
                                       .end = {0.3F, 0.7F, 0.05F, 0.0F},
                                       .looping = true,
                                       .max = 16,
                                       .order = 7});
}

// The shield bubble over the bug: it swells in, breathes while it holds and shrinks away in its
// exit clip, which is the last one so that the object can time it to the end of the effect.
void BuildToughBody(SceneObject& root) {
    auto* tough = Object<ToughBodyBullet>(root, 6, "ShieldUp", nullptr);
    // Drawn at order 8, over the ShieldUp glints at 7. The renderer is kept because the clip
    // animator needs it as its target.
    auto* sprite = Sprite(*tough->bulletObject, WeaponArt::Find("shield"), 1.6F, 1.6F, BattleSortingLayers::Effects, 8);
    auto* clips = tough->bulletObject->AddComponent<ClipAnimator>();
    clips->sprite = engine::Handle<engine::SpriteRenderer>(sprite);
    // The entry clip: in a quarter of a second the scale goes from 0.4 to 1 and the opacity from 0
    // to 0.9. These end values are the ones the idle clip starts with, so there is no jump between
    // the two.
    clips->clips.push_back({0, 0.25F, false, {{0.0F, 0.4F, true}, {1.0F, 1.0F, false}}, {{0.0F, 0.0F}, {1.0F, 0.9F}}});
    // Has to follow the push directly, since back() is the entry clip only until the next clip is
    // added.
    clips->clips.back().trigger = 0;
    // The loop begins and ends at scale 1.0 and opacity 0.9, so it repeats without a visible seam.
    // In the middle the bubble is 6 percent larger and somewhat fainter.
    ClipAnimator::Clip idle{ClipAnimator::StringToHash("Idle"),
                            1.2F,
                            true,
                            {{0.0F, 1.0F, true}, {0.5F, 1.06F, true}, {1.0F, 1.0F, false}},
                            {{0.0F, 0.9F, true}, {0.5F, 0.7F, true}, {1.0F, 0.9F, false}}};
    clips->clips.push_back(idle);
    // Starts from the same scale and opacity as the idle loop. While the opacity falls to zero
    // over 0.4 seconds, the scale runs on to 1.35.
    ClipAnimator::Clip exit{ClipAnimator::StringToHash("Exit"),
                            0.4F,
                            false,
                            {{0.0F, 1.0F, true}, {1.0F, 1.35F, false}},
                            {{0.0F, 0.9F, true}, {1.0F, 0.0F, false}}};
    // Further clips belong before this one, because the object's timing counts on the exit being
    // last in the list.
    clips->clips.push_back(exit);
}

// A golden streak left behind the bug.
void BuildTurbo(SceneObject& root) {
    auto* turbo = Object<TurboBullet>(root, 8, "TurboBurst", nullptr);
    // The line and the trail sit on the same object. Layer and order are set on the line, at 1,
    // which keeps the streak below its sparks at 2 and below the shots.
    auto* line = turbo->bulletObject->AddComponent<engine::LineRenderer>();
    line->SetSortingLayerName(BattleSortingLayers::Effects);
    line->SetSortingOrder(1);
    auto* trail = turbo->bulletObject->AddComponent<TrailRenderer>();
    // Time, width and colour are the trail's own settings; an alpha of 0.55 lets the ground show
    // through the streak.
    trail->Time = 0.45F;
    trail->Width = 0.45F;
    trail->Color = {1.0F, 0.78F, 0.25F, 0.55F};
    // About 30 * 0.35 = 10 sparks are alive at once, spread over a quarter of a unit around the
    // bug.
    AddParticles(*Child(*turbo->bulletObject, "Sparks"), {.rate = 30.0F,
                                                          .lifetime = 0.35F,
                                                          .startSize = 0.14F,
                                                          .endSize = 0.02F,
                                                          .speed = 0.6F,
                                                          .spawnRadius = 0.25F,
                                                          .start = {1.0F, 0.9F, 0.5F, 0.9F},
                                                          .end = {1.0F, 0.45F, 0.1F, 0.0F},
                                                          .looping = true,
                                                          .max = 16,
                                                          .order = 2});
}

// The owner's own player still sees a ghost of its bug; the others see nothing.
void BuildInvisibility(SceneObject& root) {
    // The visible child stays empty here, and there is neither a body nor a collider. The object
    // works on the opacity of the bug's own parts, and the Vanish puff is the one picture it
    // brings along.
    auto* invisibility = Object<InvisibilityBullet>(root, 9, "Vanish", nullptr);
    // Parts of the bug not listed here have no entry of their own. The shadow's first value is 0
    // where the body and the weapon have 0.3, so that a faint bug doesn't keep a shadow.
    invisibility->bodyPartOpacities = {{BodyPartType::BodyAndInterface, 0.3F, 1.0F},
                                       {BodyPartType::Weapon, 0.3F, 1.0F},
                                       {BodyPartType::Shadow, 0.0F, 1.0F}};
}

// The countdown ring on the bug; the blast is sized by the range. On the shots' layer with a
// trigger, where the bots look for projectiles to flee.
void BuildSuicide(SceneObject& root) {
    auto* suicide = Object<SuicideBullet>(root, 10, nullptr, "SuicideBlast");
    // The radius of 1 matches the ring below, which is 2 units wide. There is no Body call, unlike
    // with the flying shots.
    Trigger(root, 1.0F);
    auto* ring =
        Sprite(*suicide->bulletObject, WeaponArt::Find("countdown"), 2.0F, 2.0F, BattleSortingLayers::Effects, 8);
    // The ring starts fully transparent, so nothing shows until its colour is changed through
    // IndicatorImage.
    ring->SetColor({1.0F, 1.0F, 1.0F, 0.0F});
    suicide->IndicatorImage = engine::Handle<engine::SpriteRenderer>(ring);
    // The curve below peaks at 0.25, 0.6, 0.84 and 1.0. The gaps between the peaks shrink from
    // 0.35 to 0.24 to 0.16, which is what quickens the pulse, and the last key leaves the ring
    // fully lit for the blast.
    suicide->MaxOpacity = 1.0F;
    // Pulses faster toward the end.
    suicide->Curve = AnimationCurve{{0.0F, 0.2F, true},  {0.25F, 0.9F, true}, {0.4F, 0.3F, true},  {0.6F, 1.0F, true},
                                    {0.72F, 0.4F, true}, {0.84F, 1.0F, true}, {0.92F, 0.5F, true}, {1.0F, 1.0F, false}};
}

// A greenish toxic cloud: a quick burst, then a looping billow; a collider on the visibility
// obstacles' layer so that the bots do not see through it.
void BuildToxicSmoke(SceneObject& root) {
    auto* smoke = Object<ToxicSmokeBullet>(root, 7, nullptr, nullptr);
    // The cover needs an object of its own because an object has one layer: the root stays on the
    // shots' layer while this child goes on the one that blocks sight.
    SceneObject* cover = Child(root, "Cover");
    cover->SetLayer(BattleLayers::VisibilityObstacles);
    auto* collider = cover->AddComponent<engine::CircleCollider2D>();
    // A particle born at the edge of the 1.3 spawn radius has drifted to about 2.1 at half its
    // life and to 2.9 at its end. The collider thus covers the dense part of the cloud and leaves
    // out the fading rim. Change it together with the particle numbers.
    collider->SetRadius(2.2F);
    // As a trigger it is there for sight queries and doesn't stop bugs or shots from passing
    // through.
    collider->SetTrigger(true);
    // It takes 3.5 seconds until this system holds its full 14 * 3.5 = 49 particles, so on its own
    // the cloud would start out thin. Order 9 draws it over the bugs' effects.
    AddParticles(*smoke->bulletObject, {.rate = 14.0F,
                                        .lifetime = 3.5F,
                                        .startSize = 1.2F,
                                        .endSize = 2.6F,
                                        .speed = 0.45F,
                                        .spawnRadius = 1.3F,
                                        .start = Color::Rgb(120, 170, 70, 255),
                                        .end = {0.3F, 0.42F, 0.2F, 0.0F},
                                        .looping = true,
                                        .max = 64,
                                        .order = 9});
    // Fills that gap: 24 particles at once, thrown about 2.0 * 1.2 + 0.3 = 2.7 units out, and gone
    // when the slow cloud has begun to build up.
    ParticleSystem* burst = AddParticles(*Child(*smoke->bulletObject, "Burst"), {.burst = 24,
                                                                                 .lifetime = 1.2F,
                                                                                 .startSize = 0.8F,
                                                                                 .endSize = 2.2F,
                                                                                 .speed = 2.0F,
                                                                                 .spawnRadius = 0.3F,
                                                                                 .start = Color::Rgb(150, 200, 80, 255),
                                                                                 .end = {0.35F, 0.5F, 0.2F, 0.0F},
                                                                                 .max = 24,
                                                                                 .order = 10});
    // Hands the one-shot system to the object separately, because the looping cloud and this burst
    // are run differently.
    smoke->toxicStartEffect = engine::Handle<ParticleSystem>(burst);
}

// One row of the armory table as mounted: the kind, the weapon's sprite and its start points.
struct ArmorySpec {
    // Becomes part of the template name through ArmoryTemplateName, so it has to be unique within
    // the table.
    std::int32_t id;
    const char* sprite; // weapon_<sprite> of the bug view; none for the abilities
    // Adds the concrete component to the root and returns it as the base type, which is all that
    // BuildArmory needs for most of its work.
    std::function<Armory*(SceneObject&)> make;
    // A view that owns no characters; the text it points to must live as long as the table does.
    std::string_view clip;
};

// Turns a type into a value, so that a table row can name its armory class. The lambda captures
// nothing.
template <class Kind>
std::function<Armory*(SceneObject&)> Make() {
    return [](SceneObject& root) -> Armory* { return root.AddComponent<Kind>(); };
}

// The point is a child of the armory's root and not of the weapon sprite, so the recoil doesn't
// shift where bullets appear. The order of the calls sets the indices in BulletStartObject.
void AddStart(Armory& armory, float x, float y) {
    SceneObject* point = Child(armory.GetSceneObject(), "BulletStart", {x, y, 0.0F});
    armory.BulletStartObject.push_back(point);
}

// The weapon sprite's shot: it kicks back and a flash shows at the muzzle; the salvo lights the
// tube column of its animator integer "Shift".
constexpr float ShotSeconds = 0.12F;
// The sprite points up, so a kick moves it down its own axis by at most this much.
constexpr float RecoilUnits = 0.08F;

// An empty list of muzzles is allowed: the weapon then just kicks back without a flash. The glows
// are children of the art and move with it, unlike the bullets' start points.
void BuildShotAnimation(Armory& armory, SceneObject& art, const std::vector<engine::Vector2>& muzzles) {
    std::vector<engine::SpriteRenderer*> flashes;
    for (engine::Vector2 at : muzzles) {
        SceneObject* flash = Child(art, "MuzzleFlash", {at.x, at.y, 0.0F});
        // Over the launch smoke of the shot that leaves the muzzle.
        flashes.push_back(Sprite(*flash, WeaponArt::Find("muzzle_glow"), 0.5F, 0.5F, BattleSortingLayers::Effects, 7));
        // Transparent until the shot state lights it.
        flashes.back()->SetColor({1.0F, 1.0F, 1.0F, 0.0F});
    }
    auto* animator = art.AddComponent<engine::Animator>();
    // The pose keeps plain pointers to the animator, the art and the glows. They belong to the art
    // or its children, and the animator that runs the pose sits on the art too.
    engine::Animator* self = animator;
    SceneObject* sprite = &art;
    const std::uint32_t shiftHash = engine::Animator::StringToHash("Shift");
    // The list of glows is captured by copy because it is a local of this function; a reference
    // would dangle by the time the animator calls the pose.
    auto pose = [self, sprite, flashes, shiftHash](float kick, float glow) {
        // Writes the whole local position, not a change to it, so repeated kicks can't add up. It
        // also means that the art must rest at its parent's origin, as BuildArmory leaves it.
        sprite->GetTransform().SetLocalPosition({0.0F, -RecoilUnits * kick, 0.0F});
        // With a single glow the integer is ignored and index 0 is lit. With three, a "Shift" of 1
        // lights the middle one, and a value outside 0 to 2 lights none.
        const int lit = flashes.size() > 1 ? self->GetInteger(shiftHash) : 0;
        for (std::size_t i = 0; i < flashes.size(); ++i) {
            const float a = static_cast<int>(i) == lit ? glow : 0.0F;
            flashes[i]->SetColor({1.0F, 1.0F, 1.0F, a});
        }
    };
    // Writes the resting pose, so the sprite returns to its place and the glow goes out even if
    // the last frame of a shot fell short of its end.
    animator->AddState("Idle", 0.0F, false, [pose](float) { pose(0.0F, 0.0F); });
    animator->AddState("Shot", ShotSeconds, false, [pose](float n) {
        const float back = 1.0F - n;
        // The kick is strongest at the start and eases out: at n = 0.25 it is 0.5625, or 0.045
        // units, and the glow is 0.5. At n = 0.5 the glow reaches zero while a quarter of the kick
        // remains; from there 1 - 2n is negative, and the max keeps the alpha from following it.
        pose(back * back, std::max(0.0F, 1.0F - 2.0F * n));
    });
    // "Shot" is the name of both the trigger and the state. The armory fires it through the
    // animator handle set at the end.
    const engine::AnimatorCondition shot{engine::AnimatorConditionKind::Trigger, "Shot", 0};
    animator->AddTransition("Idle", "Shot", shot);
    // A shot during the kick starts it again.
    animator->AddTransition("Shot", "Shot", shot);
    // Carries no condition, so the armory doesn't have to send anything to bring the weapon back
    // to rest.
    animator->AddTransition("Shot", "Idle", {}, true);
    armory.animator = engine::Handle<engine::Animator>(animator);
}

void BuildArmory(SceneObject& root, const ArmorySpec& spec) {
    // Has to come first, since everything below is written into this component or added around it.
    Armory* armory = spec.make(root);
    armory->Id = spec.id;
    armory->ShotClip = spec.clip;
    // Abilities stop here with their id and sound: they get no picture, start points or shot
    // animation. The return also guards the next line, as a std::string can't be built from a null
    // pointer.
    if (spec.sprite == nullptr) {
        return;
    }
    // A std::string makes the comparisons below compare text; with the raw pointers they would
    // compare addresses. The same word selects the sprite, the muzzle height and the special
    // cases, so it has to be changed everywhere at once.
    const std::string kind = spec.sprite;
    SceneObject* art = Child(root, "Sprite");
    Sprite(*art, BugArt::Find("weapon_" + kind), BugArt::WeaponUnits, BugArt::WeaponUnits, BattleSortingLayers::Bugs,
           5);
    const float muzzle = BugArt::WeaponMuzzle(kind);
    // The usual case is one glow on the centre line; the branches below replace it where a weapon
    // needs something else.
    std::vector<engine::Vector2> flashes{{0.0F, muzzle}};
    if (kind == "turel") {
        // Two muzzles side by side, fired in turn.
        AddStart(*armory, -0.035F, muzzle);
        // The two start points are 0.07 apart, while the one central glow is half a unit wide and
        // covers both, so the list of flashes stays as it is.
        AddStart(*armory, 0.035F, muzzle);
    } else if (kind == "rocketgrad") {
        // The default glow has to go first, or it would take index 0 and shift the tubes by one.
        flashes.clear();
        // Start point and glow are added in the same pass, so index i is the same tube in both
        // lists, from left to right: 0 is at -0.13 and 2 at 0.13. "Shift" relies on this.
        for (float x : {-0.13F, 0.0F, 0.13F}) {
            AddStart(*armory, x, muzzle);
            flashes.push_back({x, muzzle});
        }
    } else {
        AddStart(*armory, 0.0F, muzzle);
    }
    if (kind == "flamethrower") {
        // Its flame is the muzzle's light.
        flashes.clear();
    }
    // Called after the branches because the number of glows is fixed once the animation has been
    // built.
    BuildShotAnimation(*armory, *art, flashes);
    // The cast yields null for the other kinds, so they skip the flame.
    if (auto* flamethrower = dynamic_cast<ArmoryFlamethrower*>(armory)) {
        // The pilot flame hangs on the root a little ahead of the muzzle and stays still during
        // the kick. It holds about 50 * 0.14 = 7 particles.
        ParticleSystem* flame =
            AddParticles(*Child(root, "Flame", {0.0F, muzzle + 0.05F, 0.0F}), {.rate = 50.0F,
                                                                               .lifetime = 0.14F,
                                                                               .startSize = 0.2F,
                                                                               .endSize = 0.05F,
                                                                               .speed = 0.8F,
                                                                               .spawnRadius = 0.03F,
                                                                               .start = Color::Rgb(140, 210, 255),
                                                                               .end = {1.0F, 0.55F, 0.1F, 0.0F},
                                                                               .looping = true,
                                                                               .max = 12,
                                                                               .order = 6});
        // The flame follows the armory's two events and so runs as long as the weapon is active,
        // not once per shot. The system is passed as the listener as well as captured by the
        // callback.
        flamethrower->OnAnimationActivated.Add(flame, [flame] { flame->Play(); });
        flamethrower->OnAnimationDeactivated.Add(flame, [flame] { flame->Stop(); });
    }
}

// Rows are found by their id, not by their position. Registered builders keep references to the
// rows, so the table needs static storage as it has here. A null sprite marks an ability.
const ArmorySpec Armories[] = {
    {0, "machinegun", Make<ArmoryMachinegun>(), SoundCue::ShotMachineGun},
    {1, "flamethrower", Make<ArmoryFlamethrower>(), SoundCue::ShotFlamethrower},
    {2, "rocket", Make<ArmoryRocket>(), SoundCue::ShotRocket},
    {3, "sniper", Make<ArmorySniperRiffle>(), SoundCue::ShotSniper},
    {4, "acidgun", Make<ArmoryAcidgun>(), SoundCue::ShotAcid},
    {5, "rocketgrad", Make<ArmoryRocketgrad>(), SoundCue::ShotSalvo},
    {6, nullptr, Make<ArmoryToughBody>(), SoundCue::AbilityToughBody},
    {7, nullptr, Make<ArmoryToxicSmoke>(), SoundCue::AbilityToxicSmoke},
    {8, nullptr, Make<ArmoryTurbo>(), SoundCue::AbilityTurbo},
    {9, nullptr, Make<ArmoryInvisibility>(), SoundCue::AbilityInvisibility},
    {10, nullptr, Make<ArmorySuicide>(), SoundCue::AbilitySelfDestruct},
    {11, "turel", Make<ArmoryTurel>(), SoundCue::ShotTurret},
};

} // namespace

// Gives "Armory_5" for 5. Code that creates an armory should take the name from here so that it
// matches the registered one.
std::string WeaponTemplates::ArmoryTemplateName(std::int32_t armoryId) { return "Armory_" + std::to_string(armoryId); }

// Object ids are a numbering of their own and don't follow the armory ids: armory 3 is the sniper
// rifle, while object 3 is the acid blob and the sniper's tracer is object 13.
std::string WeaponTemplates::ObjectTemplateName(std::int32_t armoryObjectId) {
    return "ArmoryObject_" + std::to_string(armoryObjectId);
}

void WeaponTemplates::Register() {
    // The builders look their sprites up by name when they run, so the art has to be painted
    // before the first template is built.
    WeaponArt::Paint();
    for (const EffectSpec& effect : Effects) {
        // Adds the same prefix that Effect puts in front of the name.
        engine::TemplateRegistry::Register(EffectsFolder, std::string("Weapon_") + effect.name, effect.build);
    }
    for (const ArmorySpec& spec : Armories) {
        // The captured reference is to the row in the static table, not to a copy local to the
        // loop, so it is still valid when the builder runs much later.
        engine::TemplateRegistry::Register(ResourcesManager::ArmoryFolder, ArmoryTemplateName(spec.id),
                                           [&spec](SceneObject& root) { BuildArmory(root, spec); });
    }
    const char* objects = ResourcesManager::ArmoryObjectsFolder;
    // BuildBullet takes more than the root, so a lambda supplies the rest. The id appears twice,
    // in the name and in the call, and both must be equal.
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(0),
                                       [](SceneObject& root) { BuildBullet(root, 0, "tracer", 0.7F, "MuzzleFlash"); });
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(13), [](SceneObject& root) {
        BuildBullet(root, 13, "tracer_sniper", 1.2F, "SniperFlash");
    });
    // These builders take just the root and are registered directly. Each sets its own id inside,
    // which has to match the number given here.
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(1), BuildFlamePuff);
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(2), BuildRocket);
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(3), BuildAcid);
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(4), BuildSalvoRocket);
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(11), BuildFireBurn);
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(12), BuildAcidBurn);
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(6), BuildToughBody);
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(7), BuildToxicSmoke);
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(8), BuildTurbo);
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(9), BuildInvisibility);
    engine::TemplateRegistry::Register(objects, ObjectTemplateName(10), BuildSuicide);
}
