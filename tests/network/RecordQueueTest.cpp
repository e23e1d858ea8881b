/*
 * Checks that a queue of pooled holders hands them out in order of arrival and that giving the
 * whole queue back to its pool keeps that order. Each holder carries a number, so order is
 * asserted by comparing integers. Holders are taken from the fixture's pool, pushed, and read back
 * by popping or by asking the pool again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/tools/PoolManager.h"
#include "network/RecordQueue.h"

namespace {

struct Numbered {
    int number = 0;
};

class RecordQueueTest : public ::testing::Test {
protected:
    PoolObject<Numbered>* Make(int number) {
        PoolObject<Numbered>* holder = pool.Get<Numbered>();
        holder->Original.number = number;
        return holder;
    }

    std::vector<int> Drain() {
        std::vector<int> order;
        // A null from TryPop means the queue is empty and ends the loop.
        while (PoolObject<Numbered>* holder = queue.TryPop()) {
            order.push_back(holder->Original.number);
        }
        return order;
    }

    // Declared before the queue, so the queue is destroyed first, while the pool its holders came
    // from still exists.
    PoolManager pool;
    RecordQueue<Numbered> queue;
};

// The ring wraps and grows while wrapped: the order is the order of arrival throughout.
TEST_F(RecordQueueTest, KeepsArrivalOrderAcrossWrapAndGrowth) {
    std::vector<int> expected;
    int next = 0;
    for (int i = 0; i < 10; ++i) {
        queue.push_back(Make(next++));
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(queue.TryPop()->Original.number, i);
    }
    for (int i = 0; i < 40; ++i) {
        queue.push_back(Make(next++));
    }
    // 10 + 40 pushed less 7 popped leaves 43 holders, numbered 7 to 49.
    ASSERT_EQ(queue.size(), 43U);
    EXPECT_EQ(queue.front()->Original.number, 7);
    EXPECT_EQ(queue[0]->Original.number, 7);
    EXPECT_EQ(queue[42]->Original.number, 49);
    for (int i = 7; i < 50; ++i) {
        expected.push_back(i);
    }
    EXPECT_EQ(Drain(), expected);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.TryPop(), nullptr);
}

TEST_F(RecordQueueTest, ReturnAllFilesEveryHolderBackInOrder) {
    for (int i = 0; i < 20; ++i) {
        queue.push_back(Make(i));
    }
    // Holder 0 leaves the queue without going back to the pool, so the loop below starts at 1.
    queue.pop_front();
    queue.ReturnAll();
    EXPECT_TRUE(queue.empty());
    // The pool hands back the oldest returned holder first.
    for (int i = 1; i < 20; ++i) {
        EXPECT_EQ(pool.Get<Numbered>()->Original.number, i);
    }
}

} // namespace
