#pragma once

#include "battle/IArmoryManagerExtension.h"

class ArmoryObjectData;
class ArmoryObjectState;
template <class T>
class PoolObject;

// The armory registry as the battle manager reaches it (the registry sits in a higher folder).
class IBattleArmory {
public:
    virtual ~IBattleArmory() = default;

    // Clears the registry and makes `extension` its network outlet.
    virtual void LinkGameManager(IArmoryManagerExtension* extension) = 0;
    // Drops the outlet and clears the registry.
    virtual void UnlinkGameManager() = 0;
    virtual void RegisterArmoryObject(PoolObject<ArmoryObjectData>* shot, bool fromNetwork) = 0;
    virtual void ChangeArmoryObjectState(PoolObject<ArmoryObjectState>* end, bool fromNetwork) = 0;
};
