#pragma once

// The room link's connection state (NetworkManager::RoomLink::LinkState), in a header of its own
// so that its readers need not see the link and the protocol behind it.
enum class RoomLinkState { None = 0, Connecting = 1, Connected = 2, Disconnected = 3, Error = 4 };
