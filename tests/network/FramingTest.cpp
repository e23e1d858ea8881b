/*
 * Exercises a codec that puts a two-byte big-endian length before each body. The append side is
 * checked byte for byte and on its refusal; the reader is fed raw bytes, then drained, with its
 * counters read in between. For the split test, one helper supplies streams with their expected
 * bodies, another cuts each stream into reads, and a new reader takes each cut. Whatever the cut,
 * the bodies must come out the same and in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol/Framing.h"
#include "tests/network/NetTestSupport.h"

using nettest::Hex;
using nettest::ToHex;

TEST(FramingTest, AppendWritesTheBigEndianLengthThenTheBody) {
    struct Case {
        std::size_t size;
        const char* header;
    };
    // Sizes sit on the edges of the two bytes: 128 sets the top bit of the low byte, 256 carries
    // into the high one, and 300 is 1 * 256 + 44, so 01 2c.
    const Case cases[] = {{0, "00 00"},   {4, "00 04"},   {127, "00 7f"}, {128, "00 80"},
                          {255, "00 ff"}, {256, "01 00"}, {300, "01 2c"}, {65535, "ff ff"}};
    for (const Case& c : cases) {
        // The leading byte shows that the call appends: the header must start at offset 1 and the
        // body at 3.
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

TEST(FramingTest, AppendRefusesABodyOverTheLargestFrame) {
    std::string out = "kept";
    // 65536 needs a seventeenth bit, one more than the header has. A refusal must leave the output
    // as it was, without a stray header.
    EXPECT_FALSE(framing::AppendFrame(out, std::string(65536, 'a')));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(framing::OversizeText(65536), "Frame of 65536 bytes exceeds the frame limit of 65535 bytes");
}

TEST(FramingTest, ReaderRefusesALengthOverItsMaximumAndStaysFailed) {
    framing::FrameReader reader(300);
    std::string body;
    // One good frame, then a header claiming 301 bytes.
    EXPECT_TRUE(reader.Feed(Hex("00 01 2a")));
    EXPECT_TRUE(reader.Next(body));
    // The refusal comes with the second length byte (01 2d is 301), before any body byte arrives.
    EXPECT_FALSE(reader.Feed(Hex("01 2d")));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Error(), "Frame of 301 bytes exceeds the frame limit of 300 bytes");
    EXPECT_EQ(reader.Buffered(), 0U) << "nothing is held for the refused frame";
    // The same bytes were accepted above; once failed, the reader takes nothing more.
    EXPECT_FALSE(reader.Feed(Hex("00 01 2a")));
    EXPECT_FALSE(reader.Next(body));
}

TEST(FramingTest, ReaderHoldsOnlyTheBytesFedNotTheClaimedLength) {
    framing::FrameReader reader;
    // The header claims 65535 and one body byte follows: 3 bytes are held, header included, and
    // 65534 are still wanted.
    ASSERT_TRUE(reader.Feed(Hex("ff ff 01")));
    EXPECT_EQ(reader.Buffered(), 3U);
    EXPECT_LT(reader.Capacity(), 1024U);
    EXPECT_EQ(reader.Wanted(), 65534U);
    std::string body;
    EXPECT_FALSE(reader.Next(body));
}

namespace {

std::string Bytes(std::size_t count, char first) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        // The pattern repeats every 7 bytes, so a body shifted by one byte compares unequal, which
        // a run of one letter would hide.
        out.push_back(static_cast<char>(first + static_cast<char>(i % 7)));
    }
    return out;
}

struct StreamCase {
    const char* name;
    std::string stream;
    std::vector<std::string> frames; // bodies in order, empty ones included
    // True when the stream runs into a length over maxFrame; frames lists the bodies before it,
    // which must still come out.
    bool refused;
    std::size_t maxFrame;
};

std::vector<StreamCase> StreamCases() {
    std::string b128 = Bytes(128, 'a');
    std::string b428 = Bytes(428, 'k'); // 01 ac: both length bytes read as signed would go wrong
    return {
        {"one frame", nettest::Hex("00 04 08 05 10 01"), {nettest::Hex("08 05 10 01")}, false, 65535},
        {"several frames",
         nettest::Hex("00 02 08 07 00 01 2a 00 03 01 02 03"),
         {nettest::Hex("08 07"), nettest::Hex("2a"), nettest::Hex("01 02 03")},
         false,
         65535},
        {"zero length between frames",
         nettest::Hex("00 01 2a 00 00 00 01 2b"),
         {nettest::Hex("2a"), "", nettest::Hex("2b")},
         false,
         65535},
        {"frame of 128 bytes",
         nettest::Framed(b128) + nettest::Hex("00 01 2a"),
         {b128, nettest::Hex("2a")},
         false,
         65535},
        {"frame of 428 bytes", nettest::Framed(b428) + nettest::Framed(b128), {b428, b128}, false, 65535},
        {"largest frame", nettest::Framed(Bytes(65535, 'z')), {Bytes(65535, 'z')}, false, 65535},
        {"oversize length after a frame",
         nettest::Hex("00 01 2a 01 2d") + Bytes(301, 'q'),
         {nettest::Hex("2a")},
         true,
         300},
    };
}

// Every way of cutting the stream into two reads, and reads of every small fixed size.
std::vector<std::vector<std::string>> Splits(const std::string& stream) {
    std::vector<std::vector<std::string>> out;
    // The cap bounds the copying for the 65535-byte frame, which is cut only within its first 600
    // bytes; the other streams are shorter and are cut everywhere.
    const std::size_t cuts = std::min<std::size_t>(stream.size(), 600);
    for (std::size_t at = 0; at <= cuts; ++at) {
        // The first and last cuts give an empty read, so feeding nothing is covered too.
        out.push_back({stream.substr(0, at), stream.substr(at)});
    }
    for (std::size_t size = 1; size <= 9; ++size) {
        std::vector<std::string> reads;
        for (std::size_t at = 0; at < stream.size(); at += size) {
            reads.push_back(stream.substr(at, size));
        }
        out.push_back(reads);
    }
    return out;
}

} // namespace

TEST(FramingTest, ReaderYieldsTheSameFramesForEverySplitOfTheStream) {
    for (const StreamCase& c : StreamCases()) {
        for (const std::vector<std::string>& reads : Splits(c.stream)) {
            framing::FrameReader reader(c.maxFrame);
            std::vector<std::string> frames;
            std::string body;
            for (const std::string& read : reads) {
                // The result is not checked because the refused stream returns false here. Even
                // when one read brings both the good frame and the bad length, Next must still
                // yield the good one.
                reader.Feed(read);
                // Take what is whole after each read: a partial frame must survive to the next.
                while (reader.Next(body)) {
                    frames.push_back(body);
                }
            }
            ASSERT_EQ(frames, c.frames) << c.name << ", first read of " << reads.front().size() << " bytes, "
                                        << reads.size() << " reads";
            EXPECT_EQ(reader.Failed(), c.refused) << c.name;
            if (!c.refused) {
                EXPECT_EQ(reader.Buffered(), 0U) << c.name;
                // Between frames the reader wants exactly the next header.
                EXPECT_EQ(reader.Wanted(), 2U) << c.name;
            }
        }
    }
}

TEST(FramingTest, ReaderKeepsAPartialFrameBetweenReads) {
    framing::FrameReader reader;
    std::string body;
    reader.Feed(Hex("00 03 aa"));
    EXPECT_FALSE(reader.Next(body));
    EXPECT_EQ(reader.Wanted(), 2U);
    reader.Feed(Hex("bb"));
    EXPECT_FALSE(reader.Next(body));
    // cc completes the body and 00 is half of the next header, hence one byte wanted at the end.
    reader.Feed(Hex("cc 00"));
    ASSERT_TRUE(reader.Next(body));
    EXPECT_EQ(ToHex(body), "aa bb cc");
    EXPECT_EQ(reader.Wanted(), 1U);
}
