#pragma once

#include "battle/BattleState.h"
#include "battle/IPlayersManagerExtension.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "network/ServerLink.h"

#include <string>

// Start-up stand-in of the battle manager: made once, opens no room yet, so its room link stays
// None and its battle state None.
class GameManager : public engine::Component, public IPlayersManagerExtension {
public:
    // The room link's states as the battle manager reports them.
    enum class LinkState { None = 0, Connecting = 1, Connected = 2, Disconnected = 3, Error = 4 };

    // Makes the battle manager's scene object; a second call throws.
    static GameManager* Create();
    static GameManager* Instance() { return instance_.Get(); }

    LinkState RoomLinkState() const { return LinkState::None; }
    ::BattleState BattleState() const { return battleState_; }
    bool IsBattleLoaded = false;

    void OpenRoomConnection(const NetworkManager::ServerLink::GameRoomProperties& room, const std::string& mapId = {});
    void CloseRoomConnection() {}

private:
    ::BattleState battleState_ = ::BattleState::None;
    static inline engine::Handle<GameManager> instance_;
};
