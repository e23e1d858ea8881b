/*
 * Follows a floating number through its life in an object pool: taken and activated, raised and
 * faded by its animator, then returned to wait for the next use. The number gives itself back when
 * the animation ends or when its object is switched off, and the tests watch this through the
 * pool's count of resting instances. The template has to be registered before it is looked up, and
 * the pool is made the main one before any number is taken.
 */
#include "frontend/ui/NumberHolderText.h"

#include "battle/BattleSortingLayers.h"
#include "battle/view/BugArt.h"
#include "battle/view/PlayerEffects.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/KestuPoolObject.h"
#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/world/TextMesh.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const engine::Color Red{0.85F, 0.17F, 0.12F, 1.0F};

// Time moves in steps of 50 ms here, finer than the animation of about one second, so the tests
// can stop in the middle of it.
class NumberHolderTextTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        BattleSortingLayers::Define();
        NumberHolderText::Register();
        // The lookup relies on Register having run just above. The null check that follows ends
        // the setup before a missing template could be dereferenced in Take.
        source = engine::TemplateRegistry::Find(PlayerEffects::Folder, BugArt::NumberTemplateName);
        ASSERT_NE(source, nullptr);
        pool = engine::Scene::Current().CreateObject("Pool")->AddComponent<KestuPoolManager>();
        KestuPoolManager::SetMain(pool);
        Frame(0.0);
    }

    // Each number is taken at the same position, so heights from two uses can be compared
    // directly. The checks are non-fatal because a fatal gtest assertion cannot be used in a
    // function that returns a value.
    NumberHolderText* Take(const char* text = "-10") {
        KestuPoolObject* instance = pool->Create(*source, {1.0F, 2.0F, 0.0F}, engine::Quaternion::Identity());
        EXPECT_NE(instance, nullptr);
        auto* number = instance->GetObjectType<NumberHolderText>();
        EXPECT_NE(number, nullptr);
        number->Activate(text, Red);
        return number;
    }

    // Frames of 50 ms.
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / 0.05F)), 0.05); }

    const engine::Template* source = nullptr;
    KestuPoolManager* pool = nullptr;
};

TEST_F(NumberHolderTextTest, ActivateDrawsTheTextOnItsLayerAndTheAnimatorRaisesAndFadesIt) {
    NumberHolderText* number = Take();
    EXPECT_TRUE(number->isActive);
    EXPECT_EQ(number->text->Text(), "-10");
    EXPECT_EQ(number->text->GetColor(), Red);
    EXPECT_EQ(number->text->SortingLayerName(), BattleSortingLayers::Overlay);
    EXPECT_EQ(number->text->SortingOrder(), 20);
    EXPECT_EQ(number->Animation->CurrentState(), NumberHolderText::ShowState);
    float startY = number->text->GetTransform().Position().y;
    Run(0.6F);
    // The tolerance of 0.06 leaves room for one 50 ms frame of difference in when the animation
    // started.
    EXPECT_NEAR(number->Animation->NormalizedTime(), 0.6F, 0.06F);
    EXPECT_GT(number->text->GetTransform().Position().y, startY);
    EXPECT_GT(number->text->GetColor().a, 0.0F);
    EXPECT_LT(number->text->GetColor().a, 1.0F);
    EXPECT_TRUE(number->isActive);
    // The pool counts only instances at rest, so a playing number does not show up.
    EXPECT_EQ(pool->PooledCount(*source), 0U);
}

TEST_F(NumberHolderTextTest, ItGoesBackOnceAtTheAnimationsEndAndComesBackFresh) {
    NumberHolderText* number = Take();
    float startY = number->text->GetTransform().Position().y;
    Run(1.1F);
    EXPECT_FALSE(number->isActive);
    EXPECT_FALSE(number->GetSceneObject().ActiveSelf());
    EXPECT_EQ(pool->PooledCount(*source), 1U);
    // Another half second after the return checks that the finished animation does not put the
    // same number into the pool a second time.
    Run(0.5F);
    EXPECT_EQ(pool->PooledCount(*source), 1U);

    NumberHolderText* again = Take("+5");
    // The pool hands out the same object again, so the checks below prove a real reset: the time
    // starts at 0, the faded colour is opaque again and the raised text is back at its first
    // height.
    EXPECT_EQ(again, number);
    EXPECT_EQ(pool->PooledCount(*source), 0U);
    EXPECT_FLOAT_EQ(again->Animation->NormalizedTime(), 0.0F);
    EXPECT_EQ(again->text->Text(), "+5");
    EXPECT_EQ(again->text->GetColor(), Red);
    EXPECT_FLOAT_EQ(again->text->GetTransform().Position().y, startY);
}

TEST_F(NumberHolderTextTest, SwitchedOffWhilePlayingItGoesBackAtOnceAndOnce) {
    NumberHolderText* number = Take();
    Run(0.2F);
    number->GetSceneObject().SetActive(false);
    EXPECT_FALSE(number->isActive);
    EXPECT_EQ(pool->PooledCount(*source), 1U);
    // Switching on and off without a new Activate must not return the number again. A duplicate
    // entry would let two later calls get the same object.
    number->GetSceneObject().SetActive(true);
    number->GetSceneObject().SetActive(false);
    EXPECT_EQ(pool->PooledCount(*source), 1U);
}

TEST_F(NumberHolderTextTest, ClearPoolEndsAPlayingNumberAndItIsNeverHandedOutAgain) {
    NumberHolderText* playing = Take();
    engine::Handle<NumberHolderText> playingHandle(playing);
    // The first number is still playing, so the pool has to supply a second one. Both end within
    // the 1.1 s below, which gives a count of 2.
    NumberHolderText* resting = Take();
    engine::Handle<NumberHolderText> restingHandle(resting);
    Run(1.1F);
    ASSERT_EQ(pool->PooledCount(*source), 2U);
    // Either of the two may come back here. That does not matter, since both handles are expected
    // to be empty after the clear.
    playing = Take();
    ASSERT_EQ(pool->PooledCount(*source), 1U);

    pool->ClearPool();
    // The handles are read after a frame has passed since the clear. They show destroyed objects
    // as null, where the raw pointers would dangle.
    Frame(0.05);
    EXPECT_EQ(playingHandle.Get(), nullptr);
    EXPECT_EQ(restingHandle.Get(), nullptr);
    EXPECT_EQ(pool->PooledCount(*source), 0U);
    NumberHolderText* fresh = Take();
    EXPECT_TRUE(fresh->isActive);
    EXPECT_EQ(pool->PooledCount(*source), 0U);
}

TEST_F(NumberHolderTextTest, ANumberDestroyedInThePoolIsSkipped) {
    NumberHolderText* number = Take();
    engine::Handle<NumberHolderText> handle(number);
    Run(1.1F);
    ASSERT_EQ(pool->PooledCount(*source), 1U);
    // Destroys the object behind the pool's back, while the pool still lists it as resting.
    engine::Scene::Current().Destroy(&number->GetSceneObject());
    Frame(0.05);
    ASSERT_EQ(handle.Get(), nullptr);
    // The pool has to pass over the dead entry and still deliver a usable, active number.
    NumberHolderText* next = Take();
    EXPECT_TRUE(next->isActive);
    EXPECT_TRUE(next->GetSceneObject().ActiveInHierarchy());
}

} // namespace
