/*
 * Checks a size-limited cache of text entries: what makes two keys equal, which entry goes when it
 * is full, and what a second insert under the same key does. No rendering is needed, since entries
 * are told apart by their width alone.
 */
#include "engine/render/TextCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::HorizontalAlignment;
using engine::TextCache;

// The width works as a label that shows which insert a found entry came from.
TextCache::Entry Sized(int width) {
    TextCache::Entry entry;
    entry.width = width;
    return entry;
}

TEST(TextCacheTest, FindsByEveryPartOfTheKey) {
    TextCache cache(8);
    cache.Insert({"Play", 20, false, 0, HorizontalAlignment::Left}, Sized(1));
    // The lookup uses a separate string, so a match has to come from comparing characters and not
    // addresses.
    std::string sameText = "Play";
    const TextCache::Entry* hit = cache.Find({sameText, 20, false, 0, HorizontalAlignment::Left});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->width, 1);
    // One key field changes per lookup, so a field left out of the comparison would turn its line
    // into a false hit.
    EXPECT_EQ(cache.Find({"play", 20, false, 0, HorizontalAlignment::Left}), nullptr);
    EXPECT_EQ(cache.Find({"Play", 21, false, 0, HorizontalAlignment::Left}), nullptr);
    EXPECT_EQ(cache.Find({"Play", 20, true, 0, HorizontalAlignment::Left}), nullptr);
    EXPECT_EQ(cache.Find({"Play", 20, false, 100, HorizontalAlignment::Left}), nullptr);
    EXPECT_EQ(cache.Find({"Play", 20, false, 0, HorizontalAlignment::Center}), nullptr);
}

TEST(TextCacheTest, EvictsTheLeastRecentlyUsed) {
    TextCache cache(2);
    cache.Insert({"a", 20, false, 0, HorizontalAlignment::Left}, Sized(1));
    cache.Insert({"b", 20, false, 0, HorizontalAlignment::Left}, Sized(2));
    // This lookup counts as a use. Without it "a" would be the oldest and would be dropped when
    // "c" arrives.
    ASSERT_NE(cache.Find({"a", 20, false, 0, HorizontalAlignment::Left}), nullptr); // "b" is now the oldest
    cache.Insert({"c", 20, false, 0, HorizontalAlignment::Left}, Sized(3));
    EXPECT_EQ(cache.Size(), 2U);
    EXPECT_NE(cache.Find({"a", 20, false, 0, HorizontalAlignment::Left}), nullptr);
    EXPECT_EQ(cache.Find({"b", 20, false, 0, HorizontalAlignment::Left}), nullptr);
    EXPECT_NE(cache.Find({"c", 20, false, 0, HorizontalAlignment::Left}), nullptr);
}

TEST(TextCacheTest, InsertingAgainReplacesTheEntry) {
    TextCache cache(4);
    cache.Insert({"a", 20, false, 0, HorizontalAlignment::Left}, Sized(1));
    cache.Insert({"a", 20, false, 0, HorizontalAlignment::Left}, Sized(5));
    EXPECT_EQ(cache.Size(), 1U);
    // The size of one together with width 5 shows that the new entry took the place of the old
    // one.
    EXPECT_EQ(cache.Find({"a", 20, false, 0, HorizontalAlignment::Left})->width, 5);
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0U);
}

} // namespace
