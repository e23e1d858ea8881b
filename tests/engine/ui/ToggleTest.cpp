/*
 * Clicks toggles and calls their setters, then checks state, check graphic, group exclusivity and
 * change notices. Every toggle comes from one helper whose listener appends its name and new state
 * to a shared log, so a test can assert both which changes were announced and in what order.
 * Clicks travel through whole frames of the event system, while the setters take effect at once.
 */
#include "UiFixture.h"

#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using engine::Toggle;

namespace {

class ToggleTest : public uitest::UiFixture {
protected:
    Toggle* MakeToggle(const std::string& name, float x) {
        engine::SceneObject* object = Element(name, {x, 500}, {100, 100});
        auto* toggle = object->AddComponent<Toggle>();
        engine::SceneObject* check = Element(name + "Check", {0, 0}, {60, 60}, object);
        // The check lies over the toggle's centre, where the tests click, so it is kept out of
        // raycasting and the press lands on the toggle's own image.
        check->GetComponent<engine::Image>()->SetRaycastTarget(false);
        toggle->SetCheckGraphic(check->GetComponent<engine::Image>());
        // The name is captured by value because the parameter is gone by the time the listener
        // runs.
        toggle->OnValueChanged().AddListener([this, name](bool on) { log.push_back(name + (on ? " on" : " off")); });
        return toggle;
    }

    std::vector<std::string> log;
};

TEST_F(ToggleTest, ClickFlipsAndShowsTheCheck) {
    Toggle* mute = MakeToggle("Mute", 500);
    EXPECT_FALSE(mute->CheckGraphic()->Enabled());
    MouseClick(Screen(500, 500));
    EXPECT_TRUE(mute->IsOn());
    EXPECT_TRUE(mute->CheckGraphic()->Enabled());
    MouseClick(Screen(500, 500));
    EXPECT_FALSE(mute->IsOn());
    EXPECT_EQ(log, (std::vector<std::string>{"Mute on", "Mute off"}));
}

TEST_F(ToggleTest, SetWithoutNotifyIsSilent) {
    Toggle* mute = MakeToggle("Mute", 500);
    mute->SetIsOnWithoutNotify(true);
    // The value is already true, so even the notifying setter has no change to announce and the
    // log stays empty.
    mute->SetIsOn(true);
    EXPECT_TRUE(mute->IsOn());
    EXPECT_TRUE(log.empty());
    mute->SetInteractable(false);
    MouseClick(Screen(500, 500));
    EXPECT_TRUE(mute->IsOn());
}

TEST_F(ToggleTest, GroupKeepsOneOn) {
    auto* group = canvasObject->AddComponent<engine::ToggleGroup>();
    Toggle* a = MakeToggle("A", 300);
    Toggle* b = MakeToggle("B", 600);
    Toggle* c = MakeToggle("C", 900);
    for (Toggle* t : {a, b, c}) {
        t->SetGroup(group);
    }
    MouseClick(Screen(300, 500));
    // The group turns A off as C comes on, and A's notice is logged before C's.
    MouseClick(Screen(900, 500));
    EXPECT_FALSE(a->IsOn());
    EXPECT_TRUE(c->IsOn());
    EXPECT_EQ(group->ActiveToggle(), c);
    // The last one on stays on.
    MouseClick(Screen(900, 500));
    EXPECT_TRUE(c->IsOn());
    EXPECT_EQ(log, (std::vector<std::string>{"A on", "A off", "C on"}));

    group->SetAllowSwitchOff(true);
    MouseClick(Screen(900, 500));
    EXPECT_FALSE(group->AnyTogglesOn());
    b->SetIsOn(true);
    // B is turned on first so that SetAllTogglesOff has something to clear; it works even though a
    // click could no longer switch the last one off.
    group->SetAllowSwitchOff(false);
    group->SetAllTogglesOff();
    EXPECT_FALSE(b->IsOn());
}

TEST_F(ToggleTest, JoiningAGroupWhileOnTurnsTheOthersOff) {
    auto* group = canvasObject->AddComponent<engine::ToggleGroup>();
    Toggle* a = MakeToggle("A", 300);
    Toggle* b = MakeToggle("B", 600);
    a->SetIsOn(true);
    a->SetGroup(group);
    b->SetIsOn(true);
    // Both are on at this point, and the newcomer wins over the member already there.
    b->SetGroup(group);
    EXPECT_FALSE(a->IsOn());
    EXPECT_TRUE(b->IsOn());
}

TEST_F(ToggleTest, DestroyedToggleLeavesItsGroup) {
    auto* group = canvasObject->AddComponent<engine::ToggleGroup>();
    Toggle* a = MakeToggle("A", 300);
    Toggle* b = MakeToggle("B", 600);
    a->SetGroup(group);
    b->SetGroup(group);
    a->SetIsOn(true);
    Scene().Destroy(&a->GetSceneObject());
    // The group is asked only after a frame has followed the Destroy request; it then answers null
    // instead of a pointer to the destroyed toggle.
    Frame();
    EXPECT_EQ(group->ActiveToggle(), nullptr);
    b->SetIsOn(true);
    EXPECT_EQ(group->ActiveToggle(), b);
}

} // namespace
