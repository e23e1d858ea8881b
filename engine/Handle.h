#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

// Base of everything a weak handle can point at (scene objects, components). Each target takes a
// slot in a process-wide table; the slot's generation moves on when the target dies, so a stale
// handle reads as empty.
class HandleTarget {
public:
    HandleTarget();
    HandleTarget(const HandleTarget&) = delete;
    HandleTarget& operator=(const HandleTarget&) = delete;
    virtual ~HandleTarget();

    std::uint32_t HandleSlot() const { return slot_; }
    std::uint32_t HandleGeneration() const { return generation_; }

    // True while the slot still names this target (false once it is destroyed).
    static bool IsAlive(std::uint32_t slot, std::uint32_t generation);

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

// Weak reference: empty by default, empty again once its target is destroyed.
// Works for interfaces too: the pointer is kept next to the slot of the target that owns it.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {} // NOLINT: reads like a null pointer

    // From a target that is itself a HandleTarget.
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*> && std::is_base_of_v<HandleTarget, U>, int> = 0>
    Handle(U* target) // NOLINT: a handle is made wherever a pointer is given
        : ptr_(target),
          slot_(target != nullptr ? target->HandleSlot() : 0),
          generation_(target != nullptr ? target->HandleGeneration() : 0) {}

    // From a pointer (e.g. an interface) whose lifetime is that of `owner`.
    Handle(T* ptr, const HandleTarget& owner)
        : ptr_(ptr), slot_(owner.HandleSlot()), generation_(owner.HandleGeneration()) {}

    // Converts between related handle types (derived to base).
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>, int> = 0>
    Handle(const Handle<U>& other) // NOLINT: as pointers convert
        : ptr_(other.RawUnchecked()), slot_(other.Slot()), generation_(other.Generation()) {}

    // The target, or nullptr once it is gone.
    T* Get() const { return ptr_ != nullptr && HandleTarget::IsAlive(slot_, generation_) ? ptr_ : nullptr; }
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { *this = Handle(); }

    // Same target (both empty counts as the same).
    template <class U>
    bool operator==(const Handle<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return !IsValid(); }
    bool operator==(const T* other) const { return Get() == other; }

    T* RawUnchecked() const { return ptr_; }
    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }

private:
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace engine
