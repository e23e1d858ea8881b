// The record files' reader: Base64 or plain JSON text into the user and game records, as the
// stores read their files. Bad text must end in an exception the stores catch, never a crash.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "core/UserDataImp.h"
#include "core/tools/Json.h"
#include "engine/Log.h"
#include "game/GameDataImp.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if ((data[0] & 1) != 0) {
            UserDataImp record;
            Json::DeserializeInto(text, record);
            Json::Serialize(record, true);
        } else {
            GameDataImp record;
            Json::DeserializeInto(text, record);
            Json::Serialize(record, true);
        }
    } catch (const std::exception&) {
        // What the stores catch: the file is moved aside and defaults are used.
    }
    return 0;
}
