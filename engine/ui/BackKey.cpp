/*
 * Keeps one process-wide list of handlers, the last entry being the top. Owners are remembered by
 * slot and generation rather than by pointer, so IsTop, Count and Invoke can first throw out
 * entries of destroyed owners and then look at the back.
 */
#include "engine/ui/BackKey.h"

#include "engine/Handle.h"
#include "engine/Input.h"
#include "engine/Scene.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Entry {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    std::function<void()> handler;

    bool Alive() const { return HandleTarget::IsAlive(slot, generation); }
    bool Owns(const HandleTarget& owner) const {
        return slot == owner.HandleSlot() && generation == owner.HandleGeneration();
    }
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

void DropDead() {
    std::erase_if(Entries(), [](const Entry& e) { return !e.Alive(); });
}

} // namespace

void BackKey::Push(const HandleTarget& owner, std::function<void()> handler) {
    Entries().push_back(Entry{owner.HandleSlot(), owner.HandleGeneration(), std::move(handler)});
}

bool BackKey::Pop(const HandleTarget& owner) {
    auto& entries = Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->Owns(owner)) {
            // The base of a reverse iterator lies one past its element, hence the step. With
            // entries A, B, A, popping A leaves A, B.
            entries.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

void BackKey::Remove(const HandleTarget& owner) {
    std::erase_if(Entries(), [&owner](const Entry& e) { return e.Owns(owner); });
}

bool BackKey::IsTop(const HandleTarget& owner) {
    DropDead();
    return !Entries().empty() && Entries().back().Owns(owner);
}

std::size_t BackKey::Count() {
    DropDead();
    return Entries().size();
}

void BackKey::Clear() { Entries().clear(); }

bool BackKey::Process() { return Input::GetKeyDown(KeyCode::Escape) && Invoke(); }

// Running a handler does not remove its entry: until someone pops it, the next Escape runs the
// same handler again.
bool BackKey::Invoke() {
    DropDead();
    if (Entries().empty()) {
        return false;
    }
    // A copy: the handler may push or pop.
    std::function<void()> handler = Entries().back().handler;
    Scene::Guard("Back key handler", handler);
    return true;
}

} // namespace engine
