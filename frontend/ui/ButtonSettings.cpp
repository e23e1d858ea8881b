/*
 * Folds and unfolds groups of buttons with a routine that starts one group per frame. At most one
 * such routine is tracked: each click flips the state, ends the running routine and starts the
 * opposite one.
 */
#include "frontend/ui/ButtonSettings.h"

#include "core/tools/Fader.h"
#include "core/tools/KestuTools.h"
#include "engine/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "frontend/audio/AudioManagerButton.h"

#include <utility>

void ButtonSettings::Click() {
    isShowed = !isShowed;
    // Ended first, so that a quick second click does not leave one routine showing groups while
    // another hides them.
    EndFade();
    fade = KestuTools::RunRoutine(isShowed ? ShowGroups(buttons) : HideGroups(buttons));
}

void ButtonSettings::OnEnable() {
    isShowed = false;
    EndFade();
    for (const auto& handle : buttons) {
        if (engine::CanvasGroup* group = handle.Get()) {
            // A fade still at work could change the group after it is hidden here, so it is
            // stopped first.
            Fader::StopWork(*group);
            group->GetSceneObject().SetActive(false);
        }
    }
}

void ButtonSettings::EndFade() {
    KestuTools::EndRoutine(fade);
    fade = {};
}

// The list is taken by value because the routine lives on across frames and needs its own copy.
engine::Routine ButtonSettings::ShowGroups(std::vector<engine::Handle<engine::CanvasGroup>> groups) {
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (engine::CanvasGroup* group = it->Get()) {
            Fader::Show(*group, nullptr, FadeSpeed, FadeType::Spread);
        }
        co_await engine::NextFrame{};
        // A toggle that was inactive missed the changes made meanwhile: show the stored flag.
        if (engine::CanvasGroup* group = it->Get()) {
            if (auto* toggle = group->GetSceneObject().GetComponentInChildren<AudioManagerButton>()) {
                toggle->Init();
            }
        }
    }
}

engine::Routine ButtonSettings::HideGroups(std::vector<engine::Handle<engine::CanvasGroup>> groups) {
    for (const auto& handle : groups) {
        if (engine::CanvasGroup* group = handle.Get()) {
            Fader::Hide(*group, nullptr, FadeSpeed, FadeType::Spread, true);
        }
        co_await engine::NextFrame{};
    }
}
