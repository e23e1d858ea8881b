#include "battle/GameManager.h"

#include "core/Exceptions.h"
#include "engine/Log.h"
#include "engine/Scene.h"

GameManager* GameManager::Create() {
    if (instance_) {
        throw InvalidOperationException("GameManager already created");
    }
    engine::SceneObject* object = engine::Scene::Current().CreateObject("GameManager");
    GameManager* manager = object->AddComponent<GameManager>();
    instance_ = manager;
    return manager;
}

void GameManager::OpenRoomConnection(const NetworkManager::ServerLink::GameRoomProperties& room, const std::string&) {
    engine::Log::Info("Room connection to " + room.Address + ":" + std::to_string(room.Port) + " is not available yet");
}
