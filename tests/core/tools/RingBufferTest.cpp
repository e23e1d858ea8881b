/*
 * Checks a fixed-capacity buffer read from newest to oldest, where index 0 is the latest value
 * added. Length counts the values held, not the capacity, and reading outside that range throws.
 */
#include "core/tools/RingBuffer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(RingBufferTest, NewestIsIndexZeroAndOldestIsOverwritten) {
    RingBuffer<std::string> buffer(2);
    buffer.Add("a");
    buffer.Add("b");
    // The third Add exceeds the capacity of 2, so it replaces "a" and Length stays at 2.
    buffer.Add("c");
    EXPECT_EQ(buffer.Length(), 2);
    EXPECT_EQ(buffer.Get(0), "c");
    EXPECT_EQ(buffer.Get(1), "b");
    EXPECT_THROW(buffer.Get(2), std::out_of_range);
    EXPECT_THROW(buffer.Get(-1), std::out_of_range);
}

TEST(RingBufferTest, PartlyFilledBufferHoldsOnlyWhatWasAdded) {
    RingBuffer<int> buffer(4);
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_THROW(buffer.Get(0), std::out_of_range);
    buffer.Add(1);
    buffer.Add(2);
    EXPECT_EQ(buffer.Length(), 2);
    EXPECT_EQ(buffer.Get(0), 2);
    EXPECT_EQ(buffer.Get(1), 1);
    EXPECT_THROW(buffer.Get(2), std::out_of_range);
}

TEST(RingBufferTest, ClearEmptiesAndAddingContinuesAfterOldHead) {
    RingBuffer<int> buffer(3);
    buffer.Add(1);
    buffer.Add(2);
    buffer.Clear();
    EXPECT_EQ(buffer.Length(), 0);
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_THROW(buffer.Get(0), std::out_of_range);
    // Three values fill the buffer from whichever slot writing resumes in, so the newest-first
    // order has to hold across the wrap as well.
    buffer.Add(3);
    buffer.Add(4);
    buffer.Add(5);
    EXPECT_EQ(buffer.Length(), 3);
    EXPECT_EQ(buffer.Get(0), 5);
    EXPECT_EQ(buffer.Get(1), 4);
    EXPECT_EQ(buffer.Get(2), 3);
}

TEST(RingBufferTest, CapacityOneKeepsOnlyTheNewest) {
    RingBuffer<int> buffer(1);
    buffer.Add(1);
    buffer.Add(2);
    EXPECT_EQ(buffer.Length(), 1);
    EXPECT_EQ(buffer.Get(0), 2);
}

TEST(RingBufferTest, CapacityBelowOneIsRefused) {
    // The constructor itself throws, so no buffer without room for a value can exist.
    EXPECT_THROW(RingBuffer<int>(0), std::invalid_argument);
    EXPECT_THROW(RingBuffer<int>(-3), std::invalid_argument);
}

} // namespace
