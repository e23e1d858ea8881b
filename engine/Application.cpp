/*
 * Keeps the process-wide settings, the data folder lock and the quit hooks in one shared state.
 * The accessors take its mutex, which is not recursive, so code holding it must not call another
 * of them. A stop can be requested by the program or by a signal; the signal goes through a
 * separate atomic, and IsQuitRequested merges the two. Requesting a stop runs no hooks: that is
 * left to Quit.
 */
#include "engine/Application.h"

#include "engine/RegularFile.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#ifndef BUGARENA_BUNDLE_ID
#define BUGARENA_BUNDLE_ID "com.bugarena.client"
#endif
#ifndef BUGARENA_ASSETS_DIR
// A relative fallback, so it resolves against the working directory of the process.
#define BUGARENA_ASSETS_DIR "assets"
#endif
#ifndef BUGARENA_VERSION_STRING
#define BUGARENA_VERSION_STRING "0.1.0"
#endif

namespace engine {
namespace {

struct QuitHook {
    int id;
    Application::QuitOrder order;
    std::function<void()> hook;
};

struct AppState {
    std::mutex mutex;
    std::filesystem::path dataPath;
    bool dataPathCreated = false;
    // -1 while no lock is held. The open descriptor is what holds the lock, so it must stay open
    // as long as the folder is in use.
    int lockFd = -1;
    std::filesystem::path assetsPath{BUGARENA_ASSETS_DIR};
    std::optional<std::string> language;
    // Unset means that the build decides; an explicit false is a real override and differs from
    // that.
    std::optional<bool> debugBuild;
    bool editor = false;
    bool keepScreenOn = false;
    bool quitRequested = false;
    int nextHookId = 1;
    std::vector<QuitHook> hooks;
};

// Never destroyed: components that die during static destruction still take their quit hooks back.
AppState& State() {
    static AppState* state = new AppState;
    return *state;
}

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
// result is /home/u/.local/share/bugarena; with neither, the folder depends on where the process
// was started.
std::filesystem::path DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "bugarena";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "bugarena";
    }
    return std::filesystem::current_path() / "bugarena-data";
}

} // namespace

const std::filesystem::path& Application::PersistentDataPath() {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.dataPath.empty()) {
        state.dataPath = DefaultDataPath();
    }
    if (!state.dataPathCreated) {
        // Made once per path; the stores and the log ask for it on every write.
        std::error_code ignored;
        // A failure is dropped here and not retried for this path, since the flag is set either
        // way. LockDataFolder checks that the folder exists and reports it.
        std::filesystem::create_directories(state.dataPath, ignored);
        state.dataPathCreated = true;
    }
    return state.dataPath;
}

// Clearing the created flag makes the next PersistentDataPath call create the new folder. An empty
// path brings the default back on that call. The new folder starts unlocked, so LockDataFolder has
// to be called again.
void Application::SetPersistentDataPath(const std::filesystem::path& path) {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    state.dataPath = path;
    state.dataPathCreated = false;
    if (state.lockFd >= 0) {
        ::close(state.lockFd);
        state.lockFd = -1;
    }
}

bool Application::LockDataFolder(std::string& error) {
    // Fetched before the mutex is taken, because PersistentDataPath locks the same mutex and would
    // deadlock below.
    const std::filesystem::path folder = PersistentDataPath();
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    // Locking again through a second descriptor would conflict with the lock this process already
    // holds and look like another instance, so a repeated call succeeds early.
    if (state.lockFd >= 0) {
        return true;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "data folder " + folder.string() + " cannot be made";
        return false;
    }
    const std::filesystem::path lockPath = folder / "bugarena.lock";
    std::string openError;
    const int fd = RegularFile::OpenForWriting(lockPath, true, true, openError);
    if (fd < 0) {
        error = "cannot open " + lockPath.string() + ": " + openError;
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of blocking start-up until the other process
    // ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        const int code = errno;
        ::close(fd);
        error = code == EWOULDBLOCK ? "data folder " + folder.string() + " is in use by another instance of the game"
                                    : "cannot lock " + lockPath.string() + ": " + std::strerror(code);
        return false;
    }
    state.lockFd = fd;
    return true;
}

const std::filesystem::path& Application::AssetsPath() {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    return state.assetsPath;
}

void Application::SetAssetsPath(const std::filesystem::path& path) {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    state.assetsPath = path;
}

std::string Application::Identifier() { return BUGARENA_BUNDLE_ID; }

std::string Application::Version() { return BUGARENA_VERSION_STRING; }

std::string Application::SystemLanguage() {
    AppState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.language) {
            return *state.language;
        }
    }
    // The first usable variable wins. "ru_RU.UTF-8" gives "ru", while "C" is too short and
    // "C.UTF-8" starts with C, so both fall through to the next name.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && std::char_traits<char>::length(value) >= 2 && value[0] != 'C') {
            std::string code(value, 2);
            // Lowercased by ASCII arithmetic, so the result does not depend on the C locale.
            std::transform(code.begin(), code.end(), code.begin(),
                           [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
            return code;
        }
    }
    return "en";
}

void Application::SetSystemLanguage(const std::string& language) {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    state.language = language;
}

bool Application::IsDebugBuild() {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.debugBuild) {
        return *state.debugBuild;
    }
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Application::SetDebugBuild(bool debug) {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    state.debugBuild = debug;
}

bool Application::IsEditor() {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    return state.editor;
}

void Application::SetEditor(bool editor) {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    state.editor = editor;
}

void Application::SetKeepScreenOn(bool on) {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    state.keepScreenOn = on;
}

bool Application::KeepScreenOn() {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    return state.keepScreenOn;
}

int Application::AddQuitHook(QuitOrder order, std::function<void()> hook) {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    // Ids only count up and are not reused, so a stale id cannot remove somebody else's hook.
    int id = state.nextHookId++;
    state.hooks.push_back({id, order, std::move(hook)});
    return id;
}

void Application::RemoveQuitHook(int id) {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.hooks, [id](const QuitHook& h) { return h.id == id; });
}

// The hooks are swapped out under the mutex and run after it is released, so a hook may call back
// into Application without deadlocking. A hook added meanwhile lands in the emptied list and waits
// for the next Quit.
void Application::Quit() {
    std::vector<QuitHook> hooks;
    {
        AppState& state = State();
        std::lock_guard lock(state.mutex);
        hooks.swap(state.hooks);
    }
    // The sort must be stable to keep registration order among equals: Network, Game A, Game B run
    // as Game A, Game B, Network.
    std::stable_sort(hooks.begin(), hooks.end(),
                     [](const QuitHook& a, const QuitHook& b) { return a.order < b.order; });
    for (auto& h : hooks) {
        h.hook();
    }
}

namespace {

// Set by the signal handler: a lock-free atomic is safe to store there.
std::atomic<bool> stopSignalled{false};

// Only stores the flag: locking the mutex here could deadlock if the signal interrupted a thread
// that holds it.
extern "C" void OnStopSignal(int) { stopSignalled.store(true); }

} // namespace

void Application::HandleProcessSignals() {
    // Has to be set before SDL initialises, which is when SDL reads it and would install its own
    // handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void Application::RequestQuit() {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    state.quitRequested = true;
}

bool Application::IsQuitRequested() {
    if (stopSignalled.load()) {
        return true;
    }
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    return state.quitRequested;
}

// Leaves the data folder, its lock, the assets path and the hook id counter as they are.
void Application::ResetForTests() {
    AppState& state = State();
    std::lock_guard lock(state.mutex);
    state.hooks.clear();
    state.language.reset();
    state.debugBuild.reset();
    state.editor = false;
    state.keepScreenOn = false;
    state.quitRequested = false;
    stopSignalled.store(false);
}

} // namespace engine
