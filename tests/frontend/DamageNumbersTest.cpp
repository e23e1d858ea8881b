#include "battle/BattleSortingLayers.h"
#include "battle/view/BugArt.h"
#include "battle/view/LifeBar.h"
#include "core/tools/KestuPoolManager.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/world/TextMesh.h"
#include "frontend/ui/NumberHolderText.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two bugs with the game's life bar and the game's floating number, on the real pool.
class DamageNumbersTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        BattleSortingLayers::Define();
        BugArt::Register();
        NumberHolderText::Register();
        pool = engine::Scene::Current().CreateObject("Pool")->AddComponent<KestuPoolManager>();
        KestuPoolManager::SetMain(pool);
        for (float x : {0.0F, 1.5F}) {
            engine::SceneObject* bug = engine::Scene::Current().CreateObject("Bug");
            bug->GetTransform().SetPosition({x, 0.0F, 0.0F});
            LifeBar* bar = BugArt::BuildLifeBar(*bug, 1.0F);
            bar->SetProgress(200, 200);
            bars.push_back(bar);
        }
        Frame(0.0);
    }

    // The texts of the numbers showing now, in pool order.
    std::vector<std::string> Showing() const {
        std::vector<NumberHolderText*> all;
        pool->GetSceneObject().GetComponentsInChildren<NumberHolderText>(all, false);
        std::vector<std::string> texts;
        for (const NumberHolderText* number : all) {
            if (number->isActive) {
                texts.push_back(number->text->Text());
            }
        }
        return texts;
    }

    KestuPoolManager* pool = nullptr;
    std::vector<LifeBar*> bars;
};

TEST_F(DamageNumbersTest, QuickHitsOnOneBugMergeIntoTheirSum) {
    bars[0]->SetProgress(190, 200);
    Frame(0.1);
    bars[0]->SetProgress(175, 200);
    Frame(0.1);
    bars[0]->SetProgress(170, 200);
    EXPECT_EQ(Showing(), std::vector<std::string>{"-30"});
}

TEST_F(DamageNumbersTest, NumbersApartInTimeOrSignOrBugStaySeparate) {
    bars[0]->SetProgress(190, 200);
    Frame(0.1);
    bars[1]->SetProgress(180, 200); // another bug
    Frame(0.1);
    bars[0]->SetProgress(195, 200); // a gain
    EXPECT_EQ(Showing(), (std::vector<std::string>{"-10", "-20", "+5"}));

    Frames(7, 0.1); // more than the merge time after the last loss of the first bug
    bars[0]->SetProgress(185, 200);
    EXPECT_EQ(Showing().size(), 4U);
    EXPECT_EQ(Showing().back(), "-10");
}

TEST_F(DamageNumbersTest, AHitAfterTheNumberWentBackToThePoolStartsANewOne) {
    bars[0]->SetProgress(190, 200);
    Frames(12, 0.1); // the number has played and is back in the pool
    EXPECT_TRUE(Showing().empty());
    bars[1]->SetProgress(190, 200); // takes the pooled number
    bars[0]->SetProgress(180, 200);
    EXPECT_EQ(Showing(), (std::vector<std::string>{"-10", "-10"}));
}

} // namespace
