#pragma once

#include "battle/IPlayersManagerExtension.h"
#include "core/SingleInstance.h"

#include <memory>

// Start-up stand-in: takes its place in the start-up order until the real manager is built here.
class PlayersManager : public SingleInstance<PlayersManager> {
public:
    static PlayersManager& Activate(IPlayersManagerExtension* extension) {
        auto created = std::make_unique<PlayersManager>();
        created->extension_ = extension;
        return Install(std::move(created), "PlayersManager", " is already active.");
    }
    IPlayersManagerExtension* Extension() const { return extension_; }

private:
    IPlayersManagerExtension* extension_ = nullptr;
};
