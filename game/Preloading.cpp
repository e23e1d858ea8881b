/*
 * Shows the splash, starts the game behind it and hands over once the splash has faded. OnEnable
 * fades the canvas in, its callback starts the Loading routine, and Loading calls Game::Activate
 * before its fade-out callback calls Run. In the editor the splash is skipped and both calls
 * happen at once.
 */
#include "game/Preloading.h"

#include "core/tools/Fader.h"
#include "core/tools/KestuTools.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/Game.h"

#include <algorithm>

void Preloading::OnEnable() {
    // A component can be enabled more than once, and a second Game::Activate would throw.
    if (started_) {
        return;
    }
    started_ = true;
    canvasGroup_ = GetComponent<engine::CanvasGroup>();
    if (engine::Application::IsEditor()) {
        GetSceneObject().SetActive(false);
        Game::Activate();
        Game::Instance()->Run();
        return;
    }
    // The callback runs later, when the splash may be gone, so it holds a handle and checks it
    // instead of capturing this.
    engine::Handle<Preloading> self(this);
    if (!canvasGroup_) {
        canvasGroup_ = GetSceneObject().AddComponent<engine::CanvasGroup>();
    }
    Fader::Show(
        *canvasGroup_,
        [self] {
            if (Preloading* splash = self.Get()) {
                KestuTools::RunRoutine(splash->Loading());
            }
        },
        2.0F, FadeType::Simple);
}

engine::Routine Preloading::Loading() {
    engine::Handle<Preloading> self(this);
    double accumulated = 0.0;
    // Copied before the first wait, because the component may be destroyed while the routine is
    // suspended; after a wait, members are reached only through self.
    const double loadingTime = LoadingTime;
    const double checkpoint = loadingTime * 0.5;
    bool activated = false;
    // With the default 3 seconds, activation comes at 1.5 and the exit at 3. Activation is tested
    // first, so even one long frame that jumps past 3 starts the game before leaving the loop.
    while (true) {
        // The start-up runs in the step in which half the loading time is reached.
        if (!activated && accumulated >= checkpoint) {
            activated = true;
            Game::Activate();
        }
        if (activated && accumulated >= loadingTime) {
            break;
        }
        co_await engine::NextFrame{};
        accumulated += engine::Time::DeltaTime();
        if (Preloading* splash = self.Get(); splash != nullptr && splash->LoadingProgressBar) {
            double fill = loadingTime > 0.0 ? accumulated / loadingTime : 1.0;
            // The last frame usually overshoots, for example 3.06 of 3 seconds gives 1.02, which
            // is cut to 1.
            splash->LoadingProgressBar->SetFillAmount(static_cast<float>(std::clamp(fill, 0.0, 1.0)));
        }
    }
    if (Preloading* splash = self.Get(); splash != nullptr && splash->canvasGroup_) {
        Fader::Hide(
            *splash->canvasGroup_,
            [] {
                if (Game* game = Game::Instance()) {
                    game->Run();
                }
            },
            2.0F, FadeType::Simple, true);
    }
}
