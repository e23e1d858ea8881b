/*
 * Edits a UTF-8 string at a caret counted in code points and shows both through a Text and a caret
 * Image. While the field is focused, Update turns the frame's typed text and keys into edits, then
 * passes the result to Refresh and the listeners. LateUpdate measures the text up to the caret,
 * scrolls the Text and places the caret image. Code that changes text_ must clear metrics_.valid
 * and keep caret_ between 0 and Length(), because the measuring and the byte offsets rely on both.
 */
#include "engine/ui/InputField.h"

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Utf8.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Rejects the control ranges below 0x20, 0x7F and 0x80 to 0x9F, so a typed newline, tab or
// backspace character never enters the text.
bool Printable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0); }

} // namespace

int InputField::Length() const { return static_cast<int>(Utf8::CountChars(text_)); }

void InputField::SetText(std::string_view text) { Assign(text, true); }

void InputField::SetTextWithoutNotify(std::string_view text) { Assign(text, false); }

void InputField::Assign(std::string_view text, bool notify) {
    if (characterLimit_ > 0) {
        text = Utf8::Truncate(text, static_cast<std::size_t>(characterLimit_));
    }
    if (text == text_) {
        return;
    }
    // The temporary string is needed because the view may point into text_ itself, as it does when
    // SetCharacterLimit calls this.
    text_ = std::string(text);
    metrics_.valid = false;
    // A shorter text pulls the caret back: with the caret at 5, assigning "hi" leaves it at 2.
    caret_ = std::min(caret_, Length());
    Refresh();
    if (notify) {
        onValueChanged_.Invoke(text_);
    }
}

// A negative limit becomes 0, meaning none. Listeners run only if the cut really shortens the
// text, since Assign returns early on equal text.
void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    Assign(text_, true);
}

void InputField::SetTextComponent(Text* text) {
    // The caret image is a child of the old text's object, so it is destroyed and a new one is
    // made under the new text.
    if (Image* caret = caretImage_.Get()) {
        GetSceneObject().GetScene().Destroy(&caret->GetSceneObject());
        caretImage_.Reset();
    }
    textComponent_ = Handle<Text>(text);
    metrics_.valid = false;
    if (text != nullptr) {
        // One line that scrolls to keep the caret in view, at its own size.
        text->SetWrap(false);
        // Zero, unlike a negative scroll, also turns off best fit in Text, so the glyphs keep the
        // size that MeasureCaret measures with.
        text->SetScroll(0.0F);
        SceneObject* caretObject = GetSceneObject().GetScene().CreateObject("Caret", &text->GetSceneObject());
        auto* rt = caretObject->AddComponent<RectTransform>();
        // Both anchors sit at the text's lower-left corner, so PlaceCaret can give positions as
        // plain offsets from there.
        rt->SetAnchors(Vector2(0.0F, 0.0F), Vector2(0.0F, 0.0F));
        auto* image = caretObject->AddComponent<Image>();
        image->SetRaycastTarget(false);
        image->SetColor(caretColor_);
        image->SetEnabled(false);
        caretImage_ = Handle<Image>(image);
    }
    Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = Handle<Graphic>(placeholder);
    Refresh();
}

void InputField::SetCaretColor(Color color) {
    caretColor_ = color;
    if (Image* caret = caretImage_.Get()) {
        caret->SetColor(color);
    }
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, Length());
    RestartBlink();
}

void InputField::Refresh() {
    if (Text* text = textComponent_.Get()) {
        text->SetText(text_);
    }
    if (Graphic* placeholder = placeholder_.Get()) {
        placeholder->SetEnabled(text_.empty());
    }
}

void InputField::ActivateInputField() {
    // With an event system, focused_ is not touched here; it changes in OnSelect. The direct call
    // serves scenes without one.
    if (EventSystem* events = EventSystem::Current()) {
        events->SetSelected(&GetSceneObject());
    } else if (!focused_) {
        OnSelect();
    }
}

void InputField::DeactivateInputField() {
    EventSystem* events = EventSystem::Current();
    if (events != nullptr && events->CurrentSelected() == &GetSceneObject()) {
        // Clearing the selection is enough when the field is the selected object; the other branch
        // ends a focus that was gained without an event system.
        events->SetSelected(nullptr);
    } else if (focused_) {
        OnDeselect();
    }
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsActiveAndEnabled() && IsInteractable()) {
        ActivateInputField();
    }
}

void InputField::OnSelect() {
    if (focused_) {
        return;
    }
    focused_ = true;
    caret_ = Length();
    RestartBlink();
}

void InputField::OnDeselect() {
    if (!focused_) {
        return;
    }
    // Cleared before the listeners run, so a listener that ends the edit again finds the field
    // unfocused and onEndEdit_ does not repeat.
    focused_ = false;
    if (Image* caret = caretImage_.Get()) {
        caret->SetEnabled(false);
    }
    onEndEdit_.Invoke(text_);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (GetSceneObject().IsDestroyed()) {
        // Going away: the focus goes without an end of edit, whose listeners may be gone too.
        EventSystem* events = EventSystem::Current();
        // Must come before SetSelected(nullptr): OnDeselect then returns at its first test and
        // onEndEdit_ stays silent.
        focused_ = false;
        if (events != nullptr && events->CurrentSelected() == &GetSceneObject()) {
            events->SetSelected(nullptr);
        }
        return;
    }
    DeactivateInputField();
}

void InputField::RestartBlink() { blinkStart_ = Time::UnscaledTimeSinceStart(); }

bool InputField::Insert(std::string_view typed) {
    std::string added;
    int length = Length();
    int count = 0;
    for (std::size_t pos = 0; pos < typed.size();) {
        char32_t c = 0;
        // The loop has no step of its own, so it relies on Decode moving pos forward, also past
        // input it rejects.
        if (!Utf8::Decode(typed, pos, c) || !Printable(c)) {
            continue;
        }
        // With a limit of 5 and 3 characters present, typing "abcd" adds "ab" and stops at "c",
        // where 3 + 2 reaches the limit.
        if (characterLimit_ > 0 && length + count >= characterLimit_) {
            break;
        }
        Utf8::Append(added, c);
        ++count;
    }
    if (count == 0) {
        return false;
    }
    // The caret counts characters but insert wants bytes: in "éa", caret 1 is byte 2.
    text_.insert(Utf8::ByteOffset(text_, static_cast<std::size_t>(caret_)), added);
    metrics_.valid = false;
    caret_ += count;
    return true;
}

// Removes one whole code point: in "aéb", character 1 spans bytes 1 to 3. The caret is left to the
// caller, since Backspace must move it and Delete must not.
bool InputField::EraseAt(int character) {
    if (character < 0 || character >= Length()) {
        return false;
    }
    std::size_t from = Utf8::ByteOffset(text_, static_cast<std::size_t>(character));
    std::size_t to = Utf8::ByteOffset(text_, static_cast<std::size_t>(character) + 1);
    text_.erase(from, to - from);
    metrics_.valid = false;
    return true;
}

void InputField::Update() {
    if (!focused_) {
        return;
    }
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Typed text goes in first, so a Backspace in the same frame removes the last character just
    // typed.
    bool changed = Insert(Input::InputString());
    if (Input::GetKeyDown(KeyCode::Backspace) && caret_ > 0 && EraseAt(caret_ - 1)) {
        --caret_;
        changed = true;
    }
    if (Input::GetKeyDown(KeyCode::Delete) && EraseAt(caret_)) {
        changed = true;
    }
    // Taken after the edits, so the comparison below detects only movement by keys; edits are
    // reported by changed.
    int before = caret_;
    if (Input::GetKeyDown(KeyCode::Left)) {
        caret_ = std::max(0, caret_ - 1);
    }
    if (Input::GetKeyDown(KeyCode::Right)) {
        caret_ = std::min(Length(), caret_ + 1);
    }
    if (Input::GetKeyDown(KeyCode::Home)) {
        caret_ = 0;
    }
    if (Input::GetKeyDown(KeyCode::End)) {
        caret_ = Length();
    }
    if (changed || caret_ != before) {
        RestartBlink();
    }
    if (changed) {
        Refresh();
        onValueChanged_.Invoke(text_);
    }
    // Handled last, so onEndEdit_ receives the text with this frame's edits, after onValueChanged_
    // has run.
    if (Input::GetKeyDown(KeyCode::Return)) {
        DeactivateInputField();
    }
}

bool InputField::CaretVisible() const {
    if (!focused_ || !IsActiveAndEnabled()) {
        return false;
    }
    if (blinkRate_ <= 0.0F) {
        return true;
    }
    // The caret shows for the first half of each period: at 0.85 blinks per second that is about
    // 0.59 of 1.18 seconds. RestartBlink sets the phase to 0, which keeps the caret visible while
    // typing.
    double period = 1.0 / blinkRate_;
    double phase = std::fmod(Time::UnscaledTimeSinceStart() - blinkStart_, period);
    return phase < period / 2.0;
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    PlaceCaret();
}

void InputField::MeasureCaret(const Text& text) {
    int pixels = std::max(1, static_cast<int>(std::lround(text.FontSize())));
    bool bold = text.Bold();
    // The text itself is not compared; an edit is noticed only through the cleared valid flag.
    if (metrics_.valid && metrics_.caret == caret_ && metrics_.pixels == pixels && metrics_.bold == bold) {
        return;
    }
    FontLibrary& fonts = FontLibrary::Shared();
    std::string_view before = Utf8::Truncate(text_, static_cast<std::size_t>(caret_));
    metrics_.prefixWidth = static_cast<float>(fonts.LineAdvance(before, pixels, bold));
    metrics_.fullWidth = static_cast<float>(fonts.Measure(text_, pixels, bold, 0).width);
    metrics_.lineHeight = static_cast<float>(fonts.LineHeight(pixels, bold));
    metrics_.caret = caret_;
    metrics_.pixels = pixels;
    metrics_.bold = bold;
    metrics_.valid = true;
}

void InputField::PlaceCaret() {
    Image* caret = caretImage_.Get();
    Text* text = textComponent_.Get();
    if (caret == nullptr || text == nullptr) {
        return;
    }
    bool visible = CaretVisible();
    if (caret->Enabled() != visible) {
        caret->SetEnabled(visible);
    }
    auto* caretRect = caret->GetComponent<RectTransform>();
    const auto* textRect = text->GetComponent<RectTransform>();
    Rect area = textRect != nullptr ? textRect->LocalRect() : Rect{};
    MeasureCaret(*text);
    float fullWidth = metrics_.fullWidth;
    float scroll = 0.0F;
    // Text that fits, or has lost the focus, goes back to scroll 0. Otherwise the old scroll grows
    // just enough to show the caret: box 100, text and prefix 150, caret 3 gives 53, so the caret
    // lands at 97.
    if (fullWidth > area.width && focused_) {
        // The caret stays inside the box: the text scrolls under it.
        scroll = std::max(text->Scroll(), metrics_.prefixWidth - area.width + caretWidth_);
        // Moving left past the visible part pulls the scroll back to the caret; Home gives 0.
        scroll = std::min(scroll, metrics_.prefixWidth);
        // Limits the empty space at the right after a deletion: if the text shrinks from 150 to
        // 120, the scroll drops from 53 to at most 23.
        scroll = std::max(0.0F, std::min(scroll, fullWidth - area.width + caretWidth_));
    }
    // Set before the visibility test, so the text keeps following the caret during the dark half
    // of a blink.
    text->SetScroll(scroll);
    if (!visible || caretRect == nullptr) {
        return;
    }
    float lineHeight = metrics_.lineHeight;
    if (lineHeight <= 0.0F) {
        lineHeight = text->FontSize();
    }
    float x = metrics_.prefixWidth - scroll;
    // Only fitting text is drawn with its own alignment; wider text starts at the left edge.
    // Centred text of 80 in a box of 200 shifts the caret by 60.
    if (fullWidth <= area.width) {
        switch (HorizontalOf(text->Alignment())) {
        case HorizontalAlignment::Left:
            break;
        case HorizontalAlignment::Center:
            x += (area.width - fullWidth) * 0.5F;
            break;
        case HorizontalAlignment::Right:
            x += area.width - fullWidth;
            break;
        }
    }
    // Measured upwards from the bottom to the caret's centre, matching the pivot set below: box
    // height 40 and line height 20 give 30 at the top, 20 in the middle and 10 at the bottom.
    float y = area.height * 0.5F;
    switch (VerticalOf(text->Alignment())) {
    case VerticalAlignment::Top:
        y = area.height - lineHeight * 0.5F;
        break;
    case VerticalAlignment::Middle:
        break;
    case VerticalAlignment::Bottom:
        y = lineHeight * 0.5F;
        break;
    }
    caretRect->SetPivot(Vector2(0.5F, 0.5F));
    caretRect->SetAnchoredPosition(Vector2(x, y));
    caretRect->SetSizeDelta(Vector2(caretWidth_, lineHeight));
}

} // namespace engine
