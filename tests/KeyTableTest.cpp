// The settings' small table: every key finds its own value and no other, whatever its length and
// wherever two keys differ, as the table grows.
#include "platform/services/KeyTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velto::KeyTable;

TEST(KeyTable, EveryKeyFindsItsOwnValueAndAKeyOneByteAwayFindsNothing)
{
    // Keys of every length up to 40 (short keys are read as two words, longer ones are not), and
    // for each, the same key with one byte changed at each place: none of those is in the table.
    std::vector<std::string> keys;
    for (size_t n = 0; n <= 40; ++n) {
        std::string key;
        for (size_t i = 0; i < n; ++i)
            key += static_cast<char>('a' + (i * 7 + n) % 26);
        keys.push_back(key);
    }
    keys.push_back("tianfu0");
    keys.push_back("tianfu1");
    keys.push_back("zhuanshiNum");
    KeyTable<std::string, int> table;
    for (size_t k = 0; k < keys.size(); ++k)
        table[keys[k]] = static_cast<int>(k) + 1;
    EXPECT_EQ(table.Size(), keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(keys[k]);
        const int* found = table.Find(keys[k]);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, static_cast<int>(k) + 1);
        for (size_t i = 0; i < keys[k].size(); ++i) {
            std::string other = keys[k];
            other[i] = '#';
            EXPECT_EQ(table.Find(other), nullptr) << "changed at " << i;
        }
        EXPECT_EQ(table.Find(keys[k] + "#"), nullptr);
    }
    // A value is replaced in place, and a table of views finds by content, not by address.
    table["tianfu1"] = 99;
    EXPECT_EQ(*table.Find(std::string("tianfu") + "1"), 99);
    EXPECT_EQ(table.Size(), keys.size());
    KeyTable<std::string_view, int> views;
    views["score"] = 5;
    const std::string score = "score";
    EXPECT_EQ(*views.Find(score), 5);
    EXPECT_EQ(views.Find("scorf"), nullptr);
    int visited = 0;
    table.ForEach([&](std::string_view, int) { ++visited; });
    EXPECT_EQ(visited, static_cast<int>(keys.size()));
}

} // namespace
