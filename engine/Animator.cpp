/*
 * Keeps one current state and the time spent in it. Advance adds time, then tries the transitions
 * in the order they were added; the first that holds enters its target, otherwise the current
 * state is posed again. Parameters live in maps keyed by name hash, so setters may run before any
 * transition mentions them. States must be added before the transitions that name them.
 */
#include "engine/Animator.h"

#include "engine/Time.h"

#include <cmath>
#include <stdexcept>

namespace engine {

std::uint32_t Animator::StringToHash(const std::string& name) {
    // FNV-1a: stable across runs, so hashes computed once stay valid.
    std::uint32_t hash = 2166136261U;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619U;
    }
    return hash;
}

void Animator::AddState(const std::string& name, float lengthSeconds, bool loop, Clip clip) {
    // Find and Enter stop at the first match, so a second state of the same name could never be
    // reached.
    if (Find(name) != nullptr) {
        throw std::invalid_argument("Animator: state '" + name + "' added twice");
    }
    states_.push_back({name, lengthSeconds, loop, std::move(clip)});
}

void Animator::AddTransition(const std::string& from, const std::string& to, Condition condition, bool exitAtEnd) {
    if ((!from.empty() && Find(from) == nullptr) || Find(to) == nullptr) {
        throw std::invalid_argument("Animator: transition between unknown states '" + from + "' and '" + to + "'");
    }
    transitions_.push_back({from, to, std::move(condition), exitAtEnd});
}

void Animator::SetTrigger(std::uint32_t hash) { triggers_[hash] = true; }

void Animator::ResetTrigger(const std::string& name) { triggers_[StringToHash(name)] = false; }

bool Animator::GetTrigger(const std::string& name) const {
    // A lookup without insertion: a trigger that was never set reads as false.
    auto it = triggers_.find(StringToHash(name));
    return it != triggers_.end() && it->second;
}

void Animator::SetBool(std::uint32_t hash, bool value) { bools_[hash] = value; }

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(StringToHash(name));
    return it != bools_.end() && it->second;
}

void Animator::SetInteger(std::uint32_t hash, int value) { ints_[hash] = value; }

int Animator::GetInteger(std::uint32_t hash) const {
    auto it = ints_.find(hash);
    return it != ints_.end() ? it->second : 0;
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return states_.empty() ? none : states_[current_].name;
}

float Animator::NormalizedTime() const {
    if (states_.empty()) {
        return 0.0F;
    }
    const State& state = states_[current_];
    return state.length > 0.0F ? time_ / state.length : 1.0F;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    if (states_.empty()) {
        return;
    }
    Enter(state.empty() ? states_[current_].name : state, normalizedTime);
}

void Animator::Update() { Advance(Time::DeltaTime() * Speed); }

void Animator::Advance(float seconds) {
    if (states_.empty()) {
        return;
    }
    // Zero, negative or non-finite time leaves the clock alone, yet transitions are still tested
    // and the pose applied.
    if (std::isfinite(seconds) && seconds > 0.0F) {
        const State& state = states_[current_];
        time_ += seconds;
        // A one-shot state holds its last pose.
        if (!state.loop && state.length > 0.0F && time_ > state.length) {
            time_ = state.length;
        }
    }
    for (const Transition& transition : transitions_) {
        if (Holds(transition)) {
            // Enter poses the new state itself, so the closing Pose is skipped. Time beyond the
            // old state's end is dropped, and a chain of transitions takes one Advance per link.
            Enter(transition.to, 0.0F);
            return;
        }
    }
    Pose();
}

const Animator::State* Animator::Find(const std::string& name) const {
    for (const State& state : states_) {
        if (state.name == name) {
            return &state;
        }
    }
    return nullptr;
}

bool Animator::Holds(const Transition& transition) {
    const std::string& here = states_[current_].name;
    // An empty from matches any state except the target itself; otherwise a lasting condition
    // would restart that state on every Advance.
    if (transition.from.empty() ? transition.to == here : transition.from != here) {
        return false;
    }
    // Tested before the condition, so a trigger set early is not consumed here and stays pending
    // until the state has played through.
    if (transition.exitAtEnd && NormalizedTime() < 1.0F) {
        return false;
    }
    const Condition& c = transition.condition;
    std::uint32_t hash = StringToHash(c.parameter);
    switch (c.kind) {
    case ConditionKind::Always:
        return true;
    case ConditionKind::Trigger: {
        auto it = triggers_.find(hash);
        if (it == triggers_.end() || !it->second) {
            return false;
        }
        // Consumed on reading: a later transition waiting for the same trigger does not see it.
        it->second = false;
        return true;
    }
    case ConditionKind::BoolIs: {
        auto it = bools_.find(hash);
        // A bool that was never set counts as false, so a condition with value 0 holds for it.
        return (it != bools_.end() && it->second) == (c.value != 0);
    }
    case ConditionKind::IntEquals:
        return GetInteger(hash) == c.value;
    }
    return false;
}

void Animator::Enter(const std::string& name, float normalizedTime) {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) {
            current_ = i;
            float n = std::isfinite(normalizedTime) && normalizedTime > 0.0F ? normalizedTime : 0.0F;
            // A state without length gets time 0 but still reads as normalised 1, so its exitAtEnd
            // transitions are open on the next Advance.
            time_ = n * states_[i].length;
            Pose();
            return;
        }
    }
    throw std::invalid_argument("Animator: no state '" + name + "'");
}

void Animator::Pose() const {
    const State& state = states_[current_];
    if (!state.clip) {
        return;
    }
    float n = NormalizedTime();
    // A looping state at 2.25 poses at 0.25, while exactly 1 is passed on as 1.
    if (state.loop && n > 1.0F) {
        n -= std::floor(n);
    }
    state.clip(n);
}

} // namespace engine
