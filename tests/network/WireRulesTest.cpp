#include <gtest/gtest.h>

#include "network/proto/WireRules.h"
#include "network/proto/messages.pb.h"

TEST(WireRulesTest, Placeholder)
{
    messages::Packet packet;
    EXPECT_TRUE(WireRules::Encode(packet).empty());
}
