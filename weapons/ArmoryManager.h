#pragma once

#include "battle/IBattleArmory.h"
#include "core/SingleInstance.h"

#include <memory>

// Stand-in of the armory registry until the weapons are built: it keeps the battle manager as its
// network outlet while a round runs; no shot reaches it yet.
class ArmoryManager : public SingleInstance<ArmoryManager>, public IBattleArmory {
public:
    static ArmoryManager& Activate() {
        return Install(std::make_unique<ArmoryManager>(), "ArmoryManager", " is already active.");
    }
    // Per-frame tick of the armory registry.
    void Update() {}

    IArmoryManagerExtension* Extension() const { return extension_; }

    void LinkGameManager(IArmoryManagerExtension* extension) override { extension_ = extension; }
    void UnlinkGameManager() override { extension_ = nullptr; }
    // Nothing queues shots or their ends before the weapons.
    void RegisterArmoryObject(PoolObject<ArmoryObjectData>*, bool) override {}
    void ChangeArmoryObjectState(PoolObject<ArmoryObjectState>*, bool) override {}

private:
    IArmoryManagerExtension* extension_ = nullptr;
};
