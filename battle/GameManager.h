#pragma once

#include "battle/BattleState.h"
#include "battle/IPlayersManagerExtension.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "network/GameRoomProperties.h"
#include "network/NetworkManager.h"
#include "network/RoomLinkState.h"

#include <memory>
#include <optional>
#include <string>

// Start-up stand-in of the battle manager: it opens and closes the room connection, so the game
// can reach the room and the body selection; its battle state stays None.
class GameManager : public engine::Component, public IPlayersManagerExtension {
public:
    using LinkState = ::RoomLinkState;

    GameManager();
    ~GameManager() override;

    // Makes the battle manager's scene object; a second call throws.
    static GameManager* Create();
    static GameManager* Instance() { return instance_.Get(); }

    // The room link's state; None before the first room connection.
    LinkState RoomLinkState() const;
    ::BattleState BattleState() const { return battleState_; }

    // Test seam, used only by tests: the stand-in cannot reach these states by itself, so tests of
    // the game's state machine set them. The room link state holds until cleared with nullopt;
    // the battle state until the next room connection.
    void SetRoomLinkStateForTests(std::optional<LinkState> state) { roomLinkStateForTests_ = state; }
    void SetBattleStateForTests(::BattleState state) { battleState_ = state; }
    bool IsBattleLoaded = false;

    // Stand-in of the body choice: keeps the chosen body type for the battle to spawn later.
    void InitiatePlayer(int bodyType) { InitiatedBody = bodyType; }
    int InitiatedBody = -1;

    // Opens a new room link to the room (mapId is not used).
    void OpenRoomConnection(const GameRoomProperties& room, const std::string& mapId = {});
    // Sends the departures of this client's users and drops the room connection.
    void CloseRoomConnection();

protected:
    void OnDestroy() override;

private:
    ::BattleState battleState_ = ::BattleState::None;
    std::optional<LinkState> roomLinkStateForTests_;
    std::unique_ptr<NetworkManager::RoomLink> roomLink_;
    static inline engine::Handle<GameManager> instance_;
};
