#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

class PoolManager;

// The network classes live in namespace network; NetworkManager names them as well.
namespace network {
class Connection;
class TCPConnection;
class UDPConnection;
class ServerLink;
class RoomLink;
class RoomData;
class Settings;
} // namespace network

// The scene's single network component: network settings, the live and thrown-away connections,
// and the host of the connections' frame-stepped routines.
class NetworkManager : public engine::Component {
public:
    using Connection = network::Connection;
    using TCPConnection = network::TCPConnection;
    using UDPConnection = network::UDPConnection;
    using ServerLink = network::ServerLink;
    using RoomLink = network::RoomLink;
    using RoomData = network::RoomData;
    using Settings = network::Settings;

    // Listener types of a connection.
    using OnSocketStateChanged = std::function<void()>;
    using OnSocketReceivedData = std::function<void(const std::string&)>;
    using OnSocketReceivedOverLimitMessages = std::function<void()>;

    // Name of the optional settings file in the data folder.
    static constexpr const char* SettingsFileName = "network.json";

    NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;
    ~NetworkManager() override;

    // Settings. The lobby endpoint has no built-in value: it comes from SetLobbyEndpoint (the
    // command line) or else from "network.json" in the data folder.
    std::string HostName;
    int PortNumber = 0;
    int ConnectionTimeoutSeconds = 7;
    int ThrownSocketsRemoveTimeout = 5;
    int DisconnectedPlayersTimeout = 5;
    int RoomManagerClaimTime = 4;

    // The network manager of the scene (cached; searched again once the cached one is gone), or
    // nullptr when the scene holds none.
    static NetworkManager* Instance();

    // Lobby endpoint given on the command line; it wins over the settings file. Applies to network
    // managers made afterwards.
    static void SetLobbyEndpoint(std::string host, int port);
    // Forgets the command-line endpoint (tests).
    static void ClearLobbyEndpoint();

    // The record pool of all network records. Main thread only.
    static PoolManager& ProtocolPool();

    // A new connection to host:port, listed as active and not yet connected.
    std::shared_ptr<Connection> GetTCPConnection(const std::string& host, int port);
    std::shared_ptr<Connection> GetUDPConnection(const std::string& host, int port);
    // The lobby endpoint (HostName, PortNumber).
    std::pair<std::string, int> GetAvailableServerLink() const;
    // Reads HostName and PortNumber from the settings file again (unless the command line gave
    // the endpoint), so that a corrected file takes effect at the next lobby connect.
    void ReloadLobbyEndpoint();
    // Retires a connection: stops it at once and forgets it ThrownSocketsRemoveTimeout seconds later.
    void ThrowConnection(const std::shared_ptr<Connection>& connection);

    const std::vector<std::shared_ptr<Connection>>& ActiveConnections() const { return activeConnections; }
    const std::vector<std::shared_ptr<Connection>>& DeactivatedConnections() const { return deactivatedConnections; }

    // Stops every active connection (the application quits); they stay listed.
    void StopAllConnections();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadSettingsFile(bool lobbyOnly = false);
    engine::Routine RemoveThrownConnections();

    int quitHook = 0;

    std::vector<std::shared_ptr<Connection>> activeConnections;
    std::vector<std::shared_ptr<Connection>> deactivatedConnections;
};
