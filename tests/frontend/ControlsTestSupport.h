/*
 * Supplies fake joysticks, ability buttons, armory pieces and a player to feed to a control
 * scheme, and a log that turns the scheme's outputs into lines a test can compare. Input starts at
 * a fake's events, passes through the scheme that subscribed to them and arrives at the log's
 * callbacks, which append in order of arrival. The joystick also counts its listeners, which shows
 * whether a scheme has subscribed and let go again. The player hands out plain pointers to armory
 * that the test owns.
 */
#pragma once

#include "core/BattleControls.h"
#include "frontend/controls/IAbilityButtonSource.h"
#include "frontend/controls/IJoystickSource.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The six outputs of a scheme written down as lines: "move 0 (1.00, 1.00) 1.30", "fire+ 1" ...
struct OutputLog {
    // All six outputs share this one list, so it also shows their order relative to each other.
    std::vector<std::string> lines;

    // Two decimals keep float noise out of the comparison: cell 2 with axis (0.5, 0) and value 0.5
    // gives "aim 2 (0.50, 0.00) 0.50". A tiny negative still prints as -0.00. Text beyond the
    // buffer would be cut off, not written past it.
    static std::string Axis(const char* name, int cell, engine::Vector2 axis, float value) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %d (%.2f, %.2f) %.2f", name, cell, static_cast<double>(axis.x),
                      static_cast<double>(axis.y), static_cast<double>(value));
        return text;
    }

    // The callbacks hold this object's address, so the log must stay in place and live as long as
    // the controls may call it. The outputs are told apart by position alone: two with the same
    // signature could be swapped and still compile.
    void Register(BattleControls& controls) {
        controls.RegisterOutputs([this](int c, engine::Vector2 a, float v) { lines.push_back(Axis("move", c, a, v)); },
                                 [this](int c, engine::Vector2 a, float v) { lines.push_back(Axis("aim", c, a, v)); },
                                 [this](int c) { lines.push_back("move+ " + std::to_string(c)); },
                                 [this](int c) { lines.push_back("move- " + std::to_string(c)); },
                                 [this](int c) { lines.push_back("fire+ " + std::to_string(c)); },
                                 [this](int c) { lines.push_back("fire- " + std::to_string(c)); });
    }

    // The lines without the fire axis, which the keyboard scheme sends every frame.
    std::vector<std::string> WithoutAim() const {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (line.rfind("aim", 0) != 0) {
                out.push_back(line);
            }
        }
        return out;
    }
};

class FakeJoystick final : public IJoystickSource {
public:
    explicit FakeJoystick(JoystickType type) : type_(type) {}
    JoystickType Type() const override { return type_; }
    engine::Event<int, engine::Vector2, float>& ChangeAxisEvent() override { return axis_; }
    engine::Event<int>& ActivateEvent() override { return activate_; }
    engine::Event<int>& DeactivateEvent() override { return deactivate_; }

    // One whole touch in the order a scheme expects: activation, a half tilt to the right,
    // release. The events are raised directly, without a frame in between.
    void Play(int cell) {
        activate_.Invoke(cell);
        axis_.Invoke(cell, {0.5F, 0.0F}, 0.5F);
        deactivate_.Invoke(cell);
    }
    // Sums the three events, so one full subscription counts as 3, and 0 means that nothing was
    // left behind.
    std::size_t ListenerCount() const {
        return axis_.ListenerCount() + activate_.ListenerCount() + deactivate_.ListenerCount();
    }

private:
    JoystickType type_;
    engine::Event<int, engine::Vector2, float> axis_;
    engine::Event<int> activate_;
    engine::Event<int> deactivate_;
};

class FakeAbilityButton final : public IAbilityButtonSource {
public:
    // The two ids come from separate events and may be the same number. Their order in the pair,
    // press first, is what lets Unsubscribe remove each from the right event.
    std::pair<int, int> Subscribe(Action onPress, Action onRelease) override {
        return {press.AddListener(std::move(onPress)), release.AddListener(std::move(onRelease))};
    }
    void Unsubscribe(std::pair<int, int> ids) override {
        press.RemoveListener(ids.first);
        release.RemoveListener(ids.second);
    }
    // Public, so a test presses and releases by invoking these with a cell number.
    engine::Event<int> press;
    engine::Event<int> release;
};

#include "battle/IArmoryProvider.h"
#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/Handle.h"

// An ability or weapon with a settable progress.
class FakeArmory final : public engine::HandleTarget, public IArmoryProvider {
public:
    FakeArmory(int cell, int order, bool indicator = false) : cell_(cell), order_(order), indicator_(indicator) {}
    std::string GetIconName() const override { return "icon" + std::to_string(cell_); }
    std::int32_t GetCellId() const override { return cell_; }
    bool IsIndicatorActive() const override { return indicator_; }
    bool PassObstacles() const override { return false; }
    std::int32_t GetOrderNumber() const override { return order_; }
    float GetArmoryActivityProgress() const override { return progress; }
    ArmoryFireType GetFireType() const override { return ArmoryFireType{}; }
    // Writes the same field that the getter reads, so a test may set the progress through the
    // interface or directly.
    void SetArmoryActivityProgress(float value) override { progress = value; }
    void SwitchArmoryBusyState() override {}
    float progress = 1.0F;

private:
    int cell_;
    int order_;
    bool indicator_;
};

// A local player that only offers its armory.
class FakePlayer final : public engine::HandleTarget, public IPlayerEnvironmentProvider {
public:
    // The three events are one object: a listener added to one of them also hears whatever is
    // raised through the others.
    KestuEvent<>& PlayerShoot() override { return event_; }
    KestuEvent<>& PlayerMove() override { return event_; }
    KestuEvent<>& PlayerReceivedDamage() override { return event_; }
    const ObjectId& Id() const override { return id_; }
    bool IsInvisible() const override { return false; }
    void SetInvisible(bool) override {}
    bool IsMe() const override { return true; }
    ::BugControlType BugControlType() const override { return ::BugControlType::LocalPlayer; }
    float CurrentHealth() const override { return 1.0F; }
    float MovementSpeed() const override { return 1.0F; }
    void UnbindControls() override {}
    void BindControls() override {}
    // Damage is refused and health stays at 1, so this player cannot die during a test.
    bool ApplyDamage(ShotRecord*, float, bool) override { return false; }
    void AddModifier(const StatsModifier&) override {}
    void RemoveModifier(StatsModifierType) override {}
    void SetForce(const std::string&, engine::Vector2) override {}
    void SetPlayerOpacity(std::span<const std::pair<BodyPartType, float>>) override {}
    void SetPlayerColor(std::span<const std::pair<BodyPartType, engine::Color>>) override {}
    engine::Vector2 Position() const override { return {}; }
    engine::Quaternion Rotation() const override { return {}; }
    std::string PlayerName() const override { return "Me"; }
    ::BodyType BodyType() const override { return ::BodyType{}; }
    IPlayerEvolutionProvider* EvolutionProvider() override { return nullptr; }
    IArmoryProvider* AvailableArmory() override { return weapon; }
    // Returns a copy of the list, so a later change to the field does not reach a list already
    // handed out.
    std::vector<IArmoryProvider*> AvailableAbilities() override { return abilities; }

    // Not owned: the pieces must outlive their use through this player. Null, the initial value,
    // means that no weapon is offered.
    IArmoryProvider* weapon = nullptr;
    std::vector<IArmoryProvider*> abilities;

private:
    KestuEvent<> event_;
    ObjectId id_;
};
