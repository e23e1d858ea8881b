/*
 * Parses the arguments, runs the game and turns the outcome into an exit code: 0 for success or
 * help, 2 for a UsageError, 1 for another failure of the run.
 */
#include "app/CommandLine.h"
#include "app/GameApp.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine commandLine;
    try {
        commandLine = CommandLine::Parse(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "bugarena: %s\nTry 'bugarena --help'.\n", e.what());
        return 2;
    }
    if (commandLine.help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    try {
        // RunGame can also return 2 itself, when the assets cannot be used.
        return RunGame(commandLine);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "bugarena: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bugarena: %s\n", e.what());
        return 1;
    } catch (...) {
        std::fputs("bugarena: unknown error\n", stderr);
        return 1;
    }
}
