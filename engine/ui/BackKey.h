#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class HandleTarget;

// The device's back key (Escape, also the phone's back button) as a stack of handlers. When
// Escape goes down, only the topmost handler runs; nothing runs when the stack is empty.
// An entry whose owner has been destroyed drops out by itself. Main thread only.
class BackKey {
public:
    // Pushes a handler owned by `owner` (an owner may push several).
    static void Push(const HandleTarget& owner, std::function<void()> handler);
    // Removes the topmost entry of `owner`; false when it has none.
    static bool Pop(const HandleTarget& owner);
    // Removes every entry of `owner`.
    static void Remove(const HandleTarget& owner);
    // Whether the topmost live entry belongs to `owner`.
    static bool IsTop(const HandleTarget& owner);
    static std::size_t Count();
    static void Clear();

    // Runs the topmost handler when Escape went down this frame; true when one ran. The event
    // system calls it once per frame.
    static bool Process();
    // Runs the topmost handler now; true when there was one.
    static bool Invoke();
};

} // namespace engine
