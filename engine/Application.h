#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

// Process-wide application facilities: data folder, identity, language, flags and quit hooks.
class Application {
public:
    // Order of the quit hooks: the game's runs before the network manager's.
    enum class QuitOrder { Game = 0, Battle = 10, Network = 20, Engine = 30 };

    // The persistent data folder (created on first use). Default: $XDG_DATA_HOME/bugarena.
    static const std::filesystem::path& PersistentDataPath();
    // Sets the data folder; a lock taken on the previous one is given up.
    static void SetPersistentDataPath(const std::filesystem::path& path);
    // Takes the data folder for this process: an exclusive lock on its "bugarena.lock", held
    // until the process ends, so that two instances never share the stored records. False with
    // the reason when another process holds it or the folder cannot be made.
    static bool LockDataFolder(std::string& error);

    // The folder of the game's data assets (tables, maps, texts). Default: the build's assets/.
    static const std::filesystem::path& AssetsPath();
    static void SetAssetsPath(const std::filesystem::path& path);

    // Application identifier and version string (build constants).
    static std::string Identifier();
    static std::string Version();

    // Two-letter system language from the environment ("en", "ru", ...); "en" when unknown.
    static std::string SystemLanguage();
    static void SetSystemLanguage(const std::string& language);

    // True in debug builds (NDEBUG not defined) unless overridden for tests.
    static bool IsDebugBuild();
    static void SetDebugBuild(bool debug);
    // The development run ("the editor"): starts the game at once, skips the configuration refresh.
    static bool IsEditor();
    static void SetEditor(bool editor);

    // Keeps the screen awake (the window backend honours it).
    static void SetKeepScreenOn(bool on);
    static bool KeepScreenOn();

    // Registers a hook run once at quit, in ascending order; equal orders run in registration order.
    static int AddQuitHook(QuitOrder order, std::function<void()> hook);
    static void RemoveQuitHook(int id);
    // Runs every hook once (later calls do nothing until new hooks are added).
    static void Quit();
    // Asks the frame loop to stop after the current frame.
    static void RequestQuit();
    // SIGTERM and SIGINT ask the frame loop to stop as closing the window does (SDL's own
    // handlers, which turn them into a quit event that a headless run never reads, stay off);
    // SIGPIPE is ignored, so a write to a closed pipe fails instead of ending the process.
    static void HandleProcessSignals();
    static bool IsQuitRequested();
    // Test support: forgets hooks, overrides and the quit request.
    static void ResetForTests();
};

} // namespace engine
