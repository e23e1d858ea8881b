#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

enum class AnimatorConditionKind { Always, Trigger, BoolIs, IntEquals };

// What a transition waits for: always, a trigger, a bool of `value` (0 or 1), an int equal to `value`.
struct AnimatorCondition {
    AnimatorConditionKind kind = AnimatorConditionKind::Always;
    std::string parameter;
    int value = 0;
};

// A state machine of timed states driven by named parameters, as the game's animations are: a
// trigger (consumed by the transition that reads it), bools and ints. Each state has a length in
// seconds and an optional clip that poses the object from the state's normalised time; transitions
// leave a state when their condition holds, and may wait for the state to have played through.
class Animator : public Component {
public:
    using Clip = std::function<void(float normalizedTime)>;

    using ConditionKind = AnimatorConditionKind;
    using Condition = AnimatorCondition;

    // The hash a parameter is known by; the same name always gives the same hash.
    static std::uint32_t StringToHash(const std::string& name);

    // The first state added is the one the animator starts in.
    void AddState(const std::string& name, float lengthSeconds, bool loop = false, Clip clip = nullptr);
    // From "" means from any state (never into the state it is already in). With exitAtEnd the
    // transition is only taken once the state has played through (normalised time at least 1).
    void AddTransition(const std::string& from, const std::string& to, Condition condition = {},
                       bool exitAtEnd = false);

    void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(std::uint32_t hash);
    void ResetTrigger(const std::string& name);
    bool GetTrigger(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(std::uint32_t hash, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(std::uint32_t hash, int value);
    int GetInteger(const std::string& name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(std::uint32_t hash) const;

    const std::string& CurrentState() const;
    // Time in the current state over its length: 0 on entry, 1 once played through; a looping state
    // keeps counting past 1 (its clip sees the fraction). A state of no length reads 1.
    float NormalizedTime() const;
    // Enters a state at a normalised time (the current one when the name is empty); poses at once.
    void Play(const std::string& state = {}, float normalizedTime = 0.0F);
    // Plays the current state again from its start.
    void Restart() { Play({}, 0.0F); }
    // Moves time on and takes at most one transition; the frame's Update calls it with the frame time.
    void Advance(float seconds);

    float Speed = 1.0F;

protected:
    void Update() override;

private:
    struct State {
        std::string name;
        float length = 0.0F;
        bool loop = false;
        Clip clip;
    };
    struct Transition {
        std::string from;
        std::string to;
        Condition condition;
        bool exitAtEnd = false;
    };

    const State* Find(const std::string& name) const;
    bool Holds(const Transition& transition);
    void Enter(const std::string& name, float normalizedTime);
    void Pose() const;

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::map<std::uint32_t, bool> triggers_;
    std::map<std::uint32_t, bool> bools_;
    std::map<std::uint32_t, int> ints_;
    std::size_t current_ = 0;
    float time_ = 0.0F;
};

} // namespace engine
