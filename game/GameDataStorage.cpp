/*
 * Connects the game-settings record to the generic store: where its file lies, how a record is
 * made and bound, and how its version and change date are kept. Activate must run before
 * GameDataView can give out the record.
 */
#include "game/GameDataStorage.h"

#include "core/GameDataView.h"
#include "engine/Application.h"

void GameDataStorage::Activate() {
    DataStorage::Activate([] { return std::unique_ptr<DataStorage>(new GameDataStorage()); });
    // The lambda asks the store on each call instead of keeping a pointer, so the view gets null
    // while no store is active.
    GameDataView::Install([]() -> const IGameData* { return IsActive() ? &Instance() : nullptr; });
}

std::filesystem::path GameDataStorage::GetStoragePath() const {
    return engine::Application::PersistentDataPath() / FileName;
}

std::unique_ptr<GameDataImp> GameDataStorage::CreateImpl() { return std::make_unique<GameDataImp>(this); }

std::unique_ptr<GameDataImp> GameDataStorage::CreateImpl(std::unique_ptr<GameDataImp> data) {
    data->SetOwner(this);
    return data;
}

void GameDataStorage::ImplChanged(GameDataImp& value) { value.SetChangeDate(DateTimeOffset::UtcNow()); }

void GameDataStorage::ApplyData(GameDataImp& data) { data.ApplyData(); }

// Steps up one version at a time: a record at 0 ends at 1, and one at 2 is left alone because
// LocalVersion is 1.
void GameDataStorage::IncreaseVersion(GameDataImp& data) {
    while (data.Version() < LocalVersion) {
        data.SetVersion(data.Version() + 1);
    }
}

bool GameDataStorage::NeedToMigrate(const GameDataImp& data) const { return data.Version() <= 0; }

std::unique_ptr<GameDataImp> GameDataStorage::ReadImpl(const std::string& text) {
    // Has no owner at this point; the CreateImpl overload that takes a record binds it.
    auto record = std::make_unique<GameDataImp>();
    record->DetachTables();
    Json::DeserializeInto(text, *record);
    // Reached only if the parse did not throw, so a failed read leaves the live tables as they
    // were.
    record->CommitTables();
    return record;
}
