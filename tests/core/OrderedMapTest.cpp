// The ordered map keeps erased entries as spare memory behind the live ones: none of them may
// show through iteration, size, look-up, equality or copies, and the live order must hold.
#include "core/tools/OrderedMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Map = OrderedMap<int, std::string>;

std::vector<std::pair<int, std::string>> Entries(const Map& map) { return {map.begin(), map.end()}; }

TEST(OrderedMapTest, ErasedEntriesNeitherShowNorComeBack) {
    Map map{{1, "one"}, {2, "two"}, {3, "three"}};
    EXPECT_TRUE(map.Erase(2));
    EXPECT_FALSE(map.Erase(2));
    EXPECT_EQ(map.size(), 2U);
    EXPECT_FALSE(map.Contains(2));
    EXPECT_EQ(Entries(map), (std::vector<std::pair<int, std::string>>{{1, "one"}, {3, "three"}}));
    // A new key goes last, into the spare entry, with its own value.
    map.Set(4, "four");
    EXPECT_EQ(Entries(map), (std::vector<std::pair<int, std::string>>{{1, "one"}, {3, "three"}, {4, "four"}}));
    map.Clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), map.end());
    EXPECT_EQ(map.Find(1), nullptr);
}

TEST(OrderedMapTest, EraseIfKeepsTheOrderOfTheRest) {
    Map map{{1, "a"}, {2, "bb"}, {3, "c"}, {4, "dd"}, {5, "e"}};
    map.EraseIf([](const std::string& v) { return v.size() == 2; });
    EXPECT_EQ(Entries(map), (std::vector<std::pair<int, std::string>>{{1, "a"}, {3, "c"}, {5, "e"}}));
    map.Set(2, "b");
    EXPECT_EQ(Entries(map).back(), (std::pair<int, std::string>{2, "b"}));
}

TEST(OrderedMapTest, EqualityAndCopiesSeeOnlyTheLiveEntries) {
    Map withSpare{{1, "one"}, {2, "two"}};
    withSpare.Erase(2);
    const Map plain{{1, "one"}};
    EXPECT_EQ(withSpare, plain);
    const Map copy = withSpare;
    EXPECT_EQ(Entries(copy), Entries(plain));
    Map assigned{{7, "seven"}, {8, "eight"}, {9, "nine"}};
    assigned = withSpare;
    EXPECT_EQ(assigned, plain);
    EXPECT_EQ(assigned.size(), 1U);
    Map moved = std::move(assigned);
    EXPECT_EQ(moved, plain);
}

} // namespace
