/*
 * Each frame reports the leader's position first, then moves it one step toward the path's current
 * point, provided the driven object is near enough. The report runs the listener's code, which may
 * call Activate again, so Update goes on only if the activation count is unchanged.
 */
#include "bots/navigation/NavigationLeader.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <algorithm>

void NavigationLeader::Activate(PooledNavigationPath path, engine::Handle<engine::SceneObject> driven,
                                std::function<void(engine::Vector2)> callback) {
    ++activations_;
    isActive_ = false;
    isStopped_ = false;
    isPathEnd_ = false;
    navigationPath_ = std::move(path);
    drivenTransform_ = driven;
    PositionChange.RemoveAllListeners();
    if (callback) {
        PositionChange.AddListener(std::move(callback));
    }
    if (!navigationPath_) {
        return;
    }
    engine::Transform& transform = GetTransform();
    engine::Vector2 first = navigationPath_->GetCurrentPosition();
    transform.SetPosition({first.x, first.y, transform.Position().z});
    isActive_ = true;
}

void NavigationLeader::Update() {
    if (!isActive_ || !navigationPath_) {
        return;
    }
    engine::Transform& transform = GetTransform();
    engine::Vector3 at = transform.Position();
    engine::Vector2 own{at.x, at.y};
    // Comparing path pointers would not do, as the pool may lend the same record again.
    const unsigned activation = activations_;
    PositionChange.Invoke(own);
    // The bot may have given a new path, or none, while it steered.
    if (activation != activations_) {
        return;
    }
    engine::SceneObject* driven = drivenTransform_.Get();
    if (driven == nullptr || isPathEnd_ || isStopped_) {
        return;
    }
    engine::Vector3 bot = driven->GetTransform().Position();
    if (engine::Vector2::Distance(own, {bot.x, bot.y}) > WaitDistance) {
        return;
    }
    engine::Vector2 step = navigationPath_->GetCurrentPosition() - own;
    float left = step.Magnitude();
    if (left <= PointReachedTarget) {
        // The end shows one frame late: MoveNext only raises the index, and the path sets its flag
        // when the position is next read past the last point.
        navigationPath_->MoveNext();
        isPathEnd_ = navigationPath_->IsPathEnd();
        return;
    }
    // Never past the point: a fast bot or a long frame would otherwise circle around it.
    float move = std::min(originSpeed_ * SpeedIncMultiplier * engine::Time::DeltaTime(), left);
    // The distance left is above PointReachedTarget here, so the division is never by zero. At
    // speed 4 and 0.02 s the step is 0.092.
    engine::Vector2 next = own + step / left * move;
    transform.SetPosition({next.x, next.y, at.z});
}
