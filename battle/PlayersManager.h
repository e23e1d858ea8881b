#pragma once

// The players manager moved to the players' folder.
#include "battle/players/PlayersManager.h"
