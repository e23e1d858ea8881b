/*
 * Implements the easing curves and looks them up by number. Each curve maps progress from 0 to 1
 * onto the span from start to end; most first turn end into the change, shape the progress, then
 * scale and add start. The in-out curves join two half-size pieces at the midpoint.
 * GetEaseFunction picks a curve from a table whose order follows the Ease numbers.
 */
#include "core/tools/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// With this value EaseInBack dips about a tenth of the change below start, near progress 0.42.
constexpr float BackOvershoot = 1.70158F;
constexpr float BackInOutFactor = 1.525F;
constexpr float ElasticPeriod = 0.3F;
constexpr float BounceFactor = 7.5625F;
constexpr float BounceDivisor = 2.75F;

float Linear(float start, float end, float value) { return start + (end - start) * value; }

float Spring(float start, float end, float value) {
    // Above 1 the power below would get a negative base with a fractional exponent, which gives
    // NaN.
    value = std::clamp(value, 0.0F, 1.0F);
    // The sine term vanishes at both ends, so the curve starts at 0 and finishes at 1, but it
    // overshoots between: progress 0.5 already gives about 1.05.
    value = (std::sin(value * Pi * (0.2F + 2.5F * value * value * value)) * std::pow(1.0F - value, 2.2F) + value) *
            (1.0F + 1.2F * (1.0F - value));
    return start + (end - start) * value;
}

float EaseInQuad(float start, float end, float value) {
    end -= start;
    return end * value * value + start;
}

float EaseOutQuad(float start, float end, float value) {
    end -= start;
    // The parabola peaks at progress 1, so the motion slows into end: 0.5 gives -0.5 * -1.5 = 0.75
    // of the change.
    return -end * value * (value - 2.0F) + start;
}

float EaseInOutQuad(float start, float end, float value) {
    value *= 2.0F;
    end -= start;
    // Progress now runs 0..2. Below 1 the ease-in shape is drawn at half height: 0.25 becomes 0.5
    // and gives 0.125 of the change.
    if (value < 1.0F) {
        return end * 0.5F * value * value + start;
    }
    value -= 1.0F;
    // At the midpoint value is 0, giving 0.5 of the change, exactly where the first half ends.
    return -end * 0.5F * (value * (value - 2.0F) - 1.0F) + start;
}

float EaseInCubic(float start, float end, float value) {
    end -= start;
    return end * value * value * value + start;
}

float EaseOutCubic(float start, float end, float value) {
    // Shifting progress to -1..0 runs the cubic backwards into its flat point; the + 1 lifts it
    // back to 0..1.
    value -= 1.0F;
    end -= start;
    return end * (value * value * value + 1.0F) + start;
}

float EaseInOutCubic(float start, float end, float value) {
    value *= 2.0F;
    end -= start;
    if (value < 1.0F) {
        return end * 0.5F * value * value * value + start;
    }
    // The second half spans 1..2, so subtracting 2 gives -1..0, as in the ease-out form.
    value -= 2.0F;
    return end * 0.5F * (value * value * value + 2.0F) + start;
}

float EaseInQuart(float start, float end, float value) {
    end -= start;
    return end * value * value * value * value + start;
}

float EaseOutQuart(float start, float end, float value) {
    value -= 1.0F;
    end -= start;
    // An even power stays positive after the shift, so the sign is flipped here, unlike in the
    // cubic and quintic curves.
    return -end * (value * value * value * value - 1.0F) + start;
}

float EaseInOutQuart(float start, float end, float value) {
    value *= 2.0F;
    end -= start;
    if (value < 1.0F) {
        return end * 0.5F * value * value * value * value + start;
    }
    value -= 2.0F;
    // At the midpoint value is -1, so this gives -0.5 * (1 - 2) = 0.5 of the change and meets the
    // first half.
    return -end * 0.5F * (value * value * value * value - 2.0F) + start;
}

float EaseInQuint(float start, float end, float value) {
    end -= start;
    return end * value * value * value * value * value + start;
}

float EaseOutQuint(float start, float end, float value) {
    value -= 1.0F;
    end -= start;
    // The odd power keeps the sign of the shifted progress: -1 gives 0 and 0 gives the full
    // change.
    return end * (value * value * value * value * value + 1.0F) + start;
}

float EaseInOutQuint(float start, float end, float value) {
    value *= 2.0F;
    end -= start;
    if (value < 1.0F) {
        return end * 0.5F * value * value * value * value * value + start;
    }
    value -= 2.0F;
    return end * 0.5F * (value * value * value * value * value + 2.0F) + start;
}

float EaseInSine(float start, float end, float value) {
    end -= start;
    // A quarter of a cosine wave, falling from 1 to 0, is subtracted from the full change, so the
    // motion starts flat.
    return -end * std::cos(value * (Pi * 0.5F)) + end + start;
}

float EaseOutSine(float start, float end, float value) {
    end -= start;
    return end * std::sin(value * (Pi * 0.5F)) + start;
}

float EaseInOutSine(float start, float end, float value) {
    end -= start;
    // Half a cosine wave goes from 1 to -1, so the factor goes from 0 through 0.5 to 1 without a
    // branch.
    return -end * 0.5F * (std::cos(Pi * value) - 1.0F) + start;
}

// The exponential curves pin their ends, since 2^-10 is not quite 0.
float EaseInExpo(float start, float end, float value) {
    if (value <= 0.0F) {
        return start;
    }
    end -= start;
    // Only the start needs pinning in this curve: at progress 1 the power is exactly 1.
    return end * std::pow(2.0F, 10.0F * (value - 1.0F)) + start;
}

float EaseOutExpo(float start, float end, float value) {
    if (value >= 1.0F) {
        return end;
    }
    end -= start;
    return end * (-std::pow(2.0F, -10.0F * value) + 1.0F) + start;
}

float EaseInOutExpo(float start, float end, float value) {
    if (value <= 0.0F) {
        return start;
    }
    if (value >= 1.0F) {
        return end;
    }
    value *= 2.0F;
    end -= start;
    if (value < 1.0F) {
        return end * 0.5F * std::pow(2.0F, 10.0F * (value - 1.0F)) + start;
    }
    // The second half measures from the midpoint, where the power is 1 and the result is half the
    // change.
    value -= 1.0F;
    return end * 0.5F * (-std::pow(2.0F, -10.0F * value) + 2.0F) + start;
}

float EaseInCirc(float start, float end, float value) {
    end -= start;
    // Progress must stay within 0..1: above 1 the root's argument turns negative and the result is
    // NaN.
    return -end * (std::sqrt(1.0F - value * value) - 1.0F) + start;
}

float EaseOutCirc(float start, float end, float value) {
    value -= 1.0F;
    end -= start;
    return end * std::sqrt(1.0F - value * value) + start;
}

float EaseInOutCirc(float start, float end, float value) {
    value *= 2.0F;
    end -= start;
    if (value < 1.0F) {
        return -end * 0.5F * (std::sqrt(1.0F - value * value) - 1.0F) + start;
    }
    // Mirrors the first half: value runs from -1 to 0, so the root grows from 0 to 1.
    value -= 2.0F;
    return end * 0.5F * (std::sqrt(1.0F - value * value) + 1.0F) + start;
}

// Four parabolas of equal steepness touch end at 1, 2 and 2.5 divided by BounceDivisor, and at
// progress 1. This works because BounceFactor is BounceDivisor squared, so changing one requires
// changing the other.
float EaseOutBounce(float start, float end, float value) {
    end -= start;
    if (value < 1.0F / BounceDivisor) {
        return end * (BounceFactor * value * value) + start;
    }
    if (value < 2.0F / BounceDivisor) {
        // Centres the parabola on its lowest point. At either edge the square adds 0.25 to 0.75,
        // which reaches end again.
        value -= 1.5F / BounceDivisor;
        return end * (BounceFactor * value * value + 0.75F) + start;
    }
    if (value < 2.5F / BounceDivisor) {
        value -= 2.25F / BounceDivisor;
        return end * (BounceFactor * value * value + 0.9375F) + start;
    }
    value -= 2.625F / BounceDivisor;
    return end * (BounceFactor * value * value + 0.984375F) + start;
}

float EaseInBounce(float start, float end, float value) {
    end -= start;
    // Plays the ease-out bounce backwards. It is called with start 0 and the change as end, so the
    // offset is added only once.
    return end - EaseOutBounce(0.0F, end, 1.0F - value) + start;
}

float EaseInOutBounce(float start, float end, float value) {
    end -= start;
    if (value < 0.5F) {
        return EaseInBounce(0.0F, end, value * 2.0F) * 0.5F + start;
    }
    // The second half bounces over the upper half of the change, hence the added half.
    return EaseOutBounce(0.0F, end, value * 2.0F - 1.0F) * 0.5F + end * 0.5F + start;
}

float EaseInBack(float start, float end, float value) {
    end -= start;
    const float s = BackOvershoot;
    // While (s + 1) * value is below s the factor is negative, which pulls the result behind start
    // before it moves forward.
    return end * value * value * ((s + 1.0F) * value - s) + start;
}

float EaseOutBack(float start, float end, float value) {
    end -= start;
    const float s = BackOvershoot;
    value -= 1.0F;
    // The same pull-back mirrored: the result passes end and then settles on it.
    return end * (value * value * ((s + 1.0F) * value + s) + 1.0F) + start;
}

float EaseInOutBack(float start, float end, float value) {
    end -= start;
    // Each half covers only half the change, so a larger overshoot keeps the pull-back visible.
    const float s = BackOvershoot * BackInOutFactor;
    value *= 2.0F;
    if (value < 1.0F) {
        return end * 0.5F * (value * value * ((s + 1.0F) * value - s)) + start;
    }
    value -= 2.0F;
    return end * 0.5F * (value * value * ((s + 1.0F) * value + s) + 2.0F) + start;
}

// Elastic curves with the amplitude equal to the change, hence the quarter-period phase.
float EaseInElastic(float start, float end, float value) {
    if (value <= 0.0F) {
        return start;
    }
    if (value >= 1.0F) {
        return end;
    }
    end -= start;
    const float p = ElasticPeriod;
    const float s = p / 4.0F;
    value -= 1.0F;
    // At progress 1 the shifted value is 0 and the phase gives sin(-pi/2) = -1, so the wave lands
    // exactly on end.
    return -(end * std::pow(2.0F, 10.0F * value) * std::sin((value - s) * (2.0F * Pi) / p)) + start;
}

float EaseOutElastic(float start, float end, float value) {
    if (value <= 0.0F) {
        return start;
    }
    if (value >= 1.0F) {
        return end;
    }
    end -= start;
    const float p = ElasticPeriod;
    const float s = p / 4.0F;
    // At progress 0 the sine is -1 and cancels the added change, so the curve begins at start; the
    // decaying power then damps the swing around end.
    return end * std::pow(2.0F, -10.0F * value) * std::sin((value - s) * (2.0F * Pi) / p) + end + start;
}

float EaseInOutElastic(float start, float end, float value) {
    if (value <= 0.0F) {
        return start;
    }
    if (value >= 1.0F) {
        return end;
    }
    end -= start;
    const float p = ElasticPeriod * 1.5F;
    const float s = p / 4.0F;
    // Maps progress to -1..1, so the swing grows up to the midpoint and fades after it; at 0 both
    // forms give half the change.
    value = value * 2.0F - 1.0F;
    if (value < 0.0F) {
        return -0.5F * (end * std::pow(2.0F, 10.0F * value) * std::sin((value - s) * (2.0F * Pi) / p)) + start;
    }
    return end * std::pow(2.0F, -10.0F * value) * std::sin((value - s) * (2.0F * Pi) / p) * 0.5F + end + start;
}

// Indexed by the Ease number, so the order must match the enum. Too few entries would still
// compile and leave null pointers at the end.
constexpr std::array<EaseFunction, EaseCount> Functions = {
    EaseInQuad,    EaseOutQuad,    EaseInOutQuad,  EaseInCubic,      EaseOutCubic,    EaseInOutCubic, EaseInQuart,
    EaseOutQuart,  EaseInOutQuart, EaseInQuint,    EaseOutQuint,     EaseInOutQuint,  EaseInSine,     EaseOutSine,
    EaseInOutSine, EaseInExpo,     EaseOutExpo,    EaseInOutExpo,    EaseInCirc,      EaseOutCirc,    EaseInOutCirc,
    Linear,        Spring,         EaseInBounce,   EaseOutBounce,    EaseInOutBounce, EaseInBack,     EaseOutBack,
    EaseInOutBack, EaseInElastic,  EaseOutElastic, EaseInOutElastic,
};

} // namespace

EaseFunction GetEaseFunction(Ease ease) {
    const int index = static_cast<int>(ease);
    // An Ease read from stored data can hold any integer, so the range is checked before indexing.
    if (index < 0 || index >= EaseCount) {
        return Linear;
    }
    return Functions[static_cast<std::size_t>(index)];
}
