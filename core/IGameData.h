/*
 * Declares the getters through which code below the game reads its settings, usually by way of
 * GameDataView::Current, whose result can be null and must be checked. The inherited proxy also
 * lets a holder subscribe to changes or ask for a save, though not edit a value. Inheritance is
 * virtual so that a record class can combine this view with DataStorageProxy and share one
 * bookkeeping base.
 */
#pragma once

#include "core/IDataStorageProxy.h"

#include <string>

// Read-only view of the game-settings record (the tables are reached through the data-config
// classes).
class IGameData : public virtual IGameDataStorageProxy {
public:
    virtual bool NetworkActivated() const = 0;
    virtual int ConfigurationVersion() const = 0;
    virtual int ScoreBoardMaxPlayers() const = 0;
    virtual int LogsBoardMaxMessages() const = 0;
    virtual int MinimalNicknameLength() const = 0;
    virtual int MaximalNicknameLength() const = 0;
    virtual int DefaultRoundTimeSeconds() const = 0;
    virtual int DefaultWarmingTimeSeconds() const = 0;
    virtual int DefaultCloseRoomTimeSeconds() const = 0;
    virtual int DefaultRoomConnectionLimit() const = 0;
    virtual bool AdsKestuShow() const = 0;
    // The strings come back by reference, so copy one that must outlive the record.
    virtual const std::string& AdsKestuVideoAdsPlacementName() const = 0;
    virtual const std::string& AdsKestuAndroidId() const = 0;
    virtual const std::string& AdsKestuIOSId() const = 0;
    virtual bool AdsPavrinShow() const = 0;
    virtual const std::string& androidAppId() const = 0;
    virtual const std::string& iosAppId() const = 0;
    virtual const std::string& androidDisplayedId() const = 0;
    virtual const std::string& androidRewardedId() const = 0;
    virtual const std::string& iosDisplayedId() const = 0;
    virtual const std::string& iosRewardedId() const = 0;
    // Account values: never write them to a log or show them.
    virtual const std::string& TelvioProjectAPIKey() const = 0;
    virtual bool TelvioProjectLogging() const = 0;
};
