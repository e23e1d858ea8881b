// Shots in flight are moved, tested against walls and drawn every frame, and spent shots are
// replaced from the pools: once the pools are warm none of it may touch the heap.
#include "tests/support/AllocationHook.h"

#include "battle/BattleLayers.h"
#include "battle/view/BugArt.h"
#include "core/ResourcesManager.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/PoolManager.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "network/NetworkManager.h"
#include "network/records/ArmoryObjectData.h"
#include "weapons/ArmoryManager.h"
#include "weapons/templates/WeaponTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr long long ShotFrameBudget = 0;
constexpr std::size_t LiveShots = 50;
// Every firing row: machine gun, flamethrower, rocket, sniper, acid, salvo, turret.
constexpr std::array<int, 7> Rows{0, 1, 2, 3, 4, 5, 11};

class ShotAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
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
        ResourcesManager::LoadResources();
        registry = &ArmoryManager::Activate();
        registry->IsPlayerReadyToPlay = [] { return true; };
        registry->LocalUserId = [] { return 7; };
        registry->NetworkActivated = [] { return false; };
        registry->FindPlayer = [](const ObjectId&) { return nullptr; };
        // Walls around the firing point: some shots end on them, the others at their range.
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785F;
            engine::SceneObject* wall = scene.CreateObject("Wall");
            wall->SetLayer(BattleLayers::Obstacles);
            wall->GetTransform().SetPosition({std::cos(a) * 6.0F, std::sin(a) * 6.0F, 0.0F});
            wall->AddComponent<engine::BoxCollider2D>()->SetSize({1.5F, 1.5F});
        }
    }

    void TearDown() override {
        ArmoryManager::Deactivate();
        ResourcesManager::UnloadResources();
        KestuPoolManager::SetMain(nullptr);
        engine::Scene::ResetCurrent();
        loop.reset();
        engine::Time::SetSource(nullptr);
    }

    void Fire() {
        const int row = Rows[static_cast<std::size_t>(fired) % Rows.size()];
        const auto data = ArmoryDataConfig::GetStats(row);
        const float a = static_cast<float>(fired) * 0.37F;
        ++fired;
        PoolObject<ArmoryObjectData>* shot = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
        ArmoryObjectData& r = shot->Original;
        r.SetOwnerId({7, 1});
        r.SetTargetId(ObjectId::Negative());
        r.SetArmoryId(row);
        r.SetArmoryObjectId(data->ArmoryObjectId);
        r.SetAdvancedObjectSettings(row == 5 ? fired % 17 : -1);
        r.SetStartPosition({0.0F, 0.0F});
        const float range = data->GetStat(CharacteristicType::ARMORY_Range);
        r.SetDirection({std::cos(a) * range, std::sin(a) * range});
        r.SetStatsData(data->ActualStats);
        r.SetProvider(nullptr);
        r.SetSenderId(-1);
        registry->RegisterArmoryObject(shot, false);
    }

    // One frame: the spent shots replaced, the clock moved, the scene and the registry run.
    void Frame() {
        while (registry->ObjectCount() < LiveShots) {
            Fire();
        }
        clock.Advance(1.0 / 60.0);
        loop->RunFrame();
        registry->Update();
    }

    engine::ManualClock clock;
    std::unique_ptr<engine::FrameLoop> loop;
    ArmoryManager* registry = nullptr;
    int fired = 0;
};

TEST_F(ShotAllocationTest, FiftyShotsInFlightAndTheirReplacementsStayInTheBudget) {
    // Every kind made, ended and given back many times: each pooled shot record has also carried
    // the row with the most stats, whose wire entries it then keeps.
    for (int i = 0; i < 1500; ++i) {
        Frame();
    }
    const int firedBefore = fired;
    long long worst = 0;
    for (int i = 0; i < 240; ++i) {
        AllocationCounter counter;
        Frame();
        worst = std::max(worst, counter.Count());
    }
    EXPECT_LE(worst, ShotFrameBudget);
    // The frames measured made and ended shots of every row, not only moved them.
    EXPECT_GT(fired - firedBefore, static_cast<int>(2 * Rows.size()));
    EXPECT_GE(registry->ObjectCount(), LiveShots - 10);
}

} // namespace
