#pragma once

#include <exception>

namespace engine {

// Logs "<what> failed: <message>" as an error line.
void LogFailure(const char* what, const char* message);

// Runs a callback, logging whatever it throws (the text of a std::exception, a fixed text for
// anything else), so that one failing callback never ends its caller: the frame, a raise of an
// event, a worker thread. Returns false when the callback threw.
template <class F>
bool Guard(const char* what, F&& callback) {
    try {
        callback();
        return true;
    } catch (const std::exception& e) {
        LogFailure(what, e.what());
    } catch (...) {
        LogFailure(what, "unknown error");
    }
    return false;
}

} // namespace engine
