#pragma once

#include <functional>

// How the core services read the process-wide statics of Game (test mode, version number, game
// time) without depending on Game itself. Until Game binds them: test mode on, version 0, time 0.
class GameInfo {
public:
    static bool IsTestMode();
    static int Version();
    // Seconds of real time since start-up (Game::Time).
    static float Time();

    static void Bind(std::function<bool()> isTestMode, std::function<int()> version, std::function<float()> time);
    // Back to the unbound values (tests).
    static void Unbind();
};
