#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Template;
}

class KestuPoolObject;

// Pool of scene objects keyed by the template they were made from. Pooled instances are inactive
// children of the pool's object and come back in the order they were returned; nothing is reset.
class KestuPoolManager : public engine::Component {
public:
    // The pool the game uses: the one set by SetMain, else the first in the scene (cached).
    static KestuPoolManager* Main();
    static void SetMain(KestuPoolManager* pool);

    // An inactive instance of the template placed at (x, y, 0) with the rotation and activated, or
    // a new instance under the pool's object. The template's root must carry a KestuPoolObject;
    // nullptr when it does not.
    KestuPoolObject* Create(const engine::Template& source, engine::Vector3 position, engine::Quaternion rotation);
    // Deactivates the instance and files it under its origin template.
    void Return(KestuPoolObject& instance);
    // Forgets every list and destroys every child of the pool's object.
    void ClearPool();

    // Pooled (inactive) instances of a template (diagnostics, tests).
    std::size_t PooledCount(const engine::Template& source) const;

private:
    // The pooled instances of one template in return order, oldest at `head`. A vector that keeps
    // its capacity: a deque's blocks are freed and made again as instances go round.
    struct Queue {
        std::vector<engine::Handle<KestuPoolObject>> items;
        std::size_t head = 0;

        bool Empty() const { return head == items.size(); }
        std::size_t Size() const { return items.size() - head; }
        KestuPoolObject* PopFront();
        void PushBack(KestuPoolObject* instance);
    };

    std::unordered_map<const engine::Template*, Queue> storage;

    static engine::Handle<KestuPoolManager> main;
};
