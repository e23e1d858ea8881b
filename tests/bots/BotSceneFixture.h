/*
 * Builds the scene in which bots are tested with the real managers but with armories that only
 * record what they are told. SetUp puts a recording armory in place for every row of the armory
 * table, then starts the managers; AddBot and LiveBot take a bot through registration and respawn.
 * A test sets an armory's readiness, lets its bot decide, and reads the recorded calls. The
 * managers outlive a single scene, so TearDown has to undo each of them before the next test.
 */
#pragma once

#include "battle/GameManager.h"
#include "battle/evolution/EvolutionManager.h"
#include "battle/players/PlayerModifiers.h"
#include "battle/players/PlayerTemplates.h"
#include "battle/players/PlayersManager.h"
#include "battle/view/BugArt.h"
#include "bots/AiManager.h"
#include "bots/AiPlayer.h"
#include "core/ResourcesManager.h"
#include "core/tables/AiBehaviorDataConfig.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tables/BodiesDataConfig.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "network/NetworkManager.h"
#include "network/NetworkUser.h"
#include "weapons/armories/Armory.h"

#include "tests/battle/PlayersTestSupport.h"
#include "tests/support/SceneFixture.h"

#include <string>
#include <vector>

// A real armory whose readiness, fire type and busy flag the test sets; it records the fire
// controls its player presses.
class BotTestArmory final : public Armory {
public:
    float progress = 1.0F;
    ArmoryFireType fireType = ArmoryFireType::Automatic;
    std::vector<std::string> calls;

    float GetUseProgress() const override { return progress; }
    ArmoryFireType GetFireType() const override { return fireType; }
    // The overrides only note the call, so no shot is made and readiness changes only when a test
    // sets progress.
    void OnWeaponFireOn() override { calls.emplace_back("on"); }
    void OnWeaponFireOff() override { calls.emplace_back("off"); }
    void AutomaticShoot() override { calls.emplace_back("auto"); }
    void SemiShoot() override { calls.emplace_back("semi"); }
    // Lets a test write the flag inherited from Armory, which is otherwise set only from inside
    // the class.
    void SetBusy(bool busy) { isBusy = busy; }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
};

// A battle scene with the players manager, the bot manager and bot players whose armories are
// BotTestArmory.
class BotSceneFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        BodiesDataConfig::ResetForTests();
        ArmoryDataConfig::ResetForTests();
        // Drops behaviour data set by an earlier test; TearDown does the same for the next one.
        AiBehaviorDataConfig::SetData(nullptr);
        BugArt::Register();
        PlayerTemplates::Register();
        RegisterAiPlayerTemplate();
        // Runs after the armory table is reset, so the rows are the standard ones, and before
        // LoadResources, so that the templates are there when the resources load.
        for (const auto& [id, row] : *ArmoryDataConfig::GetData()) {
            // A plain copy for the lambda, which is called long after the loop variable is gone.
            const int armoryId = id;
            engine::TemplateRegistry::Register(
                ResourcesManager::ArmoryFolder, "BotTest" + std::to_string(armoryId),
                [armoryId](engine::SceneObject& root) { root.AddComponent<BotTestArmory>()->Id = armoryId; });
        }
        ResourcesManager::LoadResources();
        engine::Scene::Current().CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        EvolutionManager::Activate();
        AiManager::Activate();
        battle = GameManager::Create();
        PlayersManager::Activate(&extension);
        // The sink holds this fixture by pointer and writes to its log, so it must be removed
        // before the fixture ends.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        // Goes first, so that nothing logged while the rest is taken down reaches the fixture.
        engine::Log::RemoveSink(sink);
        PlayersManager::Clear();
        ResourcesManager::UnloadResources();
        // The scene goes while the managers are still active, so objects that call on them as they
        // are destroyed still find them.
        engine::Scene::ResetCurrent();
        PlayersManager::Deactivate();
        AiManager::Deactivate();
        EvolutionManager::Deactivate();
        BodiesDataConfig::ResetForTests();
        ArmoryDataConfig::ResetForTests();
        AiBehaviorDataConfig::SetData(nullptr);
        SceneFixture::TearDown();
    }

    AiManager& Bots() { return *AiManager::Instance(); }
    PlayersManager& Players() { return *PlayersManager::Instance(); }

    // A bot user of this client (local id `local`) with the body's Easy row, adopted but not yet
    // respawned.
    AiPlayer* AddBot(std::int32_t local, BodyType body, AiDifficultType difficulty = AiDifficultType{}) {
        const ObjectId id(5, local);
        // The settings are stored under the id before the player is registered, so they are in
        // place when the bot is adopted.
        Bots().AddAiSettings(id, {body, difficulty});
        // Adoption shows as a new entry in the extension's list. If the list has not grown, there
        // is no bot and the caller gets null.
        const std::size_t before = extension.bots.size();
        Players().RegisterBattlePlayer(NetworkUser(id, "bot" + std::to_string(local), BugControlType::AI));
        if (extension.bots.size() == before) {
            return nullptr;
        }
        AiPlayer* bot = extension.bots.back();
        Bots().RegisterAiPlayer(*bot);
        return bot;
    }

    // A bot respawned and standing at `at`, its physics in place.
    AiPlayer* LiveBot(std::int32_t local, BodyType body, engine::Vector2 at) {
        AiPlayer* bot = AddBot(local, body);
        if (bot == nullptr) {
            return nullptr;
        }
        // The order is respawn, then an update of the bot manager, then the placing at `at`, which
        // comes last so that nothing before it can move the bot away.
        Players().RespawnLocalPlayer(bot->Id());
        Bots().Update();
        bot->Respawn(at);
        return bot;
    }

    static BotTestArmory* ArmoryOf(AiPlayer& bot, int cell) {
        // Gives null for an empty cell as well as for an armory of another type, so tests check it
        // before use.
        return dynamic_cast<BotTestArmory*>(bot.GetArmory(cell));
    }

    int LogLines(const std::string& part) const {
        int count = 0;
        for (const std::string& line : log) {
            // Counts lines, not occurrences: a line that holds the part twice adds one.
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FakeExtension extension;
    GameManager* battle = nullptr;
    std::vector<std::string> log;
    int sink = -1;
};
