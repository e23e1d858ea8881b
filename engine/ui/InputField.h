#pragma once

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <string_view>

namespace engine {

class Graphic;
class Image;
class Text;

// A single line of UTF-8 text entry. A press focuses it (it becomes the event system's
// selected object, so one field has the focus at a time); while focused it takes the frame's
// typed text (Input::InputString) at the caret, Backspace and Delete remove one character,
// Left, Right, Home and End move the caret, and Return ends the edit. The edit also ends when
// the focus leaves (a press elsewhere, another field, the field disabled): onEndEdit then runs
// once with the text. Lengths and the caret count characters (code points), not bytes.
//
// Its text component shows the text (it is made single-line); the placeholder shows while the
// text is empty. The blinking caret is an image the field adds under its text component.
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
public:
    // Which characters the field takes: Standard takes every printable character.
    enum class ContentType { Standard };

    static constexpr float DefaultCaretBlinkRate = 0.85F;

    const std::string& GetText() const { return text_; }
    // Sets the text (cut to the character limit); onValueChanged runs when it changes.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    // Characters at most; 0 means no limit. Setting it cuts the current text.
    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return contentType_; }
    void SetContentType(ContentType type) { contentType_ = type; }

    Text* TextComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);
    Graphic* Placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    UiEvent<const std::string&>& OnValueChanged() { return onValueChanged_; }
    UiEvent<const std::string&>& OnEndEdit() { return onEndEdit_; }

    bool IsFocused() const { return focused_; }
    // Focuses the field (selects it in the event system).
    void ActivateInputField();
    // Ends the edit when the field has the focus.
    void DeactivateInputField();

    // The caret, in characters from the start.
    int CaretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    // Blinks per second (0: always drawn while focused).
    float CaretBlinkRate() const { return blinkRate_; }
    void SetCaretBlinkRate(float rate) { blinkRate_ = rate; }
    Color CaretColor() const { return caretColor_; }
    void SetCaretColor(Color color);
    // In canvas units.
    float CaretWidth() const { return caretWidth_; }
    void SetCaretWidth(float width) { caretWidth_ = width; }
    // Whether the caret is drawn this frame.
    bool CaretVisible() const;
    // The caret's image (made with the text component), or null.
    Image* CaretImage() const { return caretImage_.Get(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Assign(std::string_view text, bool notify);
    bool Insert(std::string_view typed);
    bool EraseAt(int character);
    void Refresh();
    void PlaceCaret();
    // Measures the text for the caret when the text, the caret or the font changed.
    void MeasureCaret(const Text& text);
    void RestartBlink();
    int Length() const;

    std::string text_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    Handle<Image> caretImage_;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
    bool focused_ = false;
    int caret_ = 0;
    float blinkRate_ = DefaultCaretBlinkRate;
    double blinkStart_ = 0.0;
    // The last measurement and what it was made for.
    struct CaretMetrics {
        bool valid = false;
        int caret = 0;
        int pixels = 0;
        bool bold = false;
        float prefixWidth = 0.0F;
        float fullWidth = 0.0F;
        float lineHeight = 0.0F;
    };
    CaretMetrics metrics_;
    Color caretColor_ = Color::Rgb(50, 50, 50);
    float caretWidth_ = 3.0F;
};

} // namespace engine
