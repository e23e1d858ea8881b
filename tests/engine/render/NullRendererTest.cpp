/*
 * Checks the renderer that stands in when no other is set: it has to be what Active() returns by
 * default, and it still has to give plausible text sizes, with wrapping respected.
 */
#include "engine/render/NullRenderer.h"

#include <gtest/gtest.h>

namespace {

TEST(NullRendererTest, IsTheActiveRendererUntilAnotherIsSet) {
    engine::Renderer& fallback = engine::Renderer::Active();
    EXPECT_NE(dynamic_cast<engine::NullRenderer*>(&fallback), nullptr);
    engine::NullRenderer mine(640, 360);
    engine::Renderer::SetActive(&mine);
    EXPECT_EQ(&engine::Renderer::Active(), &mine);
    EXPECT_EQ(engine::Renderer::Active().Width(), 640);
    // Null brings the default back. It also has to happen before `mine` leaves scope, or Active()
    // would go on referring to a destroyed renderer.
    engine::Renderer::SetActive(nullptr);
    EXPECT_EQ(&engine::Renderer::Active(), &fallback);
}

TEST(NullRendererTest, MeasuresTextLikeTheDrawingBackends) {
    engine::NullRenderer renderer;
    engine::TextStyle style;
    style.fontSize = 24;
    EXPECT_GT(renderer.MeasureText("Score", style, 0).width, 0);
    style.wrap = true;
    engine::TextSize wrapped = renderer.MeasureText("one two three", style, 60);
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GT(wrapped.height, renderer.MeasureText("one", style, 0).height);
}

} // namespace
