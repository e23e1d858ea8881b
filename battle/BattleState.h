/*
 * Lists the states a battle passes through and gives each a text, which the battle manager writes
 * to its trace.
 */
#pragma once

// State of the battle manager's machine.
enum class BattleState {
    None = 0,
    Prewarming = 1,
    Started = 2,
    PlayerNotResponse = 3,
    ForceExit = 4,
    Finishing = 5,
    Finished = 6,
    Replay = 7
};

inline const char* BattleStateName(BattleState state) {
    // There is no default case, so a compiler can warn about a new state without a name; the empty
    // text after the switch answers values outside the enum.
    switch (state) {
    case BattleState::None:
        return "None";
    case BattleState::Prewarming:
        return "Prewarming";
    case BattleState::Started:
        return "Started";
    case BattleState::PlayerNotResponse:
        return "PlayerNotResponse";
    case BattleState::ForceExit:
        return "ForceExit";
    case BattleState::Finishing:
        return "Finishing";
    case BattleState::Finished:
        return "Finished";
    case BattleState::Replay:
        return "Replay";
    }
    return "";
}
