#pragma once

#include "core/ListenerList.h"
#include "core/SingleInstance.h"

#include <functional>
#include <memory>
#include <string>

enum class UpdateType { None = 0, Actual = 1, Soft = 2, Hard = 3 };

// The version check against the remote-settings integers, and the configuration refresh from
// "GameData.json" in the data folder.
class UpdateManager : public SingleInstance<UpdateManager> {
public:
    static constexpr const char* ActualVersionKey = "ActualVersion";
    static constexpr const char* MinimalVersionKey = "MinimalVersion";
    static constexpr const char* ConfigurationVersionKey = "ConfigurationVersion";
    static constexpr const char* ConfigurationDataName = "GameData.json";

    // Creates the manager (a second call replaces it); outside the editor, refreshes the
    // configuration.
    static void Activate();

    // "file://" and the path of "GameData.json" in the data folder.
    static std::string ServerUrlPlath();

    void CheckGameUpdates();
    void OnRemoteSettingsReceived(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);
    void CompareGameVersions();
    // Refreshes the configuration when the record's version differs from the last check's.
    void CheckConfigurationUpdates();
    // Reads "GameData.json" (when it exists) into the game-settings store; a text that is not a
    // record logs "Update error" and changes nothing.
    void ForceConfigurationUpdate();
    // Writes "GameData.json" from the defaults and the current tables; write failures throw.
    static void CreateConfig();

    void Subscribe(const void* owner, const std::function<void()>& listener);
    void Unsubscribe(const void* owner);

    UpdateType UpdateState() const { return updateState; }
    int ActualVersion() const { return actualVersion; }
    int MinimalVersion() const { return minimalVersion; }
    int ConfigurationVersion() const { return configurationVersion; }

private:
    UpdateManager() = default;

    UpdateType updateState = UpdateType::None;
    int actualVersion = 0;
    int minimalVersion = 0;
    int configurationVersion = 0;
    ListenerList StateChanged;
};
