#pragma once

// What the players manager needs of the battle manager (kills, damage, respawns, bots,
// evolution, battle messages and player creation); its operations come with the battle.
class IPlayersManagerExtension {
public:
    virtual ~IPlayersManagerExtension() = default;
};
