#pragma once

#include <string>

// One kill for the front end; a name is empty when that player is unknown here.
struct KillLogData {
    std::string KillerName;
    std::string VictimName;
    bool IsKillerMe = false;
    bool IsVictimMe = false;
    // Killer and victim are one player (by id): names may repeat between players.
    bool IsSamePlayer = false;
};
