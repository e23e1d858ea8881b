#pragma once

#include "battle/BattleLayers.h"
#include "battle/GameManager.h"
#include "battle/evolution/EvolutionManager.h"
#include "battle/players/BattlePlayer.h"
#include "battle/players/LocalPlayer.h"
#include "battle/players/PlayerModifiers.h"
#include "battle/players/PlayerTemplates.h"
#include "battle/players/PlayersManager.h"
#include "battle/view/BugArt.h"
#include "bots/AiManager.h"
#include "bots/AiPlayer.h"
#include "core/ResourcesManager.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tables/BodiesDataConfig.h"
#include "core/tools/KestuPoolManager.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "network/NetworkManager.h"
#include "network/NetworkUser.h"
#include "network/records/ArmoryObjectData.h"
#include "weapons/ArmoryManager.h"
#include "weapons/templates/WeaponTemplates.h"

#include "tests/battle/PlayersTestSupport.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

// Real players with their real skins, weapons and abilities, the real armory templates and
// registry, on a manual clock that starts well past 0 (a rule that mixes a duration with the time
// of day shows there). The battle manager is the recording stand-in of the players manager.
class RealPlayersFixture : public SceneFixture {
protected:
    static constexpr double StartTime = 120.0;
    static constexpr std::int32_t LocalUser = 5;

    void SetUp() override {
        SceneFixture::SetUp();
        BodiesDataConfig::ResetForTests();
        ArmoryDataConfig::ResetForTests();
        engine::TemplateRegistry::Clear();
        engine::Scene& scene = engine::Scene::Current();
        BattleLayers::InstallCollisionMatrix(scene.Physics());
        scene.CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        KestuPoolManager::SetMain(scene.CreateObject("Pool")->AddComponent<KestuPoolManager>());
        BugArt::Register();
        WeaponTemplates::Register();
        PlayerTemplates::Register();
        RegisterAiPlayerTemplate();
        ResourcesManager::LoadResources();
        EvolutionManager::Activate();
        AiManager::Activate();
        registry = &ArmoryManager::Activate();
        registry->IsPlayerReadyToPlay = [] { return true; };
        registry->LocalUserId = [] { return LocalUser; };
        registry->NetworkActivated = [] { return false; };
        battle = GameManager::Create();
        battle->Armory = [] { return static_cast<IBattleArmory*>(ArmoryManager::Instance()); };
        battle->Bots = [] { return static_cast<IBattleBots*>(AiManager::Instance()); };
        PlayersManager::Activate(&extension);
        IPlayerControls::SetCurrent(&controls);
        Frame(StartTime);
    }
    void TearDown() override {
        LocalPlayer::BodyPlayReporter = nullptr;
        IPlayerControls::SetCurrent(nullptr);
        PlayersManager::Clear();
        ArmoryManager::Deactivate();
        ResourcesManager::UnloadResources();
        KestuPoolManager::SetMain(nullptr);
        engine::Scene::ResetCurrent();
        PlayersManager::Deactivate();
        AiManager::Deactivate();
        EvolutionManager::Deactivate();
        engine::TemplateRegistry::Clear();
        BodiesDataConfig::ResetForTests();
        ArmoryDataConfig::ResetForTests();
        SceneFixture::TearDown();
    }

    PlayersManager& Players() { return *PlayersManager::Instance(); }

    // This device's player with a body, alive at the spawn point (no map: the origin).
    LocalPlayer* Local(BodyType type) {
        Players().RegisterBattlePlayer(NetworkUser(ObjectId(LocalUser, 1), "me", BugControlType::LocalPlayer));
        auto* local = dynamic_cast<LocalPlayer*>(Players().LocalBattlePlayer());
        if (local != nullptr) {
            local->ChangeType(type);
            Players().RespawnLocalPlayer();
        }
        return local;
    }

    // A bot of this client with a body, alive at `at`.
    AiPlayer* Bot(std::int32_t localId, BodyType type, engine::Vector2 at) {
        const ObjectId id(LocalUser, localId);
        Players().RegisterBattlePlayer(NetworkUser(id, "bot", BugControlType::AI));
        BattlePlayer* player = nullptr;
        if (!Players().TryGetBattlePlayer(id, player)) {
            return nullptr;
        }
        player->ChangeType(type);
        player->Respawn(at);
        return dynamic_cast<AiPlayer*>(player);
    }

    // A shot of a table row as its armory builds it, registered as this client's.
    void Fire(std::int32_t row, const ObjectId& owner, engine::Vector2 start, engine::Vector2 direction) {
        const auto data = ArmoryDataConfig::GetStats(row);
        PoolObject<ArmoryObjectData>* shot = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
        ArmoryObjectData& r = shot->Original;
        r.SetOwnerId(owner);
        r.SetTargetId(ObjectId::Negative());
        r.SetArmoryId(row);
        r.SetArmoryObjectId(data->ArmoryObjectId);
        r.SetAdvancedObjectSettings(-1);
        r.SetStartPosition(start);
        r.SetDirection(direction);
        r.SetStatsData(data->ActualStats);
        r.SetProvider(nullptr);
        r.SetSenderId(-1);
        registry->RegisterArmoryObject(shot, false);
    }

    // One frame of the game with the registry's pass, as the game runs it.
    void Step(double dt = 0.02) {
        Frame(dt);
        registry->Update();
    }
    double Now() const { return engine::Time::RealtimeSinceStartup(); }

    FakeExtension extension;
    FakeControls controls;
    GameManager* battle = nullptr;
    ArmoryManager* registry = nullptr;
};
