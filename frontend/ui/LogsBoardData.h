#pragma once

#include <string>

// Numbers are stored in layouts and must not change.
enum class LogsColorType : int { SelfColor = 0, PlayerColor = 1, UpgradeColor = 2, SystemMessage = 3 };

// One kill-feed line.
struct LogsBoardData {
    LogsColorType LeftColorPart = LogsColorType::PlayerColor;
    std::string LeftTextPart;
    LogsColorType RightColorPart = LogsColorType::PlayerColor;
    std::string RightTextPart;
    bool ShowIcon = false;
};
