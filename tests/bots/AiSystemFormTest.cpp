/*
 * Works the form through the calls behind its controls: it lists bots to spawn, removes entries,
 * spawns, and sets the switches shared by all bots. The form is built on a bare canvas in the bot
 * scene, so the switches act on real bots from the fixture.
 */
#include "frontend/ui/AiSystemForm.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/AiSystemBarItem.h"

#include "tests/bots/BotSceneFixture.h"

#include <gtest/gtest.h>

namespace {

class AiSystemFormTest : public BotSceneFixture {
protected:
    // The base comes first because it prepares the scene in which the canvas is created.
    void SetUp() override {
        BotSceneFixture::SetUp();
        engine::SceneObject* canvas = engine::Scene::Current().CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        form = AiSystemForm::Build(*canvas);
    }
    AiSystemForm* form = nullptr;
};

TEST_F(AiSystemFormTest, ThePaletteOffersThePairsWithTuningRows) {
    const std::vector<AiSystemForm::Pair> palette = AiSystemForm::Palette();
    ASSERT_EQ(palette.size(), 7U);
    EXPECT_EQ(palette.front(), AiSystemForm::Pair(BodyType::Training, AiDifficultType::Easy));
    for (const auto& pair : palette) {
        EXPECT_EQ(pair.second, AiDifficultType::Easy);
    }
}

TEST_F(AiSystemFormTest, EntriesAreListedInOrderRemovedOneByOneAndClearedBySpawning) {
    AiSystemBarItem* first = form->AddItem(BodyType::Turbo, AiDifficultType::Easy);
    form->AddItem(BodyType::Turbo, AiDifficultType::Easy);
    form->AddItem(BodyType::Reaper, AiDifficultType::Easy);
    ASSERT_EQ(form->ItemsToSpawn.size(), 3U);
    EXPECT_EQ(form->ItemsToSpawn[2]->BodyType, BodyType::Reaper);
    EXPECT_EQ(first->GetSceneObject().Parent(), form->ContentBox);
    first->RemoveItem();
    ASSERT_EQ(form->ItemsToSpawn.size(), 2U);
    // The two Turbo entries are alike, and removing the first must leave the second, which moves
    // up to index 0.
    EXPECT_EQ(form->ItemsToSpawn[0]->BodyType, BodyType::Turbo);
    form->SpawnAis();
    EXPECT_TRUE(form->ItemsToSpawn.empty());
    // Spawning from an empty list is allowed and changes nothing.
    form->SpawnAis();
    EXPECT_TRUE(form->ItemsToSpawn.empty());
}

TEST_F(AiSystemFormTest, TheSwitchesReachEveryBot) {
    AiPlayer* bot = AddBot(2, BodyType::Training);
    ASSERT_NE(bot, nullptr);
    form->SetNoMove(true);
    form->SetNoAttack(true);
    EXPECT_TRUE(bot->NoMove);
    EXPECT_TRUE(bot->NoAttack);
    form->SetNoMove(false);
    form->SetNoRetreat(true);
    EXPECT_FALSE(bot->NoMove);
    // Turning NoMove off and another switch on must leave this one as it was.
    EXPECT_TRUE(bot->NoAttack);
}

} // namespace
