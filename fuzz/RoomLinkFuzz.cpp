// The room link's handling of received frames. The input is a stream of frames (the framing of
// the room endpoint); each whole frame goes to RoomLink::OnData as the connection would hand it
// over. A frame that does not decode changes nothing but the log.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "network/NetworkManager.h"
#include "network/RoomLink.h"
#include "protocol/Framing.h"
#include "protocol/WireRules.h"
#include "protocol/messages.pb.h"

namespace {

// The link's user-entered message for id 5, so that later frames pass the first gate.
std::string UserEntered() {
    messages::GameRoomMessage message;
    message.mutable_user_entered()->set_id(5);
    return WireRules::Encode(message);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    engine::Scene::ResetCurrent();
    engine::Scene::Current().CreateObject("Network")->AddComponent<NetworkManager>();
    // The scene goes before the engine's statics do: its manager removes its quit hook from them.
    std::atexit([] { engine::Scene::ResetCurrent(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    auto link = std::make_unique<NetworkManager::RoomLink>();
    if ((data[0] & 1) != 0) {
        link->OnData(UserEntered());
    }
    framing::FrameReader reader;
    reader.Feed(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::string body;
    while (reader.Next(body)) {
        messages::GameRoomMessage probe;
        const bool decodes = WireRules::Decode(body, probe);
        const auto stateBefore = link->State();
        const bool hadId = link->Data().LocalUserId().has_value();
        const std::size_t usersBefore = link->Data().IncomingMessages().IncomingUsers.size();
        link->OnData(body);
        if (!decodes && (link->State() != stateBefore || link->Data().LocalUserId().has_value() != hadId ||
                         link->Data().IncomingMessages().IncomingUsers.size() != usersBefore)) {
            std::abort();
        }
    }
    return 0;
}
