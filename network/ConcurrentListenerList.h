#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// A list of callbacks that several threads may call and change at once. Copies share one list, so
// a connection and its threads see the same listeners. Removing a listener waits until no other
// thread is inside a call of this list: once Remove or Clear returns, the removed callback is not
// running and will not run again (a callback may remove itself or others from inside a call).
template <class... Args>
class ConcurrentListenerList {
public:
    using Callback = std::function<void(Args...)>;

    ConcurrentListenerList() : impl(std::make_shared<Impl>()) {}

    // Adds a callback and returns its id for Remove.
    int Add(Callback callback)
    {
        std::lock_guard lock(impl->mutex);
        int id = ++impl->lastId;
        impl->entries.push_back({id, std::move(callback)});
        return id;
    }

    void Remove(int id)
    {
        std::lock_guard lock(impl->mutex);
        std::erase_if(impl->entries, [id](const Entry& entry) { return entry.id == id; });
    }

    void Clear()
    {
        std::lock_guard lock(impl->mutex);
        impl->entries.clear();
    }

    std::size_t Count() const
    {
        std::lock_guard lock(impl->mutex);
        return impl->entries.size();
    }

    // Calls every callback in the order they were added. Callbacks added during the call are not
    // called this time; callbacks removed during the call are skipped.
    void Invoke(Args... args) const
    {
        std::lock_guard lock(impl->mutex);
        std::vector<int> ids;
        ids.reserve(impl->entries.size());
        for (const Entry& entry : impl->entries) {
            ids.push_back(entry.id);
        }
        for (int id : ids) {
            Callback callback;
            for (const Entry& entry : impl->entries) {
                if (entry.id == id) {
                    callback = entry.callback;
                    break;
                }
            }
            if (callback) {
                callback(args...);
            }
        }
    }

private:
    struct Entry {
        int id;
        Callback callback;
    };
    struct Impl {
        // Recursive: a callback may change the list it is called from.
        mutable std::recursive_mutex mutex;
        std::vector<Entry> entries;
        int lastId = 0;
    };
    std::shared_ptr<Impl> impl;
};
