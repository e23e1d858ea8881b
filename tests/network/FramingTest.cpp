#include <gtest/gtest.h>

#include <string>

#include "network/Framing.h"
#include "tests/network/NetTestSupport.h"

using nettest::Hex;
using nettest::ToHex;

TEST(FramingTest, AppendWritesTheBigEndianLengthThenTheBody)
{
    struct Case {
        std::size_t size;
        const char* header;
    };
    const Case cases[] = {{0, "00 00"}, {4, "00 04"}, {127, "00 7f"}, {128, "00 80"}, {255, "00 ff"},
                          {256, "01 00"}, {300, "01 2c"}, {65535, "ff ff"}};
    for (const Case& c : cases) {
        std::string out = "x";
        std::string body(c.size, 'b');
        ASSERT_TRUE(framing::AppendFrame(out, body)) << c.size;
        EXPECT_EQ(ToHex(out.substr(1, 2)), c.header) << c.size;
        EXPECT_EQ(out.substr(3), body) << c.size;
    }
    std::string out;
    framing::AppendFrame(out, Hex("08 05 10 01"));
    EXPECT_EQ(ToHex(out), "00 04 08 05 10 01");
}

TEST(FramingTest, AppendRefusesABodyOverTheLargestFrame)
{
    std::string out = "kept";
    EXPECT_FALSE(framing::AppendFrame(out, std::string(65536, 'a')));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(framing::OversizeText(65536), "Frame of 65536 bytes exceeds the frame limit of 65535 bytes");
}

TEST(FramingTest, ReaderRefusesALengthOverItsMaximumAndStaysFailed)
{
    framing::FrameReader reader(300);
    std::string body;
    // One good frame, then a header claiming 301 bytes.
    EXPECT_TRUE(reader.Feed(Hex("00 01 2a")));
    EXPECT_TRUE(reader.Next(body));
    EXPECT_FALSE(reader.Feed(Hex("01 2d")));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Error(), "Frame of 301 bytes exceeds the frame limit of 300 bytes");
    EXPECT_EQ(reader.Buffered(), 0U) << "nothing is held for the refused frame";
    EXPECT_FALSE(reader.Feed(Hex("00 01 2a")));
    EXPECT_FALSE(reader.Next(body));
}

TEST(FramingTest, ReaderHoldsOnlyTheBytesFedNotTheClaimedLength)
{
    framing::FrameReader reader;
    ASSERT_TRUE(reader.Feed(Hex("ff ff 01")));
    EXPECT_EQ(reader.Buffered(), 3U);
    EXPECT_LT(reader.Capacity(), 1024U);
    EXPECT_EQ(reader.Wanted(), 65534U);
    std::string body;
    EXPECT_FALSE(reader.Next(body));
}
