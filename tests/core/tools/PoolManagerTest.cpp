/*
 * Checks a pool that hands out holders wrapping a value and takes them back through either the
 * holder or the pool. Returned holders queue up per type and per pool, and a new one is made when
 * that queue is empty.
 */
#include "core/tools/PoolManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Record {
    int value = 7;
};

struct OtherRecord {
    std::string text = "fresh";
};

TEST(PoolManagerTest, EmptyPoolMakesNewHolderEachTime) {
    PoolManager pool;
    PoolObject<Record>* first = pool.Get<Record>();
    PoolObject<Record>* second = pool.Get<Record>();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Original.value, 7);
    EXPECT_EQ(first->Manager, &pool);
    EXPECT_EQ(pool.CreatedCount<Record>(), 2U);
}

TEST(PoolManagerTest, ReturnedHolderComesBackUnchanged) {
    PoolManager pool;
    PoolObject<Record>* holder = pool.Get<Record>();
    holder->Original.value = 42;
    holder->Return();
    PoolObject<Record>* again = pool.Get<Record>();
    EXPECT_EQ(again, holder);
    // The pool does not reset what it takes back, so a user has to overwrite old contents.
    EXPECT_EQ(again->Original.value, 42);
    EXPECT_EQ(pool.CreatedCount<Record>(), 1U);
}

TEST(PoolManagerTest, HoldersAreReusedInReturnOrder) {
    PoolManager pool;
    auto* a = pool.Get<Record>();
    auto* b = pool.Get<Record>();
    auto* c = pool.Get<Record>();
    pool.Return(b);
    pool.Return(a);
    pool.Return(c);
    // The queue is b, a, c. Taking b and a and returning b leaves c, b; once those are out, a is
    // still in use and the last Get has to make a new holder.
    EXPECT_EQ(pool.Get<Record>(), b);
    EXPECT_EQ(pool.Get<Record>(), a);
    pool.Return(b);
    EXPECT_EQ(pool.Get<Record>(), c);
    EXPECT_EQ(pool.Get<Record>(), b);
    EXPECT_NE(pool.Get<Record>(), a);
}

TEST(PoolManagerTest, TypesKeepSeparateLists) {
    PoolManager pool;
    auto* record = pool.Get<Record>();
    record->Return();
    auto* other = pool.Get<OtherRecord>();
    EXPECT_EQ(other->Original.text, "fresh");
    // The two holder types are unrelated, so their addresses can be compared only as void
    // pointers.
    EXPECT_NE(static_cast<void*>(other), static_cast<void*>(record));
    EXPECT_EQ(pool.Get<Record>(), record);
}

TEST(PoolManagerTest, PoolsDoNotShareHolders) {
    PoolManager first;
    PoolManager second;
    auto* holder = first.Get<Record>();
    holder->Return();
    EXPECT_NE(second.Get<Record>(), holder);
    EXPECT_EQ(first.Get<Record>(), holder);
}

} // namespace
