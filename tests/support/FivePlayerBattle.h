#pragma once

// A battle frame with five players, the way a room manager's client runs it: its own bug moving
// (its move axis turning slowly, so it circles), four bots standing, the physics step, and every
// 0.05 s the outgoing state broadcast (the players' records refreshed, the pack rebuilt when it
// changed, the pack encoded and queued), whose allocations are counted apart.
#include "battle/BattleLayers.h"
#include "battle/evolution/EvolutionManager.h"
#include "battle/GameManager.h"
#include "battle/ScoreboardManager.h"
#include "battle/players/LocalPlayer.h"
#include "battle/players/PlayerTemplates.h"
#include "battle/players/PlayersManager.h"
#include "battle/view/BugArt.h"
#include "bots/AiManager.h"
#include "bots/AiPlayer.h"
#include "core/LoadingProgressManager.h"
#include "core/ResourcesManager.h"
#include "core/tools/KestuPoolManager.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "network/NetworkManager.h"
#include "network/NetworkUser.h"
#include "network/records/PlayerStateData.h"
#include "tests/support/AllocationHook.h"
#include "weapons/templates/WeaponTemplates.h"

#include <cmath>
#include <memory>
#include <vector>

namespace fiveplayers {

constexpr double Dt = 1.0 / 60.0;
constexpr int Bots = 4;
constexpr int LocalUser = 5;

class Battle {
public:
    explicit Battle(bool withPlayers = true) {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetSource(&clock);
        engine::Time::Reset();
        engine::Scene::ResetCurrent();
        engine::FrameLoop::Options options;
        options.pace = false;
        loop = std::make_unique<engine::FrameLoop>(options);
        loop->SetEventPump([] { return true; });
        engine::Scene& scene = engine::Scene::Current();
        BattleLayers::InstallCollisionMatrix(scene.Physics());
        scene.CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        KestuPoolManager::SetMain(scene.CreateObject("Pool")->AddComponent<KestuPoolManager>());
        BugArt::Register();
        WeaponTemplates::Register();
        PlayerTemplates::Register();
        RegisterAiPlayerTemplate();
        ResourcesManager::LoadResources();
        LoadingProgressManager::Activate();
        ScoreboardManager::Activate();
        EvolutionManager::Activate();
        AiManager::Activate();
        battle = GameManager::Create();
        PlayersManager::Activate(battle);
        players = PlayersManager::Instance();
        if (!withPlayers) {
            return;
        }

        players->RegisterBattlePlayer(NetworkUser(ObjectId(LocalUser, 1), "me", BugControlType::LocalPlayer));
        local = dynamic_cast<LocalPlayer*>(players->LocalBattlePlayer());
        local->ChangeType(BodyType::Armored);
        players->RespawnLocalPlayer();
        const BodyType bodies[Bots] = {BodyType::Infected, BodyType::Turbo, BodyType::Stalker, BodyType::Reaper};
        for (int i = 0; i < Bots; ++i) {
            const ObjectId id(LocalUser, i + 2);
            AiManager::Instance()->AddAiSettings(id, {bodies[i], AiDifficultType{}});
            players->RegisterBattlePlayer(NetworkUser(id, "bot", BugControlType::AI));
            // The battle form hands bots to the bot manager; here nobody does.
            BattlePlayer* bot = nullptr;
            if (players->TryGetBattlePlayer(id, bot)) {
                if (auto* ai = dynamic_cast<AiPlayer*>(bot)) {
                    AiManager::Instance()->RegisterAiPlayer(*ai);
                }
            }
        }
    }
    ~Battle() {
        PlayersManager::Clear();
        ResourcesManager::UnloadResources();
        KestuPoolManager::SetMain(nullptr);
        engine::Scene::ResetCurrent();
        PlayersManager::Deactivate();
        AiManager::Deactivate();
        EvolutionManager::Deactivate();
        ScoreboardManager::Deactivate();
        LoadingProgressManager::Deactivate();
        loop.reset();
        engine::Time::SetSource(nullptr);
    }

    // One frame; `sendAllocations` gains what the broadcast allocated in it on this thread.
    void Frame(long long& sendAllocations) {
        ++frame;
        const float angle = static_cast<float>(frame) * 0.01F;
        if (local != nullptr) {
            local->OnMoveAxis(0, {std::cos(angle), std::sin(angle)}, 1.0F);
        }
        clock.Advance(Dt);
        loop->RunFrame();
        AiManager::Instance()->Update();
        if (frame % 3 == 0) {
            AllocationCounter counter;
            battle->RoomLink().SendLocalUsersState();
            if (!players->TryRefreshPlayersStateData(outgoing)) {
                battle->RoomLink().UpdatePlayersStatePack(outgoing);
            }
            battle->RoomLink().SendLocalPlayersState();
            sendAllocations += counter.Count();
        }
    }

    engine::ManualClock clock;
    std::unique_ptr<engine::FrameLoop> loop;
    GameManager* battle = nullptr;
    PlayersManager* players = nullptr;
    LocalPlayer* local = nullptr;
    std::vector<PoolObject<PlayerStateData>*> outgoing;
    long long frame = 0;
};

} // namespace fiveplayers
