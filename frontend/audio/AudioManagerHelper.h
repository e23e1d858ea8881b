#pragma once

#include "engine/Handle.h"

#include <functional>
#include <vector>

namespace engine {
class AudioSource;
class SceneObject;
class Template;
} // namespace engine

// The pool of audio players of one manager: first in, first out, growing only. A player that
// is still playing at the head of the queue is not reused, so the pool grows instead.
class AudioManagerHelper {
public:
    AudioManagerHelper(engine::SceneObject& holder, const engine::Template* audioSourceSettings,
                       std::function<void()> fillState);

    // The mute state last read from the user record.
    bool IsMute = false;

    // Lends a player, given the manager's mute state; null when no player can be made.
    engine::AudioSource* GetSource();
    // Takes a player back under the manager, still playing.
    void ReturnSource(engine::AudioSource* source);
    // The user-record listener: runs the manager's refresh.
    void ProcessModel();

    // Every player this helper made and that still exists, lent or pooled.
    std::vector<engine::AudioSource*> Players() const;

private:
    engine::Handle<engine::SceneObject> holder;
    const engine::Template* audioSourceSettings;
    std::function<void()> fillState;
    // The returned players, oldest first, in a ring that only grows: a player is lent and
    // returned at every sound, and a ring does not touch the heap for it as a deque would.
    std::vector<engine::Handle<engine::AudioSource>> pool;
    std::size_t poolHead = 0;
    std::size_t pooled = 0;

    engine::Handle<engine::AudioSource>& PoolFront() { return pool[poolHead]; }
    void PoolPopFront();
    std::vector<engine::Handle<engine::AudioSource>> made;
};
