/*
 * Defines the states the game moves through and gives each one a fixed text name.
 */
#pragma once

// Top-level state of the game, shared with the front end.
enum class GameState {
    // The numbers are written out because the front end shares them; add a new state with a new
    // number rather than shifting these.
    None = 0,
    NoConnection = 1,
    ConnectSocial = 2,
    Update = 3,
    ReadyToConnect = 4,
    ReadyToReconnect = 5,
    ShowRooms = 6,
    LookingForGameRoom = 7,
    Battle = 8,
    BattleFinished = 9,
};

// There is no default label, so compilers can warn when a new state lacks a case. A value outside
// the list, such as 10, falls through to the empty string.
inline const char* GameStateName(GameState state) {
    switch (state) {
    case GameState::None:
        return "None";
    case GameState::NoConnection:
        return "NoConnection";
    case GameState::ConnectSocial:
        return "ConnectSocial";
    case GameState::Update:
        return "Update";
    case GameState::ReadyToConnect:
        return "ReadyToConnect";
    case GameState::ReadyToReconnect:
        return "ReadyToReconnect";
    case GameState::ShowRooms:
        return "ShowRooms";
    case GameState::LookingForGameRoom:
        return "LookingForGameRoom";
    case GameState::Battle:
        return "Battle";
    case GameState::BattleFinished:
        return "BattleFinished";
    }
    return "";
}
