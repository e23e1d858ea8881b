#pragma once

#include "bots/navigation/NavigationPathPool.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/Math.h"

#include <functional>

namespace engine {
class SceneObject;
}

// Runs along a path ahead of its bot and reports its position every frame; the bot steers toward
// it. It waits while its bot lags more than WaitDistance behind.
class NavigationLeader : public engine::Component {
public:
    static constexpr float SpeedIncMultiplier = 1.15F;
    static constexpr float WaitDistance = 3.0F;
    static constexpr float PointReachedTarget = 0.1F;

    // The leader's position, every frame while it has a path.
    engine::Event<engine::Vector2> PositionChange;

    // Takes the path (the one held before goes back to its pool), the bot's object and the listener
    // that replaces any earlier one, and stands on the path's first point. Without a path the
    // leader stops and waits for the next one.
    void Activate(PooledNavigationPath path, engine::Handle<engine::SceneObject> driven,
                  std::function<void(engine::Vector2)> callback);
    void SetSpeed(float speed) { originSpeed_ = speed; }
    float Speed() const { return originSpeed_; }

    bool IsActive() const { return isActive_; }
    bool IsStopped() const { return isStopped_; }
    void SetStopped(bool stopped) { isStopped_ = stopped; }
    bool IsPathEnd() const { return isPathEnd_; }
    void SetPathEnd(bool pathEnd) { isPathEnd_ = pathEnd; }
    const NavigationPath* Path() const { return navigationPath_.get(); }

protected:
    void Update() override;

private:
    engine::Handle<engine::SceneObject> drivenTransform_;
    PooledNavigationPath navigationPath_;
    float originSpeed_ = 1.0F;
    unsigned activations_ = 0;
    bool isActive_ = false;
    bool isStopped_ = false;
    bool isPathEnd_ = false;
};
