// Rows printed from one table of columns in every layout: padding by terminal columns for people, keyed
// objects for JSON, RFC 4180 records for CSV, tabs for the clipboard.
#include "text/table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kestrin;

namespace {

struct Row {
    std::string name;
    std::uint64_t count;
    std::optional<std::string> note;
    bool inside;
};

constexpr std::array<Column<Row>, 5> columns { {
    { "name", "名称", 8, [](Cell& cell, const Row& row) { cell.text(row.name); } },
    { "count", "数", 6, [](Cell& cell, const Row& row) { cell.number(row.count, "第 " + std::to_string(row.count)); } },
    { "", "", 4, [](Cell& cell, const Row&) { cell.text("人看"); } },
    { "note", "备注", 6,
        [](Cell& cell, const Row& row) {
            if (row.note)
                cell.text(*row.note);
            else
                cell.none("无");
        } },
    { "relation", "关系", 0,
        [](Cell& cell, const Row& row) {
            cell.term(row.inside ? "inside" : "equal", row.inside ? "包含于" : "相同");
        } },
} };

std::string csv_of(const Row& row)
{
    std::string out;
    append_csv_row<columns>(out, row);
    return out;
}

}

TEST(Table, PadsTextByTerminalColumnsAndLeavesTheLastColumnUnpadded)
{
    std::string out;
    append_text_heading<columns>(out);
    append_text_row<columns>(out, Row { "ab", 3, std::nullopt, true });
    append_text_row<columns>(out, Row { "办公室", 12, "x", false });
    EXPECT_EQ(out,
        "名称    数        备注  关系\n"
        "ab      第 3  人看无    包含于\n"
        "办公室  第 12 人看x     相同\n");
}

TEST(Table, WritesJsonWithoutTheColumnsPeopleAloneRead)
{
    std::string out;
    append_json_row<columns>(out, Row { "a\"b", 3, std::nullopt, true });
    EXPECT_EQ(out, "{\"name\":\"a\\\"b\",\"count\":3,\"note\":null,\"relation\":\"inside\"}\n");
    EXPECT_TRUE(nlohmann::json::accept(out));
}

TEST(Table, WritesCsvRecordsAsRfc4180Says)
{
    std::string heading;
    append_csv_heading<columns>(heading);
    EXPECT_EQ(heading, "name,count,note,relation\r\n");

    struct Case {
        const char* label;
        Row row;
        std::string expected;
    };
    const Case cases[] = {
        { "plain", { "ab", 3, "x", true }, "ab,3,x,inside\r\n" },
        { "none is an empty field", { "ab", 0, std::nullopt, false }, "ab,0,,equal\r\n" },
        { "comma", { "a,b", 1, "x", true }, "\"a,b\",1,x,inside\r\n" },
        { "quote doubled", { "say \"hi\"", 1, "x", true }, "\"say \"\"hi\"\"\",1,x,inside\r\n" },
        { "line breaks", { "ab", 1, "一\n二\r\n", true }, "ab,1,\"一\n二\r\n\",inside\r\n" },
        { "Chinese unquoted", { "办公", 1, "x", true }, "办公,1,x,inside\r\n" },
        { "invalid UTF-8 replaced", { "a\xFF", 1, "x", true }, "a\xEF\xBF\xBD,1,x,inside\r\n" },
        { "blanks kept", { " a ", 1, "x", true }, " a ,1,x,inside\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(csv_of(c.row), c.expected);
    }
}

// A list or an object: as it is in JSON, and its JSON text in one field elsewhere, quoted as CSV quotes any.
TEST(Table, WritesAJsonValueAsOneCsvField)
{
    struct Pair {
        int first;
        int second;
    };
    static constexpr std::array<Column<Pair>, 2> pair_columns { {
        { "pair", "对", 0,
            [](Cell& cell, const Pair& pair) {
                cell.json([&pair](std::string& out) {
                    out += "[" + std::to_string(pair.first) + "," + std::to_string(pair.second) + "]";
                });
            } },
        { "first", "首", 0, [](Cell& cell, const Pair& pair) { cell.number(static_cast<std::uint64_t>(pair.first)); } },
    } };
    std::string json;
    append_json_row<pair_columns>(json, Pair { 1, 2 });
    EXPECT_EQ(json, "{\"pair\":[1,2],\"first\":1}\n");
    std::string csv;
    append_csv_row<pair_columns>(csv, Pair { 1, 2 });
    EXPECT_EQ(csv, "\"[1,2]\",1\r\n");
    std::string text;
    append_tab_separated_row<pair_columns>(text, Pair { 1, 2 });
    EXPECT_EQ(text, "[1,2]\t1\n");
}

TEST(Table, SeparatesTheClipboardsColumnsByTabs)
{
    std::string out;
    append_tab_separated_titles<columns>(out);
    append_tab_separated_row<columns>(out, Row { "ab", 3, std::nullopt, true });
    EXPECT_EQ(out, "名称\t数\t\t备注\t关系\nab\t第 3\t人看\t无\t包含于\n");
}

namespace {

// A second table that shares a key with the first, and a column for programs alone.
struct Other {
    std::string name;
    std::string origin;
};

constexpr std::array<Column<Other>, 3> other_columns { {
    { "name", "名称", 8, [](Cell& cell, const Other& row) { cell.text(row.name); } },
    { "", "", 0, [](Cell& cell, const Other&) { cell.text("来自别处"); } },
    { "origin", "", 0, [](Cell& cell, const Other& row) { cell.term(row.origin, "不显示"); }, Readers::programs },
} };

constexpr auto& both_keys = csv_keys<columns, other_columns>;

}

// A run that prints rows of two tables has one CSV heading with every key once, and each record leaves empty
// the fields its table lacks.
TEST(Table, WritesRowsOfTwoTablesUnderOneCsvHeading)
{
    EXPECT_EQ(std::vector<std::string_view>(both_keys.begin(), both_keys.end()),
        (std::vector<std::string_view> { "name", "count", "note", "relation", "origin" }));
    std::string out;
    append_csv_keys<both_keys>(out);
    append_csv_record<both_keys, columns>(out, Row { "ab", 3, std::nullopt, true });
    append_csv_record<both_keys, other_columns>(out, Other { "c,d", "stdin" });
    EXPECT_EQ(out,
        "name,count,note,relation,origin\r\n"
        "ab,3,,inside,\r\n"
        "\"c,d\",,,,stdin\r\n");
}

// A column for programs alone is in JSON and CSV, and neither in the text table, which still leaves its last
// shown column unpadded, nor in the clipboard's lines.
TEST(Table, LeavesAColumnForProgramsOutOfWhatPeopleRead)
{
    std::string text;
    append_text_heading<other_columns>(text);
    append_text_row<other_columns>(text, Other { "ab", "stdin" });
    EXPECT_EQ(text, "名称    \nab      来自别处\n");
    std::string tabs;
    append_tab_separated_titles<other_columns>(tabs);
    append_tab_separated_row<other_columns>(tabs, Other { "ab", "stdin" });
    EXPECT_EQ(tabs, "名称\t\nab\t来自别处\n");
    std::string json;
    append_json_row<other_columns>(json, Other { "ab", "stdin" });
    EXPECT_EQ(json, "{\"name\":\"ab\",\"origin\":\"stdin\"}\n");
}
