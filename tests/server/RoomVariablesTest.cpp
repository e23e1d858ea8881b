/*
 * Checks the bounds a room puts on its shared variables: their number, their total bytes and how
 * long one client may lock one. A client sends an update, and a second client in the same room
 * shows whether it was relayed. A refused update reaches nobody, so the tests follow it with a
 * broadcast and expect that to arrive first. Each case asks with its own application id and so
 * gets a fresh room, free of earlier variables and locks.
 */
#include <limits>
#include <string>
#include <vector>

#include "server/Room.h"
#include "tests/server/ServerFixture.h"

using servertest::Client;

namespace {

// One update of `count` variables of `size`-byte values, keys "k<first>"...
messages::GameRoomMessage Update(int count, std::size_t size, int first = 0) {
    messages::GameRoomMessage message;
    for (int i = 0; i < count; ++i) {
        auto* request = message.mutable_update_variables_request()->add_requests();
        std::string key = std::to_string(first + i);
        request->set_key(key.insert(0, 1, 'k'));
        request->set_value(std::string(size, 'v'));
        request->set_lock_timeout(4.0F);
    }
    return message;
}

// Looks for a part of a line, where the fixture's PrintedLine wants the whole line to be equal.
bool HasLineContaining(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(GameServerTest, AVariablesUpdateWithinTheBoundsIsTakenAndOnePastThemRefusedWithALogLine) {
    struct Case {
        const char* name;
        int count;
        std::size_t size;
        bool taken;
    };
    // The bytes bound covers more than the value: 64 bytes less leaves space for the key and the
    // encoding, while a value of the full size is already too large once its key is added.
    const std::vector<Case> cases = {
        {"most variables", static_cast<int>(server::Room::MaxVariables), 8, true},
        {"one variable too many", static_cast<int>(server::Room::MaxVariables) + 1, 8, false},
        {"largest value", 1, server::Room::MaxVariablesBytes - 64, true},
        {"value past the bytes", 1, server::Room::MaxVariablesBytes, false},
    };
    for (const Case& c : cases) {
        int port = RoomPort(c.name);
        Client setter = Join(port);
        Client other = Join(port);
        ASSERT_TRUE(setter.Send(Update(c.count, c.size)));
        if (c.taken) {
            messages::GameRoomMessage got = other.Next();
            ASSERT_EQ(got.message_content_case(), messages::GameRoomMessage::kRoomVariables) << c.name;
            EXPECT_EQ(got.room_variables().variables_size(), c.count) << c.name;
        } else {
            // The marker also shows that the refusal has been handled, so its log line can be
            // looked up at once, without polling.
            ExpectNothingBefore(other, setter, "marker");
            const std::string label = "room:" + std::to_string(port) + "#" + std::to_string(setter.id);
            EXPECT_TRUE(HasLineContaining(Printed(), label + ": room variables refused: ")) << c.name;
        }
    }
}

TEST_F(GameServerTest, VariablesGrownStepByStepStopAtTheBoundAndNewcomersStillGetThem) {
    int port = RoomPort();
    Client setter = Join(port);
    Client other = Join(port);
    // 80 KiB asked for, one kibibyte at a time.
    for (int i = 0; i < 80; ++i) {
        // Keys run from k0 to k79, so each step adds a variable instead of replacing the last one.
        ASSERT_TRUE(setter.Send(Update(1, 1024, i)));
    }
    setter.Broadcast("all handled");
    int reports = 0;
    // On a variables message broadcast_message() gives protobuf's default instance, whose content
    // does not match the marker, so the loop goes on until the broadcast itself arrives.
    for (messages::GameRoomMessage got = other.Next(); got.broadcast_message().content() != "all handled";
         got = other.Next()) {
        ASSERT_EQ(got.message_content_case(), messages::GameRoomMessage::kRoomVariables);
        ++reports;
    }
    EXPECT_GT(reports, 0);
    // Fewer than 80 reports means that at least one step was refused.
    EXPECT_LT(reports, 80);

    Client newcomer = Join(port);
    EXPECT_GT(newcomer.joinVariables.variables_size(), 0);
    EXPECT_LE(static_cast<std::size_t>(newcomer.joinVariables.variables_size()), server::Room::MaxVariables);
    // The state sent on join is measured in its encoded form, keys and framing included.
    EXPECT_LE(newcomer.joinVariables.ByteSizeLong(), server::Room::MaxVariablesBytes);
    newcomer.Broadcast("still usable");
    EXPECT_EQ(other.Next().broadcast_message().content(), "still usable");
}

TEST_F(GameServerTest, ANonFiniteLockTimeOutIsRefusedAndAHugeOneLastsAMinute) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float lock : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
        int port = RoomPort(std::to_string(lock));
        Client holder = Join(port);
        Client other = Join(port);
        holder.Claim("holder", lock);
        ExpectNothingBefore(other, holder, "refused");
        const std::string label = "room:" + std::to_string(port) + "#" + std::to_string(holder.id);
        EXPECT_TRUE(HasLineContaining(Printed(), label + ": room variables refused: ")) << lock;
        other.Claim("other", 4.0F);
        // The claim goes through only if the refused one left no lock behind. A sender gets no
        // copy of its own broadcast, so this update is the holder's next frame.
        EXPECT_EQ(WireRules::Variables(holder.Next().room_variables()).at("ManagerId"), "other") << lock;
    }

    for (float lock : {1e30F, std::numeric_limits<float>::max()}) {
        // The round before left the clock past the lock's end; each round starts again from 0.
        now = 0.0;
        int port = RoomPort(std::to_string(lock));
        Client holder = Join(port);
        Client other = Join(port);
        holder.Claim("holder", lock);
        // Both clients are sent the accepted claim, the claimant too. Reading it here keeps it
        // from being taken for a later frame.
        for (Client* receiver : {&holder, &other}) {
            EXPECT_EQ(WireRules::Variables(receiver->Next().room_variables()).at("ManagerId"), "holder");
        }
        now = server::Room::MaxLockSeconds - 1.0;
        other.Claim("other", 4.0F);
        // Waiting for the marker also makes sure the early claim was judged at the earlier time,
        // before the clock moves on.
        ExpectNothingBefore(holder, other, "still held");
        now = server::Room::MaxLockSeconds + 1.0;
        other.Claim("other", 4.0F);
        EXPECT_EQ(WireRules::Variables(holder.Next().room_variables()).at("ManagerId"), "other") << lock;
    }
}
