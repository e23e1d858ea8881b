#pragma once

// What the bot manager needs of the battle manager: nothing yet.
class IAiPlayerManagerExtension {
public:
    virtual ~IAiPlayerManagerExtension() = default;
};
