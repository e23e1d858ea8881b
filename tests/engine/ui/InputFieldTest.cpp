/*
 * Checks a text field from focus to end of edit: typing, limits counted in characters, caret
 * moves, the ways to lose focus and the drawn caret. The fixture builds a field with a text and a
 * placeholder child and records both of its events, changes and ends. Tests focus the field with a
 * click first, because typed text reaches it only while it has the focus. Caret positions are
 * counted in characters, never in bytes.
 */
#include "UiFixture.h"

#include "engine/Utf8.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using engine::Input;
using engine::InputField;
using engine::KeyCode;

namespace {

class InputFieldTest : public uitest::UiFixture {
protected:
    // The text and placeholder components live on child objects and have to be handed to the
    // field. The listeners come last, so the lists start out empty.
    void SetUp() override {
        UiFixture::SetUp();
        object = Element("Nickname", {500, 500}, {400, 80});
        field = object->AddComponent<InputField>();
        engine::SceneObject* textObject = Scene().CreateObject("Text", object);
        textObject->AddComponent<engine::RectTransform>()->Stretch(10.0F);
        text = textObject->AddComponent<engine::Text>();
        engine::SceneObject* placeholderObject = Scene().CreateObject("Placeholder", object);
        placeholderObject->AddComponent<engine::RectTransform>()->Stretch(10.0F);
        placeholder = placeholderObject->AddComponent<engine::Text>();
        placeholder->SetText("Enter your name");
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        field->OnValueChanged().AddListener([this](const std::string& value) { changes.push_back(value); });
        field->OnEndEdit().AddListener([this](const std::string& value) { ends.push_back(value); });
    }

    void Focus() { MouseClick(Screen(500, 500)); }
    void Type(const std::string& typed) {
        Frame([typed] { Input::AddText(typed); });
    }
    // Press and release take a frame each, so that calling this twice with the same key gives two
    // presses.
    void Key(KeyCode key) {
        Frame([key] { Input::PressKey(key); });
        Frame([key] { Input::ReleaseKey(key); });
    }

    engine::SceneObject* object = nullptr;
    InputField* field = nullptr;
    engine::Text* text = nullptr;
    engine::Text* placeholder = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, ClickFocusesAndTypingFillsTheText) {
    // Typed before the field has the focus, so it has to be dropped. It must not be kept and
    // appear after the click either, as the later comparisons with Buggy show.
    Type("ignored");
    EXPECT_EQ(field->GetText(), "");
    Focus();
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(eventSystem->CurrentSelected(), object);
    Type("Bug");
    Type("gy");
    EXPECT_EQ(field->GetText(), "Buggy");
    EXPECT_EQ(text->GetText(), "Buggy");
    EXPECT_EQ(field->CaretPosition(), 5);
    // One change is raised for each piece of typed text, not for each character.
    EXPECT_EQ(changes, (std::vector<std::string>{"Bug", "Buggy"}));
    // The placeholder is hidden while there is text. BackspaceRemovesOneCharacter shows it return
    // when the text is empty, even with the focus still on the field.
    EXPECT_FALSE(placeholder->Enabled());
}

// Characters, not bytes, against the limit; each case types into an empty field of limit 5.
struct LimitCase {
    const char* typed;
    const char* kept;
};

class InputFieldLimitTest : public InputFieldTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(InputFieldLimitTest, LimitCountsCharacters) {
    field->SetCharacterLimit(5);
    Focus();
    Type(GetParam().typed);
    EXPECT_EQ(field->GetText(), GetParam().kept);
    // The caret ends up behind the last kept character. Five Cyrillic letters put it at 5,
    // although they take 10 bytes.
    EXPECT_EQ(field->CaretPosition(), static_cast<int>(engine::Utf8::CountChars(GetParam().kept)));
}

// In the last case the control characters are dropped before the limit applies: the line feed and
// the tab go, abcdef is left and is cut to abcde. Counting them first would keep only abcd.
INSTANTIATE_TEST_SUITE_P(Scripts, InputFieldLimitTest,
                         ::testing::Values(LimitCase{"abcdefg", "abcde"}, LimitCase{"Жукжук!", "Жукжу"}, // 2 bytes each
                                           LimitCase{"甲虫战斗场地", "甲虫战斗场"},                      // 3 bytes each
                                           LimitCase{"a😀b😀c😀", "a😀b😀c"},       // 4-byte characters
                                           LimitCase{"ab\ncd\tef", "abcde"})); // control characters dropped

TEST_F(InputFieldTest, SetTextIsCutToTheLimit) {
    field->SetText("Жучок-боец");
    // Lowering the limit cuts the text already there and raises a change of its own. SetText below
    // cuts before it notifies, so listeners do not see the overlong text.
    field->SetCharacterLimit(4);
    EXPECT_EQ(field->GetText(), "Жучо");
    field->SetText("甲虫战斗场地");
    EXPECT_EQ(field->GetText(), "甲虫战斗");
    EXPECT_EQ(changes, (std::vector<std::string>{"Жучок-боец", "Жучо", "甲虫战斗"}));
}

TEST_F(InputFieldTest, BackspaceRemovesOneCharacter) {
    Focus();
    // The four characters take 1, 2, 3 and 4 bytes. Each Backspace has to remove a whole one, or
    // the text would end in broken UTF-8.
    Type("aЖ甲😀");
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->GetText(), "aЖ甲");
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->GetText(), "aЖ");
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->GetText(), "a");
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace); // nothing left: no change
    EXPECT_EQ(field->GetText(), "");
    // One change for the typing and four for the characters removed; the fifth Backspace adds
    // none.
    EXPECT_EQ(changes.size(), 5U);
    EXPECT_TRUE(placeholder->Enabled());
}

TEST_F(InputFieldTest, CaretMovesAndEditsInTheMiddle) {
    Focus();
    Type("жук");
    Key(KeyCode::Left);
    Key(KeyCode::Left);
    EXPECT_EQ(field->CaretPosition(), 1);
    // Inserted at caret position 1, which moves the caret to 2. Delete then removes the character
    // after the caret and leaves the caret where it is.
    Type("X");
    EXPECT_EQ(field->GetText(), "жXук");
    Key(KeyCode::Delete);
    EXPECT_EQ(field->GetText(), "жXк");
    Key(KeyCode::Home);
    Key(KeyCode::Backspace); // at the start: nothing
    EXPECT_EQ(field->GetText(), "жXк");
    Key(KeyCode::End);
    EXPECT_EQ(field->CaretPosition(), 3);
}

TEST_F(InputFieldTest, ReturnEndsTheEditOnce) {
    Focus();
    Type("Bug");
    Key(KeyCode::Return);
    EXPECT_FALSE(field->IsFocused());
    // Return also clears the selection in the event system, so the text typed afterwards has no
    // field to go to.
    EXPECT_EQ(eventSystem->CurrentSelected(), nullptr);
    EXPECT_EQ(ends, (std::vector<std::string>{"Bug"}));
    Type("more");
    EXPECT_EQ(field->GetText(), "Bug");
}

TEST_F(InputFieldTest, FocusLeavingEndsTheEdit) {
    engine::SceneObject* other = Element("Other", {1200, 500}, {400, 80});
    auto* second = other->AddComponent<InputField>();
    Focus();
    Type("one");
    // A press on empty canvas ends it.
    MouseClick(Screen(1800, 100));
    EXPECT_EQ(ends, (std::vector<std::string>{"one"}));
    // Focusing another field takes the focus: one focused field at a time.
    Focus();
    MouseClick(Screen(1200, 500));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_TRUE(second->IsFocused());
    // The second edit changed nothing, yet losing the focus still raises the end event. Listeners
    // cannot take it as a sign of new text.
    EXPECT_EQ(ends, (std::vector<std::string>{"one", "one"}));
    // A press on the focused field itself keeps the focus.
    MouseClick(Screen(1200, 500));
    EXPECT_TRUE(second->IsFocused());
}

TEST_F(InputFieldTest, ButtonPressEndsTheEditBeforeItsClick) {
    engine::SceneObject* buttonObject = Element("Login", {1200, 500}, {200, 80});
    auto* button = buttonObject->AddComponent<engine::Button>();
    std::vector<std::string> order;
    field->OnEndEdit().AddListener([&order](const std::string&) { order.emplace_back("end"); });
    button->OnClick().AddListener([&order] { order.emplace_back("click"); });
    Focus();
    Type("Bug");
    // The field loses the focus on the press, while the click comes with the release. A click
    // listener can therefore count on the end of the edit having been handled.
    MouseClick(Screen(1200, 500));
    EXPECT_EQ(order, (std::vector<std::string>{"end", "click"}));
}

TEST_F(InputFieldTest, DisablingTheFieldEndsTheEdit) {
    Focus();
    Type("Bug");
    object->SetActive(false);
    // Checked without a frame in between: deactivating the object ends the edit during the call.
    EXPECT_EQ(ends, (std::vector<std::string>{"Bug"}));
    EXPECT_EQ(eventSystem->CurrentSelected(), nullptr);
}

TEST_F(InputFieldTest, DestroyedFieldLetsGoWithoutEndOfEdit) {
    Focus();
    Type("Bug");
    Scene().Destroy(object);
    Frame();
    // Unlike deactivation, destruction drops the edit without telling the listeners, but the event
    // system must still let go of the selected object.
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(eventSystem->CurrentSelected(), nullptr);
}

TEST_F(InputFieldTest, NonInteractableFieldTakesNoFocus) {
    field->SetInteractable(false);
    Focus();
    EXPECT_FALSE(field->IsFocused());
    field->SetInteractable(true);
    Focus();
    // Turning a focused field off takes its focus by the next frame and ends the edit. The single
    // end event also shows that the refused click above started no edit.
    field->SetInteractable(false);
    Frame();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends.size(), 1U);
}

TEST_F(InputFieldTest, CaretBlinksWhileFocused) {
    field->SetCaretBlinkRate(1.0F); // on for half a second, off for half a second
    EXPECT_FALSE(field->CaretVisible());
    Focus();
    // The caret image is looked up after focusing, and the assertion stops the test before a null
    // image is used.
    ASSERT_NE(field->CaretImage(), nullptr);
    EXPECT_TRUE(field->CaretVisible());
    EXPECT_TRUE(field->CaretImage()->Enabled());
    // These frames have to carry the caret into the off half of its cycle, so the count depends on
    // the fixture's frame time.
    Frames(30);
    EXPECT_FALSE(field->CaretVisible());
    EXPECT_FALSE(field->CaretImage()->Enabled());
    // Typing shows it again at once.
    Type("a");
    EXPECT_TRUE(field->CaretImage()->Enabled());
    Key(KeyCode::Return);
    EXPECT_FALSE(field->CaretImage()->Enabled());
}

TEST_F(InputFieldTest, CaretFollowsTheText) {
    // scripts/setup installs the fonts; without them the caret cannot be measured.
    ASSERT_TRUE(engine::FontLibrary::Shared().IsAvailable()) << "the default fonts are missing";
    text->SetAlignment(engine::TextAnchor::MiddleLeft);
    field->SetCaretBlinkRate(0.0F);
    Focus();
    auto caretX = [this] { return field->CaretImage()->GetComponent<engine::RectTransform>()->AnchoredPosition().x; };
    float empty = caretX();
    // With left alignment an empty text puts the caret at zero, which gives the later positions a
    // fixed start.
    EXPECT_EQ(empty, 0.0F);
    Type("WWW");
    float three = caretX();
    EXPECT_GT(three, empty);
    // Moves the caret back over one letter, so it has to stand between the start and the end of
    // the text.
    Key(KeyCode::Left);
    float two = caretX();
    EXPECT_GT(two, empty);
    EXPECT_LT(two, three);
}

// The caret's place is measured once per change: a new text of the same length and a new font
// size each move it.
TEST_F(InputFieldTest, CaretFollowsTextAndFontChangesThatKeepItsPosition) {
    if (!engine::FontLibrary::Shared().IsAvailable()) {
        GTEST_SKIP() << "no fonts";
    }
    text->SetAlignment(engine::TextAnchor::MiddleLeft);
    field->SetCaretBlinkRate(0.0F);
    Focus();
    field->SetText("iii");
    // SetText came from code, so the caret is put behind the third letter by hand. The next
    // SetText keeps the length at 3, which leaves the letter widths as the one difference.
    Key(KeyCode::End);
    auto caretX = [this] { return field->CaretImage()->GetComponent<engine::RectTransform>()->AnchoredPosition().x; };
    float narrow = caretX();
    field->SetText("WWW");
    Frame();
    float wide = caretX();
    EXPECT_EQ(field->CaretPosition(), 3);
    EXPECT_GT(wide, narrow);
    // Text and caret position stay the same here; only the size changes, so the caret has to be
    // measured again for that alone.
    text->SetFontSize(text->FontSize() * 2.0F);
    Frame();
    EXPECT_GT(caretX(), wide);
}

} // namespace
