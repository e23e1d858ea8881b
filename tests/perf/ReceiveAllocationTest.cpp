// A received state pack must cost the heap a small fixed number of allocations, however many
// packs came before: the room link reuses its messages and the records come from the pool.
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "network/Connection.h"
#include "network/RoomLink.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "tests/network/StatePackSupport.h"

namespace {

// See ReceivedStatePackStaysInItsBudget.
constexpr long long StatePackBudget = 1;
// The connection's delivery adds nothing: its listener list raises without allocating.
constexpr long long DeliveredStatePackBudget = StatePackBudget;

// A broadcast of user 1 with the states of its human player and four bots, each with six stats.
std::string FivePlayerBroadcast() {
    const ClientProtocolMessage content = nettest::FivePlayerPack();
    messages::GameRoomMessage message;
    message.set_userid(1);
    message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
    return WireRules::Encode(message);
}

class ReceiveAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        link = std::make_unique<NetworkManager::RoomLink>();
        link->SetInboundPumped(true); // the test takes the states as the pump does
        messages::GameRoomMessage entered;
        entered.mutable_user_entered()->set_id(9);
        link->OnData(WireRules::Encode(entered));
        // The sender's users pack comes first, as in a room: states of unknown users are dropped.
        link->OnData(Broadcast(UsersPack(5)));
        link->Data().IncomingMessages().IncomingUsers.clear();
    }

    // User 1's human player and bots 2 to `count`, each listed `times` times.
    static ClientProtocolMessage UsersPack(int count, int times = 1, std::size_t nameLength = 6) {
        ClientProtocolMessage users;
        for (int t = 0; t < times; ++t) {
            for (int i = 0; i < count; ++i) {
                auto* user = users.mutable_u_network_users_pack()->add_dataarray();
                user->mutable_id()->set_networkid(1);
                user->mutable_id()->set_localid(i + 1);
                user->set_name(std::string(nameLength, 'n'));
            }
        }
        return users;
    }
    static std::string Broadcast(const ClientProtocolMessage& content) {
        messages::GameRoomMessage message;
        message.set_userid(1);
        message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
        return WireRules::Encode(message);
    }

    // The players manager's part of a frame: take every state and file it back.
    int ReturnStates() {
        int count = 0;
        auto& queue = link->Data().IncomingMessages().PlayersStateData;
        while (PoolObject<PlayerStateData>* record = queue.TryPop()) {
            record->Return();
            ++count;
        }
        return count;
    }

    // The most allocations one frame of `deliver` and the hand-back made, after a warm-up.
    template <class Deliver>
    long long WorstFrame(Deliver deliver) {
        for (int i = 0; i < 20; ++i) {
            deliver();
            EXPECT_EQ(ReturnStates(), 5);
        }
        long long worst = 0;
        // More frames than a queue block holds records, so that its turnover shows.
        for (int i = 0; i < 300; ++i) {
            AllocationCounter counter;
            deliver();
            const int states = ReturnStates();
            worst = std::max(worst, counter.Count());
            EXPECT_EQ(states, 5);
        }
        return worst;
    }

    const std::string frame = FivePlayerBroadcast();
    std::unique_ptr<NetworkManager::RoomLink> link;
};

// The one allocation left is the envelope's copy of the broadcast content: protobuf keeps a
// parsed bytes field in a std::string of its own, and the content is longer than the string's
// inline buffer. Everything else (messages, records, queues) is reused.
TEST_F(ReceiveAllocationTest, ReceivedStatePackStaysInItsBudget) {
    EXPECT_LE(WorstFrame([this] { link->OnData(frame); }), StatePackBudget);
}

// A frame larger than the link's parsing block borrows more memory for its own parse only.
TEST_F(ReceiveAllocationTest, StatePacksAfterALargeFrameStayInTheirBudget) {
    // The sender's five users, each listed 200 times: one client brings no more users than that.
    const std::string large = Broadcast(UsersPack(5, 200, 40));
    ASSERT_GT(large.size(), 50000U);
    link->OnData(large);
    ASSERT_EQ(link->Data().GetPlayers(false).size(), 5U);
    EXPECT_LE(WorstFrame([this] { link->OnData(frame); }), StatePackBudget);
}

TEST_F(ReceiveAllocationTest, StatePackDeliveredByTheConnectionStaysInItsBudget) {
    NetworkManager::Connection connection("127.0.0.1", 0, nullptr, 7.0F);
    connection.OnReceivedData.Add([this](const std::string& bytes) { link->OnData(bytes); });
    EXPECT_LE(WorstFrame([&] { connection.ProcessData(frame); }), DeliveredStatePackBudget);
}

} // namespace
