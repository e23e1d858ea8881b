#pragma once

#include "network/Connection.h"

// A datagram connection that is never opened: Connect only checks the state, Send drops.
class NetworkManager::UDPConnection : public NetworkManager::Connection {
public:
    using Connection::Connection;
};
