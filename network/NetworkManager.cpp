/*
 * Holds the network settings and owns the connections made from them. The constructor takes
 * network.json over the built-in defaults, then lets a command-line endpoint replace the host and
 * port. New connections join the active list; ThrowConnection stops one and moves it to the
 * deactivated list, which a timed routine empties. A quit hook, set in Awake, stops the active
 * connections when the application quits.
 */
#include "network/NetworkManager.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/tools/PoolManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/RegularFile.h"
#include "engine/Scene.h"
#include "network/TCPConnection.h"
#include "network/UDPConnection.h"

namespace {

engine::Handle<NetworkManager> cachedInstance;

struct LobbyEndpoint {
    std::string host;
    int port = 0;
};
// While this is set it overrides the file in the constructor and turns ReloadLobbyEndpoint into a
// no-op.
std::optional<LobbyEndpoint> commandLineEndpoint;

// Reads one whole number of the settings file into `field`. A value that is not a finite number
// from `low` to `high` keeps the default, with one log line; a fraction is cut to its whole part.
void ReadNumber(const nlohmann::json& json, const char* key, int& field, long long low, long long high) {
    auto it = json.find(key);
    if (it == json.end()) {
        return;
    }
    // One wide type lets all JSON number kinds share the range check, which must come before the
    // cast: converting an out-of-range floating value to int is undefined.
    long double value = 0;
    bool ok = it->is_number();
    // Unsigned is tested first because is_number_integer is also true for unsigned values, and a
    // huge one would turn negative as int64.
    if (it->is_number_unsigned()) {
        value = static_cast<long double>(it->get<std::uint64_t>());
    } else if (it->is_number_integer()) {
        value = static_cast<long double>(it->get<std::int64_t>());
    } else if (ok) {
        value = static_cast<long double>(it->get<double>());
        ok = std::isfinite(value);
    }
    // The range applies before the fraction is cut: for a port, 80.9 becomes 80, but 65535.5 and
    // -0.5 are refused.
    ok = ok && value >= static_cast<long double>(low) && value <= static_cast<long double>(high);
    if (!ok) {
        engine::Log::Warning(std::string(NetworkManager::SettingsFileName) + ": " + key + " of " + it->dump() +
                             " is not a number from " + std::to_string(low) + " to " + std::to_string(high) +
                             "; the default " + std::to_string(field) + " is used");
        return;
    }
    field = static_cast<int>(value);
}

} // namespace

NetworkManager::NetworkManager() {
    LoadSettingsFile();
    if (commandLineEndpoint) {
        HostName = commandLineEndpoint->host;
        PortNumber = commandLineEndpoint->port;
    }
}

NetworkManager::~NetworkManager() {
    // The hook captures this, so it must not outlive the object.
    engine::Application::RemoveQuitHook(quitHook);
    for (const auto& connection : activeConnections) {
        connection->Stop();
    }
}

void NetworkManager::Awake() {
    quitHook =
        engine::Application::AddQuitHook(engine::Application::QuitOrder::Network, [this] { StopAllConnections(); });
}

void NetworkManager::OnDestroy() {
    engine::Application::RemoveQuitHook(quitHook);
    quitHook = 0;
}

NetworkManager* NetworkManager::Instance() {
    if (NetworkManager* cached = cachedInstance.Get()) {
        return cached;
    }
    NetworkManager* found = engine::Scene::Current().FindObjectOfType<NetworkManager>(true);
    // A failed search stores null, so the next call searches again.
    cachedInstance = found;
    return found;
}

void NetworkManager::SetLobbyEndpoint(std::string host, int port) {
    commandLineEndpoint = LobbyEndpoint{std::move(host), port};
}

void NetworkManager::ClearLobbyEndpoint() { commandLineEndpoint.reset(); }

PoolManager& NetworkManager::ProtocolPool() {
    // Built on the first call and kept until the program ends, independent of any manager or
    // scene.
    static PoolManager pool;
    return pool;
}

namespace {
// Far above any real settings file; a device or a FIFO in its place is refused before this.
constexpr std::size_t MaxSettingsFileBytes = 64 * 1024;
} // namespace

void NetworkManager::ReloadLobbyEndpoint() {
    if (commandLineEndpoint) {
        return;
    }
    LoadSettingsFile(true);
}

// Fields keep their present values when the file is absent or unreadable or a key is missing.
// During a reload, those are the values already in use, not the built-in ones.
void NetworkManager::LoadSettingsFile(bool lobbyOnly) {
    std::filesystem::path path = engine::Application::PersistentDataPath() / SettingsFileName;
    std::error_code error;
    // The error_code overload does not throw on a file system error; such a path counts as absent.
    if (!std::filesystem::exists(path, error)) {
        return;
    }
    std::string reason;
    std::optional<std::string> text = engine::RegularFile::Read(path, MaxSettingsFileBytes, reason);
    if (!text) {
        engine::Log::Error("Network settings file " + path.string() + " cannot be read (" + reason +
                           "); defaults are used");
        return;
    }
    try {
        nlohmann::json json = nlohmann::json::parse(*text);
        // A HostName that is not a string throws here and ends in the catch below, before any
        // number is read.
        HostName = json.value("HostName", HostName);
        constexpr long long intMin = std::numeric_limits<int>::min();
        constexpr long long intMax = std::numeric_limits<int>::max();
        ReadNumber(json, "PortNumber", PortNumber, 0, 65535);
        // A reload stops here, so the time-outs of a running manager stay as they are.
        if (lobbyOnly) {
            return;
        }
        ReadNumber(json, "ConnectionTimeoutSeconds", ConnectionTimeoutSeconds, intMin, intMax);
        ReadNumber(json, "ThrownSocketsRemoveTimeout", ThrownSocketsRemoveTimeout, intMin, intMax);
        ReadNumber(json, "DisconnectedPlayersTimeout", DisconnectedPlayersTimeout, intMin, intMax);
        ReadNumber(json, "RoomManagerClaimTime", RoomManagerClaimTime, intMin, intMax);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Network settings file could not be read: ") + e.what());
    }
}

std::shared_ptr<network::Connection> NetworkManager::GetTCPConnection(const std::string& host, int port) {
    auto connection = std::make_shared<TCPConnection>(host, port, this, static_cast<float>(ConnectionTimeoutSeconds));
    // The list shares ownership with the caller, so the connection lives on if the caller drops
    // its pointer. ThrowConnection is what takes it off the list.
    activeConnections.push_back(connection);
    return connection;
}

std::shared_ptr<network::Connection> NetworkManager::GetUDPConnection(const std::string& host, int port) {
    auto connection = std::make_shared<UDPConnection>(host, port, this, static_cast<float>(ConnectionTimeoutSeconds));
    activeConnections.push_back(connection);
    return connection;
}

std::pair<std::string, int> NetworkManager::GetAvailableServerLink() const { return {HostName, PortNumber}; }

void NetworkManager::ThrowConnection(const std::shared_ptr<Connection>& connection) {
    if (!connection) {
        return;
    }
    // The lists are updated before Stop, so anything Stop triggers already finds the connection
    // retired. The deactivated list then keeps it alive for the wait.
    std::erase(activeConnections, connection);
    deactivatedConnections.push_back(connection);
    connection->Stop();
    StartRoutine(RemoveThrownConnections());
}

engine::Routine NetworkManager::RemoveThrownConnections() {
    // With a time-out of 5, connections thrown at seconds 0 and 4 are both forgotten at second 5.
    co_await engine::WaitForSeconds{static_cast<double>(ThrownSocketsRemoveTimeout)};
    // Forgets every thrown connection, also those thrown after the one that started this wait.
    deactivatedConnections.clear();
}

void NetworkManager::StopAllConnections() {
    // The loop walks the live list, so Stop must not add or remove active connections. Thrown
    // connections need no visit, as ThrowConnection has stopped them.
    for (const auto& connection : activeConnections) {
        connection->Stop();
    }
}
