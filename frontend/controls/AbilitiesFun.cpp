/*
 * Turns a press and release on the fan into at most one ability being fired, and fades the ring in
 * between. FillState spreads the abilities over the buttons. OnPointerDown starts the shared
 * timeline to open the ring, and OnPointerUp looks for a button with an ability under the pointer,
 * moves that ability to the main button and fires it from there. Update turns the timeline into
 * the ring's alpha. lastUsedArmory links these steps: it gates the next shot and feeds the
 * cooldown filler.
 */
#include "frontend/controls/AbilitiesFun.h"

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "frontend/controls/ArmoryHandle.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Progress of 1 means recharged; at 0.4 the ability is refused and the cooldown filler stands at
// 0.4.
bool Ready(const IArmoryProvider* ability) { return ability->GetArmoryActivityProgress() >= 1.0F; }

} // namespace

void AbilitiesFun::Activate(engine::Vector2 anchoredPosition) {
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition(anchoredPosition);
    }
}

void AbilitiesFun::FillState(const std::vector<IArmoryProvider*>& abilities) {
    abilitiesCount = static_cast<int>(abilities.size());
    // Everything is hidden first, so buttons left over from a larger earlier set do not stay
    // visible.
    for (const auto& button : Buttons) {
        if (button) {
            button->GetSceneObject().SetActive(false);
        }
    }
    if (engine::SceneObject* hintObject = hint.Get()) {
        hintObject->SetActive(false);
    }
    if (!abilities.empty()) {
        // A single ability goes straight to the main button. With two or more the main button
        // stays empty and shows the hint until one is chosen.
        FillMainButton(abilities.size() == 1 ? abilities[0] : nullptr);
    }
    // Sorting a copy leaves the caller's order alone; the stable sort keeps abilities with equal
    // order numbers in the order given.
    std::vector<IArmoryProvider*> sorted = abilities;
    std::stable_sort(sorted.begin(), sorted.end(), [](const IArmoryProvider* a, const IArmoryProvider* b) {
        return a->GetOrderNumber() < b->GetOrderNumber();
    });
    // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge ring.
    const std::size_t ring = Buttons.empty() ? 0 : Buttons.size() - 1;
    if (sorted.size() > ring) {
        engine::Log::Warning("The ability fan has " + std::to_string(ring) + " ring buttons for " +
                             std::to_string(sorted.size()) + " abilities; the rest are left out");
    }
    for (std::size_t k = 0; k < sorted.size() && k < ring; ++k) {
        if (AbilitiesFunButton* button = Buttons[k + 1].Get()) {
            button->GetSceneObject().SetActive(true);
            button->FillState(sorted[k]);
        }
    }
}

// Also overwrites lastUsedArmory, clearing it for null, so a caller that still needs the last
// fired ability must save and restore it.
void AbilitiesFun::FillMainButton(IArmoryProvider* ability) {
    if (engine::SceneObject* hintObject = hint.Get()) {
        hintObject->SetActive(ability == nullptr);
    }
    if (AbilitiesFunButton* main = MainButton()) {
        main->GetSceneObject().SetActive(true);
        main->FillState(ability);
    }
    lastUsedArmory = ArmoryHandle(ability);
}

void AbilitiesFun::SetButtonsPositions(float radius) {
    for (std::size_t i = 1; i < Buttons.size(); ++i) {
        if (AbilitiesFunButton* button = Buttons[i].Get()) {
            // Angles are in radians. The index starts at 1, so the first ring button sits one
            // Division past StartAngle.
            const float angle = StartAngle + Division * static_cast<float>(i);
            if (auto* rect = button->GetComponent<engine::RectTransform>()) {
                rect->SetAnchoredPosition({std::cos(angle) * radius, std::sin(angle) * radius});
            }
        }
    }
}

bool AbilitiesFun::UnderPointer(const engine::PointerEventData& eventData, const engine::SceneObject& object) const {
    return std::any_of(eventData.hovered.begin(), eventData.hovered.end(),
                       [&object](const engine::Handle<engine::SceneObject>& h) { return h.Get() == &object; });
}

void AbilitiesFun::SetPush(bool value) {
    push_ = value;
    if (engine::SceneObject* hintObject = hint.Get()) {
        if (auto* animator = hintObject->GetComponent<engine::Animator>()) {
            animator->SetBool(PushParameter, value);
        }
    }
}

void AbilitiesFun::OnPointerDown(engine::PointerEventData& eventData) {
    if (!isInteractive) {
        return;
    }
    SetPush(true);
    AbilitiesFunButton* main = MainButton();
    // With fewer than two abilities there is nothing to choose, so the ring stays closed.
    if (main != nullptr && UnderPointer(eventData, main->GetSceneObject()) && abilitiesCount >= 2) {
        timeline.StartAnimation(ShowTime);
        isShow = true;
    }
}

void AbilitiesFun::OnPointerUp(engine::PointerEventData& eventData) {
    if (!isInteractive) {
        return;
    }
    SetPush(false);
    // Topmost first: the hovered list is in draw order.
    AbilitiesFunButton* chosen = nullptr;
    for (auto it = eventData.hovered.rbegin(); it != eventData.hovered.rend() && chosen == nullptr; ++it) {
        engine::SceneObject* object = it->Get();
        AbilitiesFunButton* button = object != nullptr ? object->GetComponent<AbilitiesFunButton>() : nullptr;
        // A button without an ability is passed over and the search goes on beneath it.
        if (button != nullptr && button->Provider() != nullptr) {
            chosen = button;
        }
    }
    if (chosen != nullptr) {
        IArmoryProvider* ability = chosen->Provider();
        // Read before FillMainButton replaces it. If A is at 0.4 and a ready B is chosen, the main
        // button shows B, nothing fires, and A is put back, so its recharge still blocks the next
        // release.
        IArmoryProvider* last = lastUsedArmory.Get();
        const bool lastReady = last == nullptr || Ready(last);
        FillMainButton(ability);
        lastUsedArmory = ArmoryHandle(last);
        // The chosen one must be ready too: right after a refill nothing was fired yet.
        if (lastReady && Ready(ability)) {
            if (engine::SceneObject* hintObject = hint.Get()) {
                hintObject->SetActive(false);
            }
            lastUsedArmory = ArmoryHandle(ability);
            if (AbilitiesFunButton* main = MainButton()) {
                // The release is raised on the main button whichever button was chosen;
                // FillMainButton has just given it the chosen ability, so the right cell id goes
                // out.
                main->ReleaseButton();
            }
        }
    }
    if (abilitiesCount >= 2) {
        AbilitiesFunButton* main = MainButton();
        if (main != nullptr && UnderPointer(eventData, main->GetSceneObject())) {
            timeline.StartAnimation(ShowTime);
        }
        // A finished timeline is started again so that the closing fade has its own ShowTime to
        // run.
        if (timeline.GetProgress() >= 1.0F) {
            timeline.StartAnimation(ShowTime);
        }
    }
    isShow = false;
}

void AbilitiesFun::Update() {
    if (abilitiesCount == 0) {
        return;
    }
    // One timeline serves both directions: read forwards while the ring is held open, inverted
    // after the release.
    const float progress = isShow ? timeline.GetProgress() : timeline.GetInvertedProgress();
    for (std::size_t i = 1; i < Buttons.size(); ++i) {
        if (AbilitiesFunButton* button = Buttons[i].Get()) {
            if (engine::CanvasGroup* group = button->CGroup()) {
                group->SetAlpha(progress);
            }
        }
    }
    if (IArmoryProvider* last = lastUsedArmory.Get()) {
        if (engine::Image* filler = CooldownFiller.Get()) {
            filler->SetFillAmount(last->GetArmoryActivityProgress());
        }
    }
}
