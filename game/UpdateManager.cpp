/*
 * Decides whether the running version is current, outdated or too old, and refreshes the stored
 * settings from a local JSON file. A check first collects the version numbers, then compares them
 * and notifies the subscribers. The configuration number it collects is used later by
 * CheckConfigurationUpdates, so a check should come before that call.
 */
#include "game/UpdateManager.h"

#include "core/RemoteSettings.h"
#include "core/StorageFile.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "game/Game.h"
#include "game/GameDataStorage.h"

#include <stdexcept>

namespace {

std::filesystem::path ConfigurationPath() {
    return engine::Application::PersistentDataPath() / UpdateManager::ConfigurationDataName;
}

} // namespace

void UpdateManager::Activate() {
    UpdateManager& manager = Replace(std::unique_ptr<UpdateManager>(new UpdateManager()));
    if (!engine::Application::IsEditor()) {
        manager.ForceConfigurationUpdate();
    }
}

std::string UpdateManager::ServerUrlPlath() { return "file://" + ConfigurationPath().string(); }

void UpdateManager::CheckGameUpdates() { OnRemoteSettingsReceived(false, false, 0); }

// The three arguments are ignored; each call reads the settings afresh.
void UpdateManager::OnRemoteSettingsReceived(bool, bool, int) {
    // Starting from the game's own numbers makes a check in test mode end as Actual and leaves no
    // configuration difference. Otherwise these values are passed to RemoteSettings::Get along
    // with the keys.
    actualVersion = Game::Version;
    minimalVersion = Game::Version;
    configurationVersion = GameDataStorage::Instance().ConfigurationVersion();
    if (!Game::IsTestMode) {
        RemoteSettings::LoadDefaultFile();
        actualVersion = RemoteSettings::Get(ActualVersionKey, actualVersion);
        minimalVersion = RemoteSettings::Get(MinimalVersionKey, minimalVersion);
        configurationVersion = RemoteSettings::Get(ConfigurationVersionKey, configurationVersion);
    }
    CompareGameVersions();
}

// The Hard test comes last so that it overrides Soft. For version 5, actual 7 and minimal 4 give
// Soft, while minimal 6 gives Hard. Any difference from the actual version counts as Soft, even
// when the game is the newer one. Listeners are notified even if the result is unchanged.
void UpdateManager::CompareGameVersions() {
    const int version = Game::Version;
    updateState = UpdateType::Actual;
    if (actualVersion != version) {
        updateState = UpdateType::Soft;
    }
    if (version < minimalVersion) {
        updateState = UpdateType::Hard;
    }
    StateChanged.Notify();
}

void UpdateManager::CheckConfigurationUpdates() {
    // Before the first check configurationVersion is 0, so a stored record with any other version
    // is refreshed.
    if (GameDataStorage::Instance().ConfigurationVersion() != configurationVersion) {
        ForceConfigurationUpdate();
    }
}

void UpdateManager::ForceConfigurationUpdate() {
    // The fetch of ServerUrlPlath is a local file read: done at once.
    const std::filesystem::path path = ConfigurationPath();
    std::error_code ec;
    // A missing file is normal and ends quietly. If the existence test itself failed, ec is set
    // and the read is still tried, so that a failure gets logged with its reason.
    if (!std::filesystem::exists(path, ec) && !ec) {
        return;
    }
    std::string error;
    std::optional<std::string> text = StorageFile::ReadAll(path, error);
    if (!text) {
        engine::Log::Warning("Configuration " + path.filename().string() + " cannot be read (" +
                             (ec ? ec.message() : error) + "); the stored game settings stay");
        return;
    }
    // The exception stops here, so a bad file does not interrupt Activate or the caller of the
    // check.
    try {
        GameDataStorage::UpdateData(*text);
    } catch (const std::exception&) {
        engine::Log::Error("Update error");
    }
}

void UpdateManager::CreateConfig() {
    // This record has no owner: it takes the default settings and shares the live tables, so the
    // file holds the tables as they are now, not the stored settings.
    GameDataImp record;
    const std::string json = Json::Serialize(record, false);
    const std::filesystem::path path = ConfigurationPath();
    std::string error;
    if (!StorageFile::WriteAtomically(path, json + "\n", error)) {
        throw std::runtime_error("Could not write " + path.string() + ": " + error);
    }
    engine::Log::Info("data saved at:" + path.string());
}

void UpdateManager::Subscribe(const void* owner, const std::function<void()>& listener) {
    StateChanged.AddAndCall(owner, listener);
}

void UpdateManager::Unsubscribe(const void* owner) { StateChanged.Remove(owner); }
