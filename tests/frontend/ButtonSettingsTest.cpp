/*
 * Clicks a fan of three canvas groups open and shut and checks, frame by frame, which groups are
 * active and which are fading. The fixture wires the fan under an inactive root and switches the
 * root on last, so enabling finds everything in place. Showing runs from the last group to the
 * first, hiding from the first to the last, one group a frame, and the vectors from `Active()` and
 * `Fading()` follow the order of `groups`.
 */
#include "frontend/ui/ButtonSettings.h"
#include "core/tools/Fader.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "frontend/audio/AudioManagerButton.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A fan of three groups; the middle one holds the music toggle.
class ButtonSettingsFixture : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        engine::Scene& scene = engine::Scene::Current();
        engine::SceneObject* root = scene.CreateObject("Settings");
        // Switched on again only after the groups, the toggle and the mute button are wired, so
        // the fan folds all three groups when it is enabled.
        root->SetActive(false);
        fan = root->AddComponent<ButtonSettings>();
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject* object = scene.CreateObject("Group" + std::to_string(i), root);
            groups.push_back(object->AddComponent<engine::CanvasGroup>());
            fan->buttons.emplace_back(groups.back());
        }
        engine::SceneObject* toggleObject = scene.CreateObject("MusicToggle", &groups[1]->GetSceneObject());
        toggle = toggleObject->AddComponent<engine::Toggle>();
        auto* mute = toggleObject->AddComponent<AudioManagerButton>();
        mute->isMusic = true;
        mute->toggle = toggle;
        root->SetActive(true);
        Frame(0.0);
    }

    std::vector<bool> Active() const {
        std::vector<bool> active;
        for (engine::CanvasGroup* group : groups) {
            active.push_back(group->GetSceneObject().ActiveSelf());
        }
        return active;
    }

    // Tells how far a hide has got, which `Active()` can't: a group stays active for as long as
    // its fade runs.
    std::vector<bool> Fading() const {
        std::vector<bool> fading;
        for (engine::CanvasGroup* group : groups) {
            fading.push_back(Fader::IsFading(*group));
        }
        return fading;
    }

    ButtonSettings* fan = nullptr;
    std::vector<engine::CanvasGroup*> groups;
    engine::Toggle* toggle = nullptr;
};

TEST_F(ButtonSettingsFixture, EnablingFoldsEveryGroup) {
    EXPECT_FALSE(fan->IsShowed());
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
    // Opens the fan fully first, so that the second check proves the folding on enable and not
    // just the untouched start state.
    fan->Click();
    Frames(10);
    fan->GetSceneObject().SetActive(false);
    fan->GetSceneObject().SetActive(true);
    EXPECT_FALSE(fan->IsShowed());
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
}

TEST_F(ButtonSettingsFixture, ShowingStartsWithTheLastGroupOnePerFrame) {
    fan->Click();
    EXPECT_TRUE(fan->IsShowed());
    // The click itself brings in the last group, before any frame has run; each later frame adds
    // the neighbour in front of it.
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, true}));
    Frame(0.01);
    EXPECT_EQ(Active(), (std::vector<bool>{false, true, true}));
    Frame(0.01);
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, true}));
    Frames(10);
    for (engine::CanvasGroup* group : groups) {
        EXPECT_FLOAT_EQ(group->Alpha(), 1.0F);
    }
}

TEST_F(ButtonSettingsFixture, AMuteToggleShowsTheStoredFlagAFrameAfterItsGroupFadesIn) {
    UserDataStorage::Change([](UserDataImp& data) { data.SetIsMusicMute(true); });
    fan->Click();
    Frame(0.01);
    ASSERT_TRUE(groups[1]->GetSceneObject().ActiveSelf());
    // Whatever the toggle shows when its group comes in, the next frame puts the flag back.
    toggle->SetIsOnWithoutNotify(false);
    Frame(0.01);
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(ButtonSettingsFixture, HidingStartsWithTheFirstGroupAndDeactivatesAtTheEnd) {
    fan->Click();
    Frames(10);
    fan->Click();
    EXPECT_FALSE(fan->IsShowed());
    EXPECT_EQ(Fading(), (std::vector<bool>{true, false, false}));
    Frame(0.01);
    EXPECT_EQ(Fading(), (std::vector<bool>{true, true, false}));
    Frame(0.01);
    EXPECT_EQ(Fading(), (std::vector<bool>{true, true, true}));
    // All three fades run by now, yet no group is switched off until its own fade has ended.
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, true}));
    Frames(10);
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
}

TEST_F(ButtonSettingsFixture, AClickWhileFanningStopsTheRunningFan) {
    fan->Click();
    // No frame lies between the clicks, so only the last group has come in when the hide begins.
    fan->Click();
    Frames(10);
    // The show was stopped before it reached the first two groups; the hide folded the last.
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
}

} // namespace
