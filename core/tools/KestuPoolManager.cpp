/*
 * Recycles scene objects through one first-in, first-out list per template. Create takes the
 * oldest usable instance from the template's list, or instantiates a new one and records its
 * origin; Return uses that origin to find the list again. Lists are keyed by template address, so
 * two equal templates at different addresses do not share instances. They store handles, and
 * Create checks each one before reuse.
 */
#include "core/tools/KestuPoolManager.h"

#include "core/tools/KestuPoolObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"

#include <vector>

engine::Handle<KestuPoolManager> KestuPoolManager::main;

KestuPoolManager* KestuPoolManager::Main() {
    // The cached pool is checked on each call, so a destroyed one leads to a new search. A failed
    // search caches null and the next call searches again.
    if (KestuPoolManager* pool = main.Get(); pool != nullptr && !pool->GetSceneObject().IsDestroyed()) {
        return pool;
    }
    KestuPoolManager* found = engine::Scene::Current().FindObjectOfType<KestuPoolManager>(true);
    main = found;
    return found;
}

void KestuPoolManager::SetMain(KestuPoolManager* pool) { main = pool; }

KestuPoolObject* KestuPoolManager::Create(const engine::Template& source, engine::Vector3 position,
                                          engine::Quaternion rotation) {
    // The z of the requested position is dropped; instances are placed at z = 0.
    const engine::Vector2 place{position.x, position.y};
    if (auto it = storage.find(&source); it != storage.end()) {
        auto& list = it->second;
        // Instances destroyed elsewhere while pooled are skipped.
        while (!list.Empty()) {
            // Popping comes before the check, so unusable entries leave the list for good.
            KestuPoolObject* instance = list.PopFront();
            if (instance != nullptr && !instance->GetSceneObject().IsDestroyed()) {
                instance->Activate(place, rotation);
                return instance;
            }
        }
    }
    engine::SceneObject* object =
        source.Instantiate(&GetSceneObject(), engine::Vector3{place.x, place.y, 0.0F}, rotation);
    auto* instance = object != nullptr ? object->GetComponent<KestuPoolObject>() : nullptr;
    if (instance == nullptr) {
        engine::Log::Error("Template '" + source.Folder() + "/" + source.Name() + "' has no KestuPoolObject");
        // The object was already created under the pool, so it must be destroyed before giving up.
        if (object != nullptr) {
            GetSceneObject().GetScene().Destroy(object);
        }
        return nullptr;
    }
    instance->Activate(place, rotation);
    // Return files the instance under this pointer, which has to be the same address that Create
    // looks up.
    instance->SetOrigin(&source);
    return instance;
}

void KestuPoolManager::Return(KestuPoolObject& instance) {
    const engine::Template* origin = instance.Origin();
    auto it = storage.find(origin);
    if (it == storage.end()) {
        instance.GetSceneObject().SetParent(&GetSceneObject());
        it = storage.emplace(origin, Queue{}).first;
    }
    instance.Deactivate();
    it->second.PushBack(&instance);
}

// The list must not be empty; Create checks that first. Moving `head` avoids shifting the
// remaining items, and clearing after the last one resets the list while keeping its capacity.
KestuPoolObject* KestuPoolManager::Queue::PopFront() {
    KestuPoolObject* instance = items[head].Get();
    if (++head == items.size()) {
        items.clear();
        head = 0;
    }
    return instance;
}

void KestuPoolManager::Queue::PushBack(KestuPoolObject* instance) {
    // With capacity 4, four items and `head` at 3, the three taken slots are erased, the last item
    // moves to index 0 and the new one is appended without reallocating.
    if (head > 0 && items.size() == items.capacity()) {
        // Reuse the slots already taken from the front before growing.
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
    }
    items.emplace_back(instance);
}

void KestuPoolManager::ClearPool() {
    storage.clear();
    engine::SceneObject& root = GetSceneObject();
    engine::Scene& scene = root.GetScene();
    // Children are collected before any is destroyed, so the loop does not depend on a child list
    // that may change under it. Instances in use that are still children of the pool are destroyed
    // too.
    std::vector<engine::Handle<engine::SceneObject>> children;
    children.reserve(root.ChildCount());
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        children.emplace_back(root.GetChild(i));
    }
    for (const auto& child : children) {
        if (engine::SceneObject* object = child.Get()) {
            scene.Destroy(object);
        }
    }
}

// Entries whose object was destroyed while pooled still count until Create pops them.
std::size_t KestuPoolManager::PooledCount(const engine::Template& source) const {
    auto it = storage.find(&source);
    return it == storage.end() ? 0 : it->second.Size();
}
