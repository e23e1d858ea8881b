#include "engine/Handle.h"

#include <vector>

namespace engine {
namespace {

// Slot 0 is never handed out, so a default handle is always empty. Main thread only.
struct SlotTable {
    std::vector<std::uint32_t> generations{0};
    std::vector<std::uint32_t> freeSlots;
};

// Never destroyed: scene objects held by other statics release their slots during exit.
SlotTable& Table() {
    static SlotTable* table = new SlotTable;
    return *table;
}

} // namespace

HandleTarget::HandleTarget() {
    SlotTable& table = Table();
    if (!table.freeSlots.empty()) {
        slot_ = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(table.generations.size());
        table.generations.push_back(0);
    }
    generation_ = ++table.generations[slot_];
}

HandleTarget::~HandleTarget() {
    SlotTable& table = Table();
    ++table.generations[slot_];
    table.freeSlots.push_back(slot_);
}

bool HandleTarget::IsAlive(std::uint32_t slot, std::uint32_t generation) {
    const SlotTable& table = Table();
    return slot != 0 && slot < table.generations.size() && table.generations[slot] == generation;
}

} // namespace engine
