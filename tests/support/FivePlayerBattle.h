#pragma once

// A battle frame with five players, the way a room manager's client runs it: its own bug moving
// (its move axis turning slowly, so it circles), four bots thinking, walking a waypoint grid
// behind their leaders and firing, the physics step, and every 0.05 s the outgoing state broadcast
// (the players' records refreshed, the pack rebuilt when it changed, the pack encoded and queued).
// Three parts are counted apart from the rest of the frame: the broadcast, the bots' shots (the
// weapons' own work from a trigger pull to the shot on its way) and the bots' path requests (the
// search's closures handed to the task pool).
#include "battle/BattleLayers.h"
#include "battle/GameManager.h"
#include "battle/ScoreboardManager.h"
#include "battle/arena/MapWaypoints.h"
#include "battle/evolution/EvolutionManager.h"
#include "battle/players/LocalPlayer.h"
#include "battle/players/PlayerModifiers.h"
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
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "network/NetworkManager.h"
#include "network/NetworkUser.h"
#include "network/records/PlayerStateData.h"
#include "tests/support/AllocationHook.h"
#include "weapons/templates/WeaponTemplates.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace fiveplayers {

constexpr double Dt = 1.0 / 60.0;
constexpr int Bots = 4;
constexpr int LocalUser = 5;
// The waypoint grid: Grid × Grid points Spacing apart around the origin, each linked to its
// four neighbours.
constexpr int Grid = 5;
constexpr float Spacing = 4.0F;

// Where the parts counted apart go; the frame points them at its caller's sums.
struct Apart {
    long long* shots = nullptr;
    long long* paths = nullptr;
};
inline Apart gApart;

inline void AddApart(long long* sum, long long count) {
    if (sum != nullptr) {
        *sum += count;
    }
}

// A bot whose trigger pulls and path requests are counted apart (a request's answer, on the main
// thread at the task pool's drain, is not: it belongs to the frame).
class CountedBot : public AiPlayer {
public:
    void OnFireAxis(int cellId, engine::Vector2 axis, float value) override {
        AllocationCounter counter;
        AiPlayer::OnFireAxis(cellId, axis, value);
        AddApart(gApart.shots, counter.Count());
    }
    void OnFireActivate(int cellId) override {
        AllocationCounter counter;
        AiPlayer::OnFireActivate(cellId);
        AddApart(gApart.shots, counter.Count());
    }
    void FindPath(engine::Vector2 endPoint, engine::Vector2 direction) override {
        AllocationCounter counter;
        AiPlayer::FindPath(endPoint, direction);
        AddApart(gApart.paths, counter.Count());
    }
    void OnFireDeactivate(int cellId) override {
        AllocationCounter counter;
        AiPlayer::OnFireDeactivate(cellId);
        AddApart(gApart.shots, counter.Count());
    }
};

inline std::vector<NavigationPoint> WaypointGrid() {
    auto name = [](int x, int y) { return std::to_string(x * Grid + y); };
    std::vector<NavigationPoint> points;
    const float origin = -Spacing * static_cast<float>(Grid - 1) / 2.0F;
    for (int x = 0; x < Grid; ++x) {
        for (int y = 0; y < Grid; ++y) {
            NavigationPoint point;
            point.Id = name(x, y);
            point.Position = {origin + Spacing * static_cast<float>(x), origin + Spacing * static_cast<float>(y)};
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& step : steps) {
                const int nx = x + step[0];
                const int ny = y + step[1];
                if (nx >= 0 && nx < Grid && ny >= 0 && ny < Grid) {
                    point.ConnectedPoints.push_back(name(nx, ny));
                }
            }
            points.push_back(std::move(point));
        }
    }
    return points;
}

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
        scene.CreateObject("Map")->AddComponent<MapWaypoints>()->NavigationPoints = WaypointGrid();
        scene.CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        KestuPoolManager::SetMain(scene.CreateObject("Pool")->AddComponent<KestuPoolManager>());
        BugArt::Register();
        WeaponTemplates::Register();
        PlayerTemplates::Register();
        engine::TemplateRegistry::Register(ResourcesManager::PlayersFolder, "AiPlayer", [](engine::SceneObject& root) {
            root.AddComponent<PlayerModifiers>();
            BuildAiPlayer(root, *root.AddComponent<CountedBot>());
        });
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

    // One frame; `sendAllocations` gains what the broadcast allocated in it on this thread,
    // `shotAllocations` what the bots' trigger pulls did and `pathAllocations` what their path
    // requests did.
    void Frame(long long& sendAllocations, long long& shotAllocations, long long& pathAllocations) {
        gApart = {&shotAllocations, &pathAllocations};
        Frame(sendAllocations);
        gApart = {};
    }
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
