#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

class PoolManager;

// Type-erased base so one pool can own holders of every record type.
class PoolObjectBase {
public:
    virtual ~PoolObjectBase() = default;

private:
    friend class PoolManager;
    // Intrusive free-list link: filing a holder back never allocates.
    PoolObjectBase* nextFree = nullptr;
};

// The pool's holder of one record. The pool owns it; its address is stable for the pool's life.
template <class T>
class PoolObject final : public PoolObjectBase {
public:
    explicit PoolObject(PoolManager* manager) : Manager(manager) {}

    // Files this holder back into its pool. The record is left as it is.
    void Return();

    T Original{};
    PoolManager* Manager = nullptr;
};

// A pool of plain records keyed by type. Holders are reused in the order they were returned;
// nothing is reset and there is no cap. Main thread only.
class PoolManager {
public:
    PoolManager() = default;
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

    // The oldest returned holder of T, or a new one with a default-made record.
    template <class T>
    PoolObject<T>* Get() {
        TypeStore& store = storage[std::type_index(typeid(T))];
        if (store.firstFree != nullptr) {
            PoolObjectBase* holder = store.firstFree;
            store.firstFree = holder->nextFree;
            if (store.firstFree == nullptr) {
                store.lastFree = nullptr;
            }
            holder->nextFree = nullptr;
            return static_cast<PoolObject<T>*>(holder);
        }
        auto holder = std::make_unique<PoolObject<T>>(this);
        PoolObject<T>* result = holder.get();
        store.owned.push_back(std::move(holder));
        return result;
    }

    // Appends the holder to the free list of T. Returning a holder once, to its own pool, is the
    // caller's duty.
    template <class T>
    void Return(PoolObject<T>* holder) {
        TypeStore& store = storage[std::type_index(typeid(T))];
        holder->nextFree = nullptr;
        if (store.lastFree == nullptr) {
            store.firstFree = holder;
        } else {
            store.lastFree->nextFree = holder;
        }
        store.lastFree = holder;
    }

    // Holders of T made so far, free or taken (diagnostics).
    template <class T>
    std::size_t CreatedCount() const {
        auto it = storage.find(std::type_index(typeid(T)));
        return it == storage.end() ? 0 : it->second.owned.size();
    }

private:
    struct TypeStore {
        std::vector<std::unique_ptr<PoolObjectBase>> owned;
        PoolObjectBase* firstFree = nullptr;
        PoolObjectBase* lastFree = nullptr;
    };

    std::unordered_map<std::type_index, TypeStore> storage;
};

template <class T>
void PoolObject<T>::Return() {
    Manager->Return(this);
}
