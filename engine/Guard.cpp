/*
 * Formats the error line that Guard logs for a throwing callback.
 */
#include "engine/Guard.h"

#include "engine/Log.h"

#include <string>

namespace engine {

void LogFailure(const char* what, const char* message) { Log::Error(std::string(what) + " failed: " + message); }

} // namespace engine
