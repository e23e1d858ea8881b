#pragma once

// The easing curves; the numbers are stored in templates and must not change.
enum class Ease : int {
    EaseInQuad = 0,
    EaseOutQuad = 1,
    EaseInOutQuad = 2,
    EaseInCubic = 3,
    EaseOutCubic = 4,
    EaseInOutCubic = 5,
    EaseInQuart = 6,
    EaseOutQuart = 7,
    EaseInOutQuart = 8,
    EaseInQuint = 9,
    EaseOutQuint = 10,
    EaseInOutQuint = 11,
    EaseInSine = 12,
    EaseOutSine = 13,
    EaseInOutSine = 14,
    EaseInExpo = 15,
    EaseOutExpo = 16,
    EaseInOutExpo = 17,
    EaseInCirc = 18,
    EaseOutCirc = 19,
    EaseInOutCirc = 20,
    Linear = 21,
    Spring = 22,
    EaseInBounce = 23,
    EaseOutBounce = 24,
    EaseInOutBounce = 25,
    EaseInBack = 26,
    EaseOutBack = 27,
    EaseInOutBack = 28,
    EaseInElastic = 29,
    EaseOutElastic = 30,
    EaseInOutElastic = 31,
};

// Number of curves; every value from 0 below it is a curve.
inline constexpr int EaseCount = 32;

// Signature of one curve: the eased value between start and end at progress value (0..1).
using EaseFunction = float (*)(float start, float end, float value);

// The curve of the given kind; a number outside the list reads as Linear.
EaseFunction GetEaseFunction(Ease ease);

// The eased value between start and end at progress value.
inline float ApplyEase(Ease ease, float start, float end, float value) {
    return GetEaseFunction(ease)(start, end, value);
}
