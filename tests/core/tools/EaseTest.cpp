/*
 * Checks ApplyEase, which maps a progress value from 0 to 1 onto a start-to-end range along a
 * chosen curve. All curves are tested at both ends, many at inner points worked out from their
 * formulas, and the in-out ones at their middle. The last tests cover curves that leave the range
 * and enum numbers that name no curve.
 */
#include "core/tools/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(EaseTest, EveryCurveStartsAtStartAndEndsAtEnd) {
    // Goes by number, so the enum values must run from 0 to EaseCount - 1 without gaps; a curve
    // added inside that range is then covered here by itself.
    for (int i = 0; i < EaseCount; ++i) {
        const Ease ease = static_cast<Ease>(i);
        EXPECT_NEAR(ApplyEase(ease, 2.0F, 6.0F, 0.0F), 2.0F, 1e-4F) << i;
        EXPECT_NEAR(ApplyEase(ease, 2.0F, 6.0F, 1.0F), 6.0F, 1e-4F) << i;
        // A falling range catches a curve that works only when end is larger than start.
        EXPECT_NEAR(ApplyEase(ease, 5.0F, -1.0F, 0.0F), 5.0F, 1e-4F) << i;
        EXPECT_NEAR(ApplyEase(ease, 5.0F, -1.0F, 1.0F), -1.0F, 1e-4F) << i;
    }
}

TEST(EaseTest, CurvesHaveTheirKnownShapes) {
    struct Case {
        Ease ease;
        float value;
        float expected;
    };
    const float sqrtHalf = std::sqrt(0.5F);
    // With a range of 0 to 1 the result is the bare curve. EaseInOutQuart at 0.75 is 1 - 8 *
    // 0.25^4 = 0.96875, and EaseInBounce at 0.5 is 1 minus EaseOutBounce there: 1 - 0.765625 =
    // 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.25F, 0.25F},
        {Ease::EaseInQuad, 0.5F, 0.25F},
        {Ease::EaseOutQuad, 0.5F, 0.75F},
        {Ease::EaseInOutQuad, 0.25F, 0.125F},
        {Ease::EaseInCubic, 0.5F, 0.125F},
        {Ease::EaseOutCubic, 0.5F, 0.875F},
        {Ease::EaseInOutCubic, 0.25F, 0.0625F},
        {Ease::EaseInQuart, 0.5F, 0.0625F},
        {Ease::EaseOutQuart, 0.5F, 0.9375F},
        {Ease::EaseInOutQuart, 0.75F, 0.96875F},
        {Ease::EaseInQuint, 0.5F, 0.03125F},
        {Ease::EaseOutQuint, 0.5F, 0.96875F},
        {Ease::EaseInOutQuint, 0.25F, 0.015625F},
        {Ease::EaseInSine, 0.5F, 1.0F - sqrtHalf},
        {Ease::EaseOutSine, 0.5F, sqrtHalf},
        {Ease::EaseInOutSine, 0.25F, 0.5F - 0.5F * sqrtHalf},
        {Ease::EaseInExpo, 0.5F, 0.03125F},
        {Ease::EaseOutExpo, 0.5F, 0.96875F},
        {Ease::EaseInOutExpo, 0.25F, 0.015625F},
        {Ease::EaseInCirc, 0.5F, 1.0F - std::sqrt(0.75F)},
        {Ease::EaseOutCirc, 0.5F, std::sqrt(0.75F)},
        {Ease::EaseInOutCirc, 0.25F, 0.5F - 0.5F * std::sqrt(0.75F)},
        {Ease::EaseOutBounce, 0.5F, 0.765625F},
        {Ease::EaseInBounce, 0.5F, 0.234375F},
        {Ease::EaseOutBounce, 0.2F, 7.5625F * 0.04F},
        {Ease::EaseInBack, 0.5F, 0.25F * (2.70158F * 0.5F - 1.70158F)},
        {Ease::EaseOutBack, 0.5F, 1.0F + 0.25F * (2.70158F * -0.5F + 1.70158F)},
        {Ease::EaseInElastic, 0.9F,
         -std::pow(2.0F, -1.0F) * std::sin((-0.1F - 0.075F) * 2.0F * std::numbers::pi_v<float> / 0.3F)},
        {Ease::EaseOutElastic, 0.1F,
         std::pow(2.0F, -1.0F) * std::sin((0.1F - 0.075F) * 2.0F * std::numbers::pi_v<float> / 0.3F) + 1.0F},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ApplyEase(c.ease, 0.0F, 1.0F, c.value), c.expected, 1e-5F) << static_cast<int>(c.ease);
    }
}

TEST(EaseTest, InOutCurvesPassTheMiddle) {
    const Ease inOut[] = {Ease::EaseInOutQuad, Ease::EaseInOutCubic,  Ease::EaseInOutQuart, Ease::EaseInOutQuint,
                          Ease::EaseInOutSine, Ease::EaseInOutExpo,   Ease::EaseInOutCirc,  Ease::EaseInOutBounce,
                          Ease::EaseInOutBack, Ease::EaseInOutElastic};
    for (const Ease ease : inOut) {
        // The two halves of these curves meet here, so a wrong scale or offset in either half
        // shows as a value away from 15.
        EXPECT_NEAR(ApplyEase(ease, 10.0F, 20.0F, 0.5F), 15.0F, 1e-4F) << static_cast<int>(ease);
    }
}

TEST(EaseTest, OvershootingCurvesLeaveTheRange) {
    // EaseInBack at 0.2 is 0.04 * (2.70158 * 0.2 - 1.70158), about -0.046, so callers must not
    // assume a result between start and end.
    EXPECT_LT(ApplyEase(Ease::EaseInBack, 0.0F, 1.0F, 0.2F), 0.0F);
    EXPECT_GT(ApplyEase(Ease::EaseOutBack, 0.0F, 1.0F, 0.8F), 1.0F);
    EXPECT_GT(ApplyEase(Ease::Spring, 0.0F, 1.0F, 0.5F), 1.0F);
}

TEST(EaseTest, UnknownNumberReadsAsLinear) {
    // Numbers above and below the enum both fall back to a straight line: a quarter of 4 is 1,
    // half of 4 is 2.
    EXPECT_FLOAT_EQ(ApplyEase(static_cast<Ease>(99), 0.0F, 4.0F, 0.25F), 1.0F);
    EXPECT_FLOAT_EQ(ApplyEase(static_cast<Ease>(-1), 0.0F, 4.0F, 0.5F), 2.0F);
}

} // namespace
