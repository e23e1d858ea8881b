#pragma once

#include "engine/Guard.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// A list of callbacks that several threads may call and change at once. No lock is held while a
// callback runs, a call allocates nothing (it walks a shared snapshot of the list; only Add and
// Remove build a new one), and each callback runs guarded: a throwing one is logged and the
// others still run, so a listener on a socket thread cannot end the process.
// Once Remove or Clear returns, the removed callback is not running on another thread and will not
// start again. Called from inside a callback of this list, Remove does not wait (the callback may
// remove itself or others; waiting there could wait on a thread that waits on this one).
template <class... Args>
class ConcurrentListenerList {
public:
    using Callback = std::function<void(Args...)>;

    ConcurrentListenerList() : entries(std::make_shared<const Entries>()) {}
    // The threads reach one list through its owner; a copy would silently split it.
    ConcurrentListenerList(const ConcurrentListenerList&) = delete;
    ConcurrentListenerList& operator=(const ConcurrentListenerList&) = delete;

    // Adds a callback and returns its id for Remove.
    int Add(Callback callback) {
        auto node = std::make_shared<Node>();
        node->callback = std::move(callback);
        std::lock_guard lock(mutex);
        node->id = ++lastId;
        auto next = std::make_shared<Entries>(*entries);
        next->push_back(std::move(node));
        entries = std::move(next);
        return lastId;
    }

    void Remove(int id) {
        std::unique_lock lock(mutex);
        auto next = std::make_shared<Entries>();
        next->reserve(entries->size());
        for (const auto& node : *entries) {
            if (node->id == id) {
                node->removed.store(true);
            } else {
                next->push_back(node);
            }
        }
        entries = std::move(next);
        WaitForOtherCalls(lock);
    }

    void Clear() {
        std::unique_lock lock(mutex);
        for (const auto& node : *entries) {
            node->removed.store(true);
        }
        entries = std::make_shared<const Entries>();
        WaitForOtherCalls(lock);
    }

    std::size_t Count() const {
        std::lock_guard lock(mutex);
        return entries->size();
    }

    // Calls every callback in the order they were added. Callbacks added during the call are not
    // called this time; callbacks removed during the call are skipped.
    void Invoke(Args... args) const {
        Call call;
        {
            std::lock_guard lock(mutex);
            call.snapshot = entries;
            call.thread = std::this_thread::get_id();
            call.sequence = ++lastCall;
            call.next = calls;
            calls = &call;
        }
        for (const auto& node : *call.snapshot) {
            if (!node->removed.load()) {
                engine::Guard("Listener", [&] { node->callback(args...); });
            }
        }
        std::lock_guard lock(mutex);
        for (Call** link = &calls; *link != nullptr; link = &(*link)->next) {
            if (*link == &call) {
                *link = call.next;
                break;
            }
        }
        if (waiting > 0) {
            callEnded.notify_all();
        }
    }

private:
    struct Node {
        int id = 0;
        Callback callback;
        std::atomic<bool> removed{false};
    };
    using Entries = std::vector<std::shared_ptr<Node>>;

    // One running Invoke, linked on its own stack frame so that a call allocates nothing.
    struct Call {
        std::shared_ptr<const Entries> snapshot;
        std::thread::id thread;
        std::uint64_t sequence = 0;
        Call* next = nullptr;
    };

    // Waits until every call on another thread that began before now has ended, unless this
    // thread is itself inside a call of this list.
    void WaitForOtherCalls(std::unique_lock<std::mutex>& lock) {
        const auto self = std::this_thread::get_id();
        for (const Call* call = calls; call != nullptr; call = call->next) {
            if (call->thread == self) {
                return;
            }
        }
        const std::uint64_t before = lastCall;
        ++waiting;
        callEnded.wait(lock, [&] {
            for (const Call* call = calls; call != nullptr; call = call->next) {
                if (call->sequence <= before) {
                    return false;
                }
            }
            return true;
        });
        --waiting;
    }

    mutable std::mutex mutex;
    mutable std::condition_variable callEnded;
    std::shared_ptr<const Entries> entries;
    mutable Call* calls = nullptr;
    mutable std::uint64_t lastCall = 0;
    int waiting = 0;
    int lastId = 0;
};
