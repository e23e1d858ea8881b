#pragma once

#include "app/CommandLine.h"

// Sets up the process from the command line, runs the frame loop and shuts down in order.
int RunGame(const CommandLine& commandLine);

// Ends the running game in order: the task pool, the scene with its components, the managers and
// stores, the active renderer and audio backend, the trace. Safe to call more than once.
void ShutDownGame();
