/*
 * Types names into a centred input field and checks how far its text scrolls and where the caret
 * lands. Text wider than the field must scroll to keep the caret visible, while short text stays
 * put. The results depend on real glyph widths, so the tests are skipped when the default fonts
 * can't be loaded.
 */
#include "UiFixture.h"

#include "engine/render/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Input;
using engine::InputField;
using engine::KeyCode;

namespace {

// A nickname field 300 units wide whose text is as wide as the field less its margins.
class InputFieldScrollTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        if (!engine::FontLibrary::Shared().IsAvailable()) {
            // Skipping in SetUp also keeps the test body from running, so the null field and text
            // are never used.
            GTEST_SKIP() << "the default fonts are missing";
        }
        object = Element("Nickname", {500, 500}, {300, 80});
        field = object->AddComponent<InputField>();
        engine::SceneObject* textObject = Scene().CreateObject("Text", object);
        // A margin of 10 on each side leaves 280 of the field's 300 units for the text.
        textObject->AddComponent<engine::RectTransform>()->Stretch(10.0F);
        text = textObject->AddComponent<engine::Text>();
        text->SetFontSize(40);
        text->SetAlignment(engine::TextAnchor::MiddleCenter);
        field->SetTextComponent(text);
        field->SetCaretBlinkRate(0.0F);
    }

    // Press and release take separate frames, so the key is up again before the next call.
    void Key(KeyCode key) {
        Frame([key] { Input::PressKey(key); });
        Frame([key] { Input::ReleaseKey(key); });
    }
    float CaretX() const { return field->CaretImage()->GetComponent<engine::RectTransform>()->AnchoredPosition().x; }
    float Area() const { return text->GetComponent<engine::RectTransform>()->LocalRect().width; }

    engine::SceneObject* object = nullptr;
    InputField* field = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(InputFieldScrollTest, ALongNameScrollsToKeepTheCaretInTheField) {
    MouseClick(Screen(500, 500));
    Frame([] { Input::AddText("Bug_with_a_long_name_23"); });
    Frame();
    ASSERT_TRUE(field->IsFocused());
    EXPECT_GT(text->Scroll(), 0.0F) << "the end of the name is in view";
    EXPECT_GE(CaretX(), 0.0F);
    EXPECT_LE(CaretX(), Area());
    EXPECT_FALSE(text->BestFit() && text->Scroll() < 0.0F) << "the field's text is not shrunk";

    Key(KeyCode::Home);
    Frame();
    // Despite the centred alignment, text that overflows starts at the left edge, so Home puts the
    // caret near 0.
    EXPECT_FLOAT_EQ(text->Scroll(), 0.0F);
    EXPECT_NEAR(CaretX(), 0.0F, 1.0F);

    Key(KeyCode::End);
    Frame();
    EXPECT_GT(text->Scroll(), 0.0F);
    EXPECT_LE(CaretX(), Area());
}

TEST_F(InputFieldScrollTest, AShortNameDoesNotScroll) {
    MouseClick(Screen(500, 500));
    Frame([] { Input::AddText("Bug"); });
    Frame();
    EXPECT_FLOAT_EQ(text->Scroll(), 0.0F);
    // In the area of 280 units, the caret must lie between 140 and 280.
    EXPECT_GT(CaretX(), Area() / 2.0F) << "centred text: the caret after it is right of the middle";
    EXPECT_LT(CaretX(), Area());
}

} // namespace
