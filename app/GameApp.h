#pragma once

#include "app/CommandLine.h"

// Sets up the process from the command line, runs the frame loop and shuts down in order.
int RunGame(const CommandLine& commandLine);
