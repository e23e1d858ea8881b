/*
 * Checks a slider's value from code and from the pointer: clamping, rounding, change events and
 * the placing of the fill and the handle. The fixture records the changed values in order, so a
 * repeated or missing event shows up as well as a wrong value. The slider shows its value by
 * moving the horizontal anchors of the two child rects.
 */
#include "UiFixture.h"

#include "engine/ui/Slider.h"

using engine::Slider;

namespace {

// A track 1000 wide from canvas x 400 to 1400, at canvas y 500, with a fill and a handle.
class SliderTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        object = Element("Distance", {900, 500}, {1000, 40});
        slider = object->AddComponent<Slider>();
        engine::SceneObject* fill = Scene().CreateObject("Fill", object);
        fillRect = fill->AddComponent<engine::RectTransform>();
        // Both x anchors start at 0, so the fill has no width until the slider moves its right
        // anchor. The y anchors span the full height of the track.
        fillRect->SetAnchors({0.0F, 0.0F}, {0.0F, 1.0F});
        fillRect->SetSizeDelta({0.0F, 0.0F});
        engine::SceneObject* handle = Scene().CreateObject("Handle", object);
        handleRect = handle->AddComponent<engine::RectTransform>();
        handleRect->SetAnchors({0.0F, 0.0F}, {0.0F, 1.0F});
        handleRect->SetSizeDelta({40.0F, 0.0F});
        slider->SetFillRect(fillRect);
        slider->SetHandleRect(handleRect);
        slider->OnValueChanged().AddListener([this](float v) { values.push_back(v); });
    }

    engine::SceneObject* object = nullptr;
    Slider* slider = nullptr;
    engine::RectTransform* fillRect = nullptr;
    engine::RectTransform* handleRect = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, ValueIsClampedAndNotifiesOnlyOnChange) {
    slider->SetMaxValue(10.0F);
    slider->SetValue(4.5F);
    slider->SetValue(4.5F);
    slider->SetValue(25.0F);
    slider->SetValue(-3.0F);
    // The repeated 4.5 raises nothing, 25 is clamped to 10 and -3 to 0, and the events carry the
    // clamped values.
    EXPECT_EQ(values, (std::vector<float>{4.5F, 10.0F, 0.0F}));
    slider->SetValueWithoutNotify(7.0F);
    EXPECT_EQ(slider->Value(), 7.0F);
    EXPECT_EQ(values.size(), 3U);
    // Setting without notice still updates the picture: 7 of 10 puts the fill's right edge and the
    // handle at 0.7, while the vertical anchor stays as it was.
    EXPECT_FLOAT_EQ(fillRect->AnchorMax().x, 0.7F);
    EXPECT_FLOAT_EQ(handleRect->AnchorMin().x, 0.7F);
    EXPECT_FLOAT_EQ(fillRect->AnchorMax().y, 1.0F);
}

struct WholeCase {
    float set;
    float expected;
};

class SliderWholeTest : public SliderTest, public ::testing::WithParamInterface<WholeCase> {};

TEST_P(SliderWholeTest, WholeNumbersRound) {
    slider->SetMinValue(0.0F);
    slider->SetMaxValue(20.0F);
    slider->SetWholeNumbers(true);
    slider->SetValue(GetParam().set);
    EXPECT_EQ(slider->Value(), GetParam().expected);
}

// The cases cover both sides of a half, and values outside the range: -0.4 ends at 0 and 42 at the
// maximum of 20.
INSTANTIATE_TEST_SUITE_P(Values, SliderWholeTest,
                         ::testing::Values(WholeCase{3.4F, 3.0F}, WholeCase{3.5F, 4.0F}, WholeCase{19.7F, 20.0F},
                                           WholeCase{-0.4F, 0.0F}, WholeCase{42.0F, 20.0F}));

TEST_F(SliderTest, RangeChangeReclampsTheValue) {
    slider->SetMaxValue(100.0F);
    slider->SetValue(80.0F);
    slider->SetMaxValue(50.0F);
    EXPECT_EQ(slider->Value(), 50.0F);
    // Widening the range does not bring back the earlier 80. The value stays at 50 without an
    // event until the new minimum lifts it to 70.
    slider->SetMaxValue(100.0F);
    slider->SetMinValue(70.0F);
    EXPECT_EQ(slider->Value(), 70.0F);
    EXPECT_EQ(values, (std::vector<float>{80.0F, 50.0F, 70.0F}));
}

TEST_F(SliderTest, PressAndDragSetTheValue) {
    slider->SetMaxValue(10.0F);
    slider->SetWholeNumbers(true);
    MouseDown(Screen(650, 500));      // a quarter along the track
    EXPECT_EQ(slider->Value(), 3.0F); // 2.5 rounds away from zero
    // Only the horizontal position counts: (1100 - 400) / 1000 = 0.7, whatever the y of the
    // pointer.
    MouseMove(Screen(1100, 520));     // 70 %
    EXPECT_EQ(slider->Value(), 7.0F);
    MouseMove(Screen(2000, 500)); // past the end
    EXPECT_EQ(slider->Value(), 10.0F);
    MouseUp(Screen(2000, 500));
    // The release at the last position sets no new value, so there is one event for each of the
    // three values.
    EXPECT_EQ(values, (std::vector<float>{3.0F, 7.0F, 10.0F}));
}

TEST_F(SliderTest, NotInteractableIgnoresThePointer) {
    slider->SetInteractable(false);
    MouseDown(Screen(1100, 500));
    MouseMove(Screen(1200, 500));
    MouseUp(Screen(1200, 500));
    EXPECT_EQ(slider->Value(), 0.0F);
    EXPECT_TRUE(values.empty());
}

} // namespace
