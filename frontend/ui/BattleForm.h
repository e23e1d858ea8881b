#pragma once

#include "frontend/ui/Form.h"

#include <string>

class BattleControlsUIHolder;
class BattleMessageData;
template <class T>
class PoolObject;

// Stand-in of the battle screen until the battle screens are built: it respawns the local player
// when it appears, keeps the last battle message and leaves the battle by "BattleExitButton".
class BattleForm : public Form {
public:
    std::string TypeName() const override { return "BattleForm"; }

    // Keeps the message's text; the holder goes back to the record pool.
    void ShowMessage(PoolObject<BattleMessageData>* message);
    const std::string& LastMessage() const { return lastMessage_; }
    // Leaves the battle: the screens follow from the battle manager's states.
    void Close() override;

protected:
    void Awake() override;
    void OnWillAppear() override;
    void OnWillHide() override;

private:
    std::string lastMessage_;
    // The overlay of the control scheme, shown while the battle screen is up.
    BattleControlsUIHolder* controls_ = nullptr;
};
