#include "battle/GameManager.h"

#include "core/Exceptions.h"
#include "engine/Scene.h"
#include "network/RoomLink.h"

GameManager::GameManager() = default;

// Here, where the room link is a complete type.
GameManager::~GameManager() = default;

GameManager::LinkState GameManager::RoomLinkState() const {
    if (roomLinkStateForTests_) {
        return *roomLinkStateForTests_;
    }
    return roomLink_ ? roomLink_->State() : LinkState::None;
}

GameManager* GameManager::Create() {
    if (instance_) {
        throw InvalidOperationException("GameManager already created");
    }
    engine::SceneObject* object = engine::Scene::Current().CreateObject("GameManager");
    GameManager* manager = object->AddComponent<GameManager>();
    instance_ = manager;
    return manager;
}

void GameManager::OpenRoomConnection(const GameRoomProperties& room, const std::string&) {
    battleState_ = ::BattleState::None;
    IsBattleLoaded = false;
    if (roomLink_) {
        roomLink_->Disconnect();
    }
    roomLink_ = std::make_unique<NetworkManager::RoomLink>();
    roomLink_->Connect(room);
}

void GameManager::CloseRoomConnection() {
    if (roomLink_) {
        roomLink_->Disconnect();
    }
}

void GameManager::OnDestroy() { roomLink_.reset(); }
