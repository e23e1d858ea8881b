#pragma once

#include "network/Connection.h"

namespace network {

// A datagram connection that is never opened: Connect only checks the state, Send drops.
class UDPConnection : public Connection {
public:
    using Connection::Connection;
};

} // namespace network
