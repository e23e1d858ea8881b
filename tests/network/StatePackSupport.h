#pragma once

#include "protocol/client_protocol.pb.h"

namespace nettest {

// The state pack of user 1: its human player and four bots, each with six stats (453 bytes
// encoded), as the receive-path tests and benchmarks send it.
inline ClientProtocolMessage FivePlayerPack() {
    ClientProtocolMessage message;
    auto* pack = message.mutable_u_p_state_pack();
    for (int i = 0; i < 5; ++i) {
        auto* state = pack->add_dataarray();
        state->mutable_id()->set_networkid(1);
        state->mutable_id()->set_localid(i + 1);
        state->set_state(3);
        state->set_bodytype(i + 1);
        auto* transform = state->mutable_transformdata();
        transform->mutable_position()->set_x(12.5F + static_cast<float>(i));
        transform->mutable_position()->set_y(-7.25F);
        transform->set_bodyrot(90.0F);
        transform->set_weaponrot(135.5F);
        for (int key = 0; key < 6; ++key) {
            auto* stat = state->mutable_modifiersdata()->add_dataarray();
            stat->set_key(key);
            stat->set_value(100.0F + static_cast<float>(key));
        }
    }
    return message;
}

} // namespace nettest
