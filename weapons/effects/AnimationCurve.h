#pragma once

#include <vector>

// A curve of keyframes (time, value) in ascending time; each segment is linear or eased
// (smoothstep). Before the first key it holds the first value, after the last the last.
class AnimationCurve {
public:
    struct Key {
        float time = 0.0F;
        float value = 0.0F;
        // The segment from this key to the next eases in and out.
        bool eased = false;
    };

    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Key> keys) : keys_(keys) {}

    void AddKey(Key key) { keys_.push_back(key); }
    const std::vector<Key>& Keys() const { return keys_; }
    // 1 for a curve without keys.
    float Evaluate(float time) const;

private:
    std::vector<Key> keys_;
};
