/*
 * Turns pointer events into colour fades and a delayed click. Press and release start a fade
 * through SwitchColor, Update advances it, and a click also starts the routine that raises
 * OnClick. Graphics, base colours and fades are parallel lists matched by index; Awake sizes the
 * latter two, so the graphics must be set before it and not be removed later.
 */
#include "frontend/ui/CustomButton.h"

#include "engine/Time.h"

namespace {

// Multiplies channel by channel: a half grey of 0.5 tinted with blue (0, 0, 1) becomes (0, 0,
// 0.5).
engine::Color Times(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace

void CustomButton::Awake() {
    baseColors.clear();
    for (const auto& graphic : targetGraphics) {
        // An empty handle still gets an entry, or the colours after it would shift to the wrong
        // graphics.
        baseColors.push_back(graphic ? graphic->GetColor() : engine::Color::White());
    }
    fades_.assign(targetGraphics.size(), Fade{});
}

void CustomButton::OnEnable() {
    // Sets the resting colour at once and cancels a fade cut short by disabling. The disabled
    // colour replaces the base colour; the normal one multiplies it.
    for (std::size_t i = 0; i < targetGraphics.size() && i < baseColors.size(); ++i) {
        if (engine::Graphic* graphic = targetGraphics[i].Get()) {
            graphic->SetColor(isInteractable ? Times(baseColors[i], normalColor) : disabledColor);
        }
        fades_[i].running = false;
    }
    SetToggleGraphicState(isOn);
}

void CustomButton::SetIsOn(bool value) {
    isOn = value;
    SetToggleGraphicState(value);
}

void CustomButton::SetToggleGraphicState(bool value) {
    if (engine::CanvasGroup* on = toggleOnTarget.Get()) {
        on->SetAlpha(value ? 1.0F : 0.0F);
    }
    if (engine::CanvasGroup* off = toggleOffTarget.Get()) {
        off->SetAlpha(value ? 0.0F : 1.0F);
    }
}

void CustomButton::SwitchColor(engine::Color color) {
    for (std::size_t i = 0; i < targetGraphics.size() && i < baseColors.size(); ++i) {
        if (engine::Graphic* graphic = targetGraphics[i].Get()) {
            // Starting from the colour now on screen avoids a jump when a fade is interrupted;
            // aiming from the base colour keeps tints from piling up.
            fades_[i] = Fade{graphic->GetColor(), Times(baseColors[i], color), 0.0F, true};
        }
    }
}

void CustomButton::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    for (std::size_t i = 0; i < fades_.size(); ++i) {
        Fade& fade = fades_[i];
        engine::Graphic* graphic = targetGraphics[i].Get();
        if (!fade.running || graphic == nullptr) {
            continue;
        }
        fade.elapsed += dt;
        // With 0.1 s, 0.05 s elapsed gives t = 0.5. A duration of zero or less finishes in one
        // step and avoids the division.
        const float t = durationTime > 0.0F ? engine::Clamp01(fade.elapsed / durationTime) : 1.0F;
        graphic->SetColor(engine::Color::Lerp(fade.from, fade.to, t));
        fade.running = t < 1.0F;
    }
}

void CustomButton::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    if (isInteractable) {
        SwitchColor(fadeColor);
    }
}

void CustomButton::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    if (isInteractable) {
        SwitchColor(normalColor);
    }
}

void CustomButton::OnPointerClick(engine::PointerEventData& /*eventData*/) {
    if (!isInteractable) {
        return;
    }
    SwitchColor(normalColor);
    // Stopping the pending routine first means two quick clicks raise OnClick once, timed from the
    // second.
    StopRoutine(cr);
    cr = StartRoutine(RaiseClick());
}

engine::Routine CustomButton::RaiseClick() {
    co_await engine::WaitForSeconds{durationTime};
    OnClick.Invoke();
}
