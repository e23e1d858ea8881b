/*
 * Runs opacity fades as routines and keeps a shared list of the running ones. Show and Hide go
 * through ShowOrHide, which cancels the group's earlier fade, starts a new routine and records it.
 * The routine changes opacity and, for a spread fade, scale frame by frame. It then removes its
 * own entry before deactivating the object and calling back.
 */
#include "core/tools/Fader.h"

#include <algorithm>

#include "core/tools/KestuTools.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"

std::vector<Fader::FaderObject> Fader::works;

namespace {

void SetScale(engine::CanvasGroup& group, float scale) {
    group.GetTransform().SetLocalScale(engine::Vector3{scale, scale, Fader::defaultHideSize});
}

bool IsKnown(FadeType type) {
    return type == FadeType::Simple || type == FadeType::Spread || type == FadeType::Instant;
}

} // namespace

void Fader::Show(engine::CanvasGroup& canvasGroup, Callback callback, float speed, FadeType type) {
    // Cleared before activation so the group does not appear at its old opacity; the fade also
    // takes this 0 as its starting point.
    canvasGroup.SetAlpha(0.0F);
    canvasGroup.GetSceneObject().SetActive(true);
    ShowOrHide(true, speed, type, canvasGroup, std::move(callback), false);
}

void Fader::Hide(engine::CanvasGroup& canvasGroup, Callback callback, float speed, FadeType type, bool disable) {
    ShowOrHide(false, speed, type, canvasGroup, std::move(callback), disable);
}

void Fader::ShowOrHide(bool isShow, float speed, FadeType type, engine::CanvasGroup& canvasGroup, Callback callback,
                       bool disable) {
    // The old fade ends before the new one starts, so two routines never drive the same group.
    StopWork(canvasGroup);
    if (!IsKnown(type)) {
        // Otherwise no fade would run and the caller would wait for its callback forever.
        type = FadeType::Instant;
    }
    engine::RoutineHandle work = KestuTools::RunRoutine(
        Fade(engine::Handle<engine::CanvasGroup>(&canvasGroup), isShow, speed, type, std::move(callback), disable));
    // A fade always waits a frame, so the routine is still running here.
    if (work.IsRunning()) {
        works.push_back(FaderObject{engine::Handle<engine::CanvasGroup>(&canvasGroup), work});
    }
}

void Fader::StopWork(engine::CanvasGroup& canvasGroup) {
    auto it = std::find_if(works.begin(), works.end(), [&canvasGroup](const FaderObject& entry) {
        return entry.canvasGroup.Get() == &canvasGroup;
    });
    if (it == works.end()) {
        return;
    }
    // Copied out first, because erasing the entry invalidates the iterator.
    const engine::RoutineHandle work = it->work;
    works.erase(it);
    KestuTools::EndRoutine(work);
}

bool Fader::IsFading(const engine::CanvasGroup& canvasGroup) {
    return std::any_of(works.begin(), works.end(), [&canvasGroup](const FaderObject& entry) {
        return entry.canvasGroup.Get() == &canvasGroup && entry.work.IsRunning();
    });
}

void Fader::RemoveWork(const engine::CanvasGroup* canvasGroup) {
    // Entries of groups that are gone go too.
    std::erase_if(works, [canvasGroup](const FaderObject& entry) {
        const engine::CanvasGroup* group = entry.canvasGroup.Get();
        return group == nullptr || group == canvasGroup;
    });
}

engine::Routine Fader::Fade(engine::Handle<engine::CanvasGroup> group, bool isShow, float speed, FadeType type,
                            Callback callback, bool disable) {
    if (type == FadeType::Instant) {
        // Restores full scale, which an earlier spread fade may have left changed.
        SetScale(*group, startSpreadScale);
        group->SetAlpha(isShow ? 1.0F : 0.0F);
        // Waiting a frame lets ShowOrHide record the routine before it removes its entry, and
        // keeps the callback out of the caller's call.
        co_await engine::NextFrame{};
    } else {
        const bool spread = type == FadeType::Spread;
        if (!spread) {
            SetScale(*group, startSpreadScale);
        }
        const float startAlpha = group->Alpha();
        float level = startAlpha;
        // Hiding continues at exactly 0, so a group that is already transparent still waits a
        // frame before finishing.
        while (isShow ? level < 1.0F : level >= 0.0F) {
            co_await engine::NextFrame{};
            // The group can be destroyed during any wait, so the handle is checked before each use
            // that follows one.
            if (!group) {
                // The group was destroyed under the fade: nothing is left to finish.
                RemoveWork(nullptr);
                co_return;
            }
            const float step = engine::Time::DeltaTime() * speed;
            level += isShow ? step : -step;
            // A long frame can carry the level past its end: 0.95 plus a step of 0.1 is clamped to
            // 1.
            const float clamped = std::clamp(level, 0.0F, 1.0F);
            if (isShow) {
                group->SetAlpha(startAlpha + (1.0F - startAlpha) * clamped);
                if (spread) {
                    // Grows from 0.8 to 1 while showing; halfway the scale is 0.9.
                    SetScale(*group, startSpreadScale - spreadMultiplier + spreadMultiplier * clamped);
                }
            } else {
                group->SetAlpha(startAlpha * clamped);
                if (spread) {
                    // Keeps growing while hiding, from 1 toward 1.2 as the level falls to 0.
                    SetScale(*group, startSpreadScale + spreadMultiplier - spreadMultiplier * clamped);
                }
            }
        }
    }
    engine::CanvasGroup* canvasGroup = group.Get();
    // Must precede the callback: if that starts another fade of this group, StopWork would
    // otherwise find and end this routine while it is still running.
    RemoveWork(canvasGroup);
    // The instant branch does not check the group after its wait, so a destroyed one is caught
    // here, and its callback is dropped.
    if (canvasGroup == nullptr) {
        co_return;
    }
    // Done before the callback, so a callback that shows the group again is not undone.
    if (!isShow && disable) {
        canvasGroup->GetSceneObject().SetActive(false);
    }
    if (callback) {
        callback();
    }
}
