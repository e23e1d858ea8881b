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
    std::vector<std::string> lines;

    static std::string Axis(const char* name, int cell, engine::Vector2 axis, float value) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %d (%.2f, %.2f) %.2f", name, cell, static_cast<double>(axis.x),
                      static_cast<double>(axis.y), static_cast<double>(value));
        return text;
    }

    void Register(BattleControls& controls) {
        controls.RegisterOutputs(
            [this](int c, engine::Vector2 a, float v) { lines.push_back(Axis("move", c, a, v)); },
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

    void Play(int cell) {
        activate_.Invoke(cell);
        axis_.Invoke(cell, {0.5F, 0.0F}, 0.5F);
        deactivate_.Invoke(cell);
    }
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
    std::pair<int, int> Subscribe(Action onPress, Action onRelease) override {
        return {press.AddListener(std::move(onPress)), release.AddListener(std::move(onRelease))};
    }
    void Unsubscribe(std::pair<int, int> ids) override {
        press.RemoveListener(ids.first);
        release.RemoveListener(ids.second);
    }
    engine::Event<int> press;
    engine::Event<int> release;
};
