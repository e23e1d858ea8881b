/*
 * Sets up a scene with the real weapon templates and registry while players and network are stood
 * in for by simple recorders. SetUp wires the registry's hooks to the list of fake bugs and links
 * it to the outlet, TearDown takes this apart again, and the static helpers build bodies, walls
 * and pooled records. Shots enter through the registry, damage ends up in the bugs, and outgoing
 * shots and ends land in the outlet. Time moves only when a test steps it.
 */
#pragma once

#include "battle/BattleLayers.h"
#include "battle/IArmoryManagerExtension.h"
#include "battle/IPlayerArmoryProvider.h"
#include "battle/IPlayerEnvironmentProvider.h"
#include "battle/PlayerBodyCollider.h"
#include "battle/view/BugArt.h"
#include "core/ResourcesManager.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/PoolManager.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "network/NetworkManager.h"
#include "network/records/ArmoryObjectData.h"
#include "network/records/ArmoryObjectState.h"
#include "tests/support/SceneFixture.h"
#include "weapons/ArmoryManager.h"
#include "weapons/templates/WeaponTemplates.h"

#include <algorithm>
#include <map>
#include <utility>

#include <vector>

// A bug as the shots see it: a kinematic body with one collider on the players' layer; it keeps
// its health only when it is this client's (`owned`), as a battle player does.
class FakeBug : public engine::Component, public IPlayerEnvironmentProvider, public IPlayerArmoryProvider {
public:
    ObjectId id{1, 1};
    float health = 1000.0F;
    // False makes the bug another client's player: hits are still recorded, but health and
    // modifiers stay as they are.
    bool owned = true;
    bool invisible = false;
    // One entry per hit in order of arrival, whether or not health was taken, so tests can count
    // hits and check their sizes.
    std::vector<float> damages;
    std::vector<StatsModifier> modifiers;
    int shots = 0;

    KestuEvent<>& PlayerShoot() override { return shoot_; }
    KestuEvent<>& PlayerMove() override { return move_; }
    KestuEvent<>& PlayerReceivedDamage() override { return damage_; }
    const ObjectId& Id() const override { return id; }
    bool IsInvisible() const override { return invisible; }
    void SetInvisible(bool value) override { invisible = value; }
    bool IsMe() const override { return owned; }
    ::BugControlType BugControlType() const override { return ::BugControlType::AI; }
    float CurrentHealth() const override { return health; }
    float MovementSpeed() const override { return 3.0F; }
    void UnbindControls() override {}
    void BindControls() override {}
    // Returns true only when an owned bug's health falls to zero or below, which tells the shot
    // that it killed. For another client's bug the answer is false however strong the hit, since
    // its health isn't decided here. Health may go below zero, and later hits are still recorded.
    bool ApplyDamage(ShotRecord*, float damage, bool) override {
        damages.push_back(damage);
        if (!owned) {
            return false;
        }
        health -= damage;
        return health <= 0.0F;
    }
    // Like a battle player's stats, only a bug of this client takes modifiers.
    void AddModifier(const StatsModifier& modifier) override {
        if (owned) {
            modifiers.push_back(modifier);
        }
    }
    void RemoveModifier(StatsModifierType) override {}
    void SetForce(const std::string&, engine::Vector2) override {}
    void SetPlayerOpacity(std::span<const std::pair<BodyPartType, float>>) override {}
    void SetPlayerColor(std::span<const std::pair<BodyPartType, engine::Color>>) override {}
    engine::Vector2 Position() const override { return GetTransform().Position().XY(); }
    engine::Quaternion Rotation() const override { return engine::Quaternion::Identity(); }
    std::string PlayerName() const override { return "bug"; }
    ::BodyType BodyType() const override { return ::BodyType::Training; }
    IPlayerEvolutionProvider* EvolutionProvider() override { return nullptr; }
    IArmoryProvider* AvailableArmory() override { return nullptr; }
    std::vector<IArmoryProvider*> AvailableAbilities() override { return {}; }
    // Counts the attempt and registers the shot as a local one, just as a test does by hand. It
    // reaches the registry through Instance(), so the registry must be active.
    void ArmoryShoot(PoolObject<ArmoryObjectData>* shot) override {
        ++shots;
        ArmoryManager::Instance()->RegisterArmoryObject(shot, false);
    }
    float Damage() const {
        float sum = 0.0F;
        for (float d : damages) {
            sum += d;
        }
        return sum;
    }

private:
    KestuEvent<> shoot_;
    KestuEvent<> move_;
    KestuEvent<> damage_;
};

// Takes the place of the network side. It stores copies of what the registry sends, so entries
// stay valid after the pooled records behind them are reused.
class RecordingOutlet : public IArmoryManagerExtension {
public:
    std::vector<UArmoryObjectData> shots;
    std::vector<UArmoryObjectState> ends;
    void SendCreateArmoryObjectData(const UArmoryObjectData& shot) override { shots.push_back(shot); }
    void SendArmoryObjectStateData(const UArmoryObjectState& end) override { ends.push_back(end); }
};

// The real weapon templates on a manual clock: the registry linked to a recording outlet, players
// looked up among the fake bugs made here.
class WeaponsFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Templates and the armory table are static and outlive a test's scene. They are reset
        // here and again in TearDown, so nothing a test registers or changes reaches the next one.
        engine::TemplateRegistry::Clear();
        ArmoryDataConfig::ResetForTests();
        engine::Scene& scene = engine::Scene::Current();
        BattleLayers::InstallCollisionMatrix(scene.Physics());
        scene.CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        pool = scene.CreateObject("Pool")->AddComponent<KestuPoolManager>();
        // The pool must be the main one before any weapon object is made, and it is unset in
        // TearDown so that no pointer to a destroyed pool remains.
        KestuPoolManager::SetMain(pool);
        BugArt::Register();
        WeaponTemplates::Register();
        ResourcesManager::LoadResources();
        registry = &ArmoryManager::Activate();
        registry->IsPlayerReadyToPlay = [] { return true; };
        // This client is room user 7. Local objects therefore get ids of the form {7, n}, while
        // tests use other users, such as 3, for peers.
        registry->LocalUserId = [] { return 7; };
        registry->NetworkActivated = [] { return true; };
        // Searches the bugs made by Bug() at the time of the call, so bugs added later are found
        // too. An id that no bug has gives null, which is how a player who left looks to the
        // registry.
        registry->FindPlayer = [this](const ObjectId& id) -> IPlayerEnvironmentProvider* {
            for (FakeBug* bug : bugs) {
                if (bug != nullptr && bug->id == id) {
                    return bug;
                }
            }
            return nullptr;
        };
        // The room knows every bug made here (a received burn's owner must be one of them).
        registry->IsRoomUser = [this](const ObjectId& id) {
            return std::any_of(bugs.begin(), bugs.end(), [&id](const FakeBug* bug) { return bug->id == id; });
        };
        // Linked last, once all the hooks are in place.
        registry->LinkGameManager(&outlet);
    }
    void TearDown() override {
        // The registry goes first, while the pool, the templates and the scene that its objects
        // rely on still exist; the scene goes last.
        ArmoryManager::Deactivate();
        ResourcesManager::UnloadResources();
        KestuPoolManager::SetMain(nullptr);
        engine::TemplateRegistry::Clear();
        ArmoryDataConfig::ResetForTests();
        SceneFixture::TearDown();
    }

    // A bug with a kinematic body and a collider of `radius` on the players' layer.
    FakeBug* Bug(ObjectId id, engine::Vector2 at, float radius = 0.5F) {
        engine::SceneObject* root = engine::Scene::Current().CreateObject("Bug");
        root->GetTransform().SetPosition({at.x, at.y, 0.0F});
        auto* bug = root->AddComponent<FakeBug>();
        bug->id = std::move(id);
        root->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        BodyCollider(*root, {}, radius);
        // Only bugs listed here can be found by id. A test that destroys one has to take it off
        // the list before the next step, because the lookups read through these pointers.
        bugs.push_back(bug);
        return bug;
    }
    static void BodyCollider(engine::SceneObject& bug, engine::Vector2 offset, float radius) {
        // The collider sits on a child, so a bug can have several at different offsets, all
        // belonging to the body on the root. Both the players' layer and the PlayerBodyCollider
        // are needed for a shot to see a player in it.
        engine::SceneObject* part = engine::Scene::Current().CreateObject("Body", &bug);
        part->SetLayer(BattleLayers::Players);
        part->GetTransform().SetLocalPosition({offset.x, offset.y, 0.0F});
        part->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
        part->AddComponent<PlayerBodyCollider>();
    }
    // A static obstacle box.
    static engine::SceneObject* Wall(engine::Vector2 at, engine::Vector2 size) {
        engine::SceneObject* wall = engine::Scene::Current().CreateObject("Wall");
        wall->SetLayer(BattleLayers::Obstacles);
        wall->GetTransform().SetPosition({at.x, at.y, 0.0F});
        // No rigidbody is added, so the wall stays where it is put. `at` is its centre: a height
        // of 0.1 at y = 4.5 covers 4.45 to 4.55.
        wall->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return wall;
    }

    // A shot record of a table row, as its armory would build it.
    static PoolObject<ArmoryObjectData>* Shot(std::int32_t row, const ObjectId& owner, engine::Vector2 start,
                                              engine::Vector2 direction) {
        const auto data = ArmoryDataConfig::GetStats(row);
        PoolObject<ArmoryObjectData>* shot = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
        // A pooled record may still hold values of its last use, so the fields are written one by
        // one. The id is left out: a local shot gets one on registration, and a test that plays a
        // peer has to set both id and sender itself.
        ArmoryObjectData& r = shot->Original;
        r.SetOwnerId(owner);
        // No target: the shot flies freely. Tests that lay a burn put the victim's id here.
        r.SetTargetId(ObjectId::Negative());
        r.SetArmoryId(row);
        r.SetArmoryObjectId(data->ArmoryObjectId);
        r.SetAdvancedObjectSettings(-1);
        r.SetStartPosition(start);
        // The full way from start to end point, so its length is the range of the shot.
        r.SetDirection(direction);
        // The table row's stats are the starting point; a test that needs another power or fly
        // time replaces them before registering.
        r.SetStatsData(data->ActualStats);
        r.SetProvider(nullptr);
        r.SetSenderId(-1);
        return shot;
    }
    static PoolObject<ArmoryObjectState>* End(const ObjectId& id, ArmoryObjectStateType kind,
                                              engine::Vector2 point = {}) {
        PoolObject<ArmoryObjectState>* end = NetworkManager::ProtocolPool().Get<ArmoryObjectState>();
        end->Original.SetId(id);
        end->Original.SetState(kind);
        end->Original.SetIntersectPoint(point);
        return end;
    }
    // Frames of the physics step each, with the registry's pass as the game runs it.
    void Step(int count = 1, double dt = 0.02) {
        for (int i = 0; i < count; ++i) {
            // The frame runs first and the registry's pass follows, so the pass sees the positions
            // and contacts of that frame. At the default 0.02 s, Step(50) is one second.
            Frame(dt);
            registry->Update();
        }
    }

    KestuPoolManager* pool = nullptr;
    ArmoryManager* registry = nullptr;
    // A member of the fixture, so it is still alive when TearDown deactivates the registry that
    // was linked to it.
    RecordingOutlet outlet;
    // Plain pointers without ownership: the bugs are components of scene objects and go with them.
    std::vector<FakeBug*> bugs;
};
