#pragma once

#include "core/ControlsSettings.h"
#include "engine/Math.h"

#include <functional>
#include <utility>

// Base of the control schemes: forwards the scheme's input to the six outputs that steer the
// local player. Each output carries the armory cell of its source (0 the weapon, 1 and up the
// abilities); an empty output swallows the input.
class BattleControls {
public:
    using AxisOutput = std::function<void(int cellId, engine::Vector2 axis, float value)>;
    using ActionOutput = std::function<void(int cellId)>;

    virtual ~BattleControls() = default;

    // The scheme's settings record, read from the user record on each call (a Cancel or a
    // reload replaces the record's objects); none for a scheme without settings.
    virtual const ControlsSettings* Settings() const { return nullptr; }

    virtual void RegisterOutputs(AxisOutput moveAxis, AxisOutput fireAxis, ActionOutput moveActivated,
                                 ActionOutput moveDeactivated, ActionOutput fireActivated,
                                 ActionOutput fireDeactivated) {
        moveAxisChanged_ = std::move(moveAxis);
        fireAxisChanged_ = std::move(fireAxis);
        moveActionActivated_ = std::move(moveActivated);
        moveActionDeactivated_ = std::move(moveDeactivated);
        fireActionActivated_ = std::move(fireActivated);
        fireActionDeactivated_ = std::move(fireDeactivated);
    }
    virtual void UnregisterOutputs() { RegisterOutputs({}, {}, {}, {}, {}, {}); }
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void Update() {}

    // The input side. An output may unregister the outputs while it runs (a death unbinds the
    // controls), so each is called through a copy; the player's small callbacks copy without
    // allocating.
    void OnMoveAxisChanged(int cellId, engine::Vector2 axis, float value) {
        if (inputBlocked_) {
            // A stick or key held while the dialog opened must not keep the bug walking.
            Call(moveActionDeactivated_, cellId);
            return;
        }
        Call(moveAxisChanged_, cellId, axis, value);
    }
    void OnFireAxisChanged(int cellId, engine::Vector2 axis, float value) {
        if (!inputBlocked_) {
            Call(fireAxisChanged_, cellId, axis, value);
        }
    }
    void OnMoveActionActivated(int cellId) {
        if (!inputBlocked_) {
            Call(moveActionActivated_, cellId);
        }
    }
    void OnMoveActionDeactivate(int cellId) { Call(moveActionDeactivated_, cellId); }
    void OnFireActionActivated(int cellId) {
        if (!inputBlocked_) {
            Call(fireActionActivated_, cellId);
        }
    }
    void OnFireActionDeactivate(int cellId) {
        if (!inputBlocked_) {
            Call(fireActionDeactivated_, cellId);
        }
    }

    bool HasOutputs() const { return static_cast<bool>(moveAxisChanged_); }

    // While a dialog is open over the battle every scheme's input is dropped (a move becomes a
    // stop), so nothing behind the dialog moves or fires.
    static void SetInputBlocked(bool blocked) { inputBlocked_ = blocked; }
    static bool InputBlocked() { return inputBlocked_; }

private:
    template <class F, class... Args>
    static void Call(const F& output, Args... args) {
        if (output) {
            F copy = output;
            copy(args...);
        }
    }

    AxisOutput moveAxisChanged_;
    AxisOutput fireAxisChanged_;
    ActionOutput moveActionActivated_;
    ActionOutput moveActionDeactivated_;
    ActionOutput fireActionActivated_;
    ActionOutput fireActionDeactivated_;
    static inline bool inputBlocked_ = false;
};
