/*
 * Pins how ReadCSV cuts text into rows at line feeds and into cells at bars, with tildes as
 * quotes.
 */
#include "core/tools/DataHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

struct LineCase {
    const char* line;
    Row cells;
};

TEST(DataHelperTest, ReadsLineExamples) {
    // A bar between tildes is text. A leading bar makes an empty cell but a trailing one does not,
    // and an unclosed tilde loses its text.
    const LineCase cases[] = {
        {"a|b|c", {"a", "b", "c"}},
        {"a||b", {"a", "", "b"}},
        {"|a", {"", "a"}},
        {"a|b|", {"a", "b"}},
        {"~x|y~", {"x|y"}},
        {"k|~x~", {"k", "x"}},
        {"~x~|y", {"x", "", "y"}},
        {"~x~y", {"x", "y"}},
        {"ab~cd~", {"cd"}},
        {"~abc", {}},
        {"", {}},
        {"|", {""}},
        {" a | b ", {" a ", " b "}},
        {"~~", {""}},
    };
    for (const LineCase& c : cases) {
        const Rows rows = DataHelper::ReadCSV(c.line);
        ASSERT_EQ(rows.size(), 1U) << c.line;
        EXPECT_EQ(rows[0], c.cells) << c.line;
    }
}

TEST(DataHelperTest, SplitsLinesAndKeepsCarriageReturns) {
    struct TextCase {
        const char* text;
        Rows rows;
    };
    // A carriage return stays in the last cell, a final line feed adds an empty row, and tildes do
    // not protect a line feed.
    const TextCase cases[] = {
        {"a|b\nc", {{"a", "b"}, {"c"}}}, {"a\n", {{"a"}, {}}}, {"a|b\r\nc|d\r\n", {{"a", "b\r"}, {"c", "d\r"}, {}}},
        {"a\n\nb", {{"a"}, {}, {"b"}}},  {"~x\ny~", {{}, {}}},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(DataHelper::ReadCSV(c.text), c.rows) << c.text;
    }
}

} // namespace
