// The imports: a real export of the web's visual subnet calculator (tests/unit/data, made by replaying the
// calculator's own split, join, note and colour actions and its exportConfig, see the file's README) read to
// the plan it shows; block lists as lines and as CSV, with their roots aggregated or given; a plan file
// passed through unchanged; and each form's refusals.
#include "plan/import.h"

#include "cidr/block_text.h"
#include "cidr/written_block.h"
#include "planner_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace kestrin;
using namespace kestrin::plan;
using kestrin::planner::testing::block;

namespace {

// Runs the import and renders an accepted Plan through plan_text, so every expectation compares
// canonical plan text. A refusal comes back as "refused: " plus its reason, so a failing test
// prints why instead of std::get throwing bad_variant_access.
std::string imported(std::string_view text, const ImportOptions& options = {})
{
    // ReadResult holds either a Plan or a refusal string; get_if checks for the string before the
    // Plan is taken.
    ReadResult result = import_plan_text(text, options);
    if (const auto* refusal = std::get_if<std::string>(&result))
        return "refused: " + *refusal;
    return plan_text(std::get<Plan>(result));
}

// Wraps root lines in the header of a plan with an empty title and the standard reservation, so
// tests spell out only the roots. The lines must not end in a newline, since one is added before
// the closing bracket.
std::string with_roots(std::string_view lines)
{
    return std::string(R"({
  "kestrin_plan": 1,
  "title": "",
  "reservation": "standard",
  "roots": [
)") + std::string(lines)
        + "\n  ]\n}\n";
}

} // namespace

TEST(Import, ARealWebCalculatorExportGivesThePlanItShows)
{
    // KESTRIN_TEST_DATA must expand to a string literal, since it is joined to the file name by
    // literal concatenation.
    std::ifstream in(KESTRIN_TEST_DATA "/visualsubnetcalc_aws.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty read means the data file is missing or empty; stopping here keeps the long
    // comparison below from failing with a misleading diff.
    ASSERT_FALSE(text.str().empty());
    // Its notes become names; its swatches named colours, its white none; a join's empty note and colour
    // nothing; a split's copies of a note stay on every half; AWS its rule.
    EXPECT_EQ(imported(text.str()), R"({
  "kestrin_plan": 1,
  "title": "",
  "reservation": "aws",
  "roots": [
    { "network": "10.0.0.0/16",
      "blocks": [
        { "cidr": "10.0.0.0/19", "name": "Web 服务器", "colour": "red" },
        { "cidr": "10.0.32.0/19", "name": "数据库", "colour": "blue" },
        { "cidr": "10.0.64.0/18", "name": "Kubernetes pods", "colour": "green" },
        { "cidr": "10.0.128.0/18" },
        { "cidr": "10.0.192.0/19", "name": "Reserved — 保留" },
        { "cidr": "10.0.224.0/28", "name": "NAT 网关", "colour": "indigo" },
        { "cidr": "10.0.224.16/28", "name": "Reserved — 保留" },
        { "cidr": "10.0.224.32/27", "name": "Reserved — 保留" },
        { "cidr": "10.0.224.64/26", "name": "Reserved — 保留" },
        { "cidr": "10.0.224.128/25", "name": "Reserved — 保留" },
        { "cidr": "10.0.225.0/24", "name": "Reserved — 保留" },
        { "cidr": "10.0.226.0/23", "name": "Reserved — 保留" },
        { "cidr": "10.0.228.0/22", "name": "Reserved — 保留" },
        { "cidr": "10.0.232.0/21", "name": "Reserved — 保留" },
        { "cidr": "10.0.240.0/20", "name": "Reserved — 保留" }
      ] }
  ]
}
)");
}

TEST(Import, AnExportsModesColoursAndNotes)
{
    const std::string long_note(300, 'n');
    // No operating_mode is the calculator's Standard; a colour not of its palette stays; a note too long for
    // a name, or a parent's note, is kept; keys of its own starting with '_' are passed over.
    const std::string standard = R"({"config_version": "2", "base_network": "192.168.0.0/24", "subnets": {
        "192.168.0.0/24": {"_note": "总部", "_locked": true,
          "192.168.0.0/25": {"_note": ")"
        + long_note + R"(", "_color": "#123456"},
          "192.168.0.128/25": {"_color": "#9bf6ff"}}}})";
    // The /24 is both the root network and its first block, carrying its note as a name. The
    // 300-character note goes under "note", not "name". "#9bf6ff" becomes the named colour cyan,
    // while "#123456" stays as written. "_locked" leaves no trace.
    EXPECT_EQ(imported(standard),
        with_roots(R"(    { "network": "192.168.0.0/24",
      "blocks": [
        { "cidr": "192.168.0.0/24", "name": "总部" },
        { "cidr": "192.168.0.0/25", "colour": "#123456", "note": ")"
            + long_note + R"(" },
        { "cidr": "192.168.0.128/25", "colour": "cyan" }
      ] })"));
    // Only the reservation line is checked, by searching the rendered text. A refusal would read
    // "refused: ..." and so fail the search. This also shows that an export without base_network
    // is accepted.
    for (const auto& [mode, rule] : { std::pair { "Standard", "standard" }, std::pair { "AWS", "aws" },
             std::pair { "AZURE", "azure" }, std::pair { "OCI", "oci" } }) {
        SCOPED_TRACE(mode);
        const std::string text = std::string(R"({"config_version": "2", "operating_mode": ")") + mode
            + R"(", "subnets": {"10.0.0.0/16": {}}})";
        EXPECT_NE(imported(text).find(std::string("\"reservation\": \"") + rule + "\""), std::string::npos);
    }
}

TEST(Import, ABlockListsRootsAreTheAggregateOfItsBlocks)
{
    const std::string list = "# 华东\n10.0.1.0/24 办公\n\n10.0.2.0/24 \t研发 二组  \r\n10.0.0.0/16 总部\n2001:db8::/48";
    EXPECT_EQ(imported(list), with_roots(R"(    { "network": "10.0.0.0/16",
      "blocks": [
        { "cidr": "10.0.0.0/16", "name": "总部" },
        { "cidr": "10.0.0.0/24" },
        { "cidr": "10.0.1.0/24", "name": "办公" },
        { "cidr": "10.0.2.0/24", "name": "研发 二组" },
        { "cidr": "10.0.3.0/24" },
        { "cidr": "10.0.4.0/22" },
        { "cidr": "10.0.8.0/21" },
        { "cidr": "10.0.16.0/20" },
        { "cidr": "10.0.32.0/19" },
        { "cidr": "10.0.64.0/18" },
        { "cidr": "10.0.128.0/17" }
      ] },
    { "network": "2001:db8::/48", "blocks": [ { "cidr": "2001:db8::/48" } ] })"));
    // Blocks that touch but do not align stay apart; given roots hold them instead.
    EXPECT_EQ(imported("10.0.1.0/24 a\n10.0.2.0/24 b\n"),
        with_roots(R"(    { "network": "10.0.1.0/24", "blocks": [ { "cidr": "10.0.1.0/24", "name": "a" } ] },
    { "network": "10.0.2.0/24", "blocks": [ { "cidr": "10.0.2.0/24", "name": "b" } ] })"));
    EXPECT_EQ(imported("10.0.2.0/24 b\n10.0.1.0/24 a\n", { { block("10.0.0.0/22") } }),
        with_roots(R"(    { "network": "10.0.0.0/22",
      "blocks": [
        { "cidr": "10.0.0.0/24" },
        { "cidr": "10.0.1.0/24", "name": "a" },
        { "cidr": "10.0.2.0/24", "name": "b" },
        { "cidr": "10.0.3.0/24" }
      ] })"));
}

TEST(Import, ACsvListReadsItsColumnsByTheirHeadings)
{
    // RFC 4180: quoted fields with commas, doubled quotes and line breaks; CRLF; columns in any order, others
    // passed over (the command line's own --csv has many).
    const std::string csv = "kind,Name,cidr,note,colour\r\n"
                            "leaf,\"办公, \"\"一楼\"\"\",10.0.1.0/24,\"第一行\r\n第二行\",blue\r\n"
                            "leaf,,10.0.0.0/24,,\r\n"
                            ",,,,\r\n";
    EXPECT_EQ(imported(csv), with_roots(R"(    { "network": "10.0.0.0/23",
      "blocks": [
        { "cidr": "10.0.0.0/24" },
        { "cidr": "10.0.1.0/24", "name": "办公, \"一楼\"", "colour": "blue", "note": "第一行\r\n第二行" }
      ] })"));
}

TEST(Import, APlanFileComesThroughInItsCanonicalForm)
{
    const std::string canonical = with_roots(R"(    { "network": "10.0.0.0/24",
      "blocks": [
        { "cidr": "10.0.0.0/25", "name": "a" },
        { "cidr": "10.0.0.128/25" }
      ] })");
    // Compact input with keys in another order and a leading blank comes out canonical, with the
    // missing title and reservation written as "" and "standard".
    EXPECT_EQ(
        imported(
            R"( {"roots":[{"blocks":[{"name":"a","cidr":"10.0.0.0/25"}],"network":"10.0.0.0/24"}],"kestrin_plan":1})"),
        canonical);
    // Canonical text is a fixed point: importing it again changes nothing.
    EXPECT_EQ(imported(canonical), canonical);
}

TEST(Import, RefusesWithTheLineAndWhy)
{
    const std::string export_start = R"({"config_version": "2", "subnets": {"10.0.0.0/16": {)";
    struct Case {
        std::string label;
        std::string text;
        std::string refusal;
        // Left empty except in the cases about given roots.
        ImportOptions options {};
    };
    const Case cases[] = {
        // Exports.
        { "version 1", R"({"config_version": "1", "subnets": {}})",
            "第 1 行第 20 列：只读得懂 config_version 为“2”的导出，这个是“1”" },
        { "unknown mode", R"({"config_version": "2", "operating_mode": "GCP", "subnets": {}})",
            "第 1 行第 43 列：未知的 operating_mode“GCP”（可用 Standard、AWS、AZURE、OCI）" },
        { "no version", R"({"subnets": {"10.0.0.0/16": {}}})",
            "第 1 行第 1 列：不是网页子网计算器的导出：缺少“config_version”" },
        { "unknown key", R"({"config_version": "2", "notes": {}})",
            "第 1 行第 25 列：未知的键“notes”（可用 config_version、operating_mode、base_network、subnets）" },
        { "a key not a block", export_start + R"("10.0.0.0": {}}}})",
            "第 1 行第 53 列：子网的键应为 CIDR 块：“10.0.0.0”" },
        { "a subnet outside its parent", export_start + R"("10.1.0.0/17": {}}}})",
            "第 1 行第 53 列：10.1.0.0/17 不在 10.0.0.0/16 之内" },
        { "a colour not a colour", export_start + R"x("_color": "rgb(1,2,3)"}}})x",
            "第 1 行第 63 列：“_color”不是颜色：“rgb(1,2,3)”" },
        { "a subnet not an object", export_start + R"("10.0.0.0/17": "x"}}})", "第 1 行第 68 列：子网应为对象" },
        { "base network not listed",
            R"({"config_version": "2", "base_network": "10.1.0.0/16", "subnets": {"10.0.0.0/16": {}}})",
            "第 1 行第 1 列：“base_network” 10.1.0.0/16 不在“subnets”里" },
        { "roots given to an export", export_start + "}}}", "只有块列表可以另给根", { { block("10.0.0.0/8") } } },
        { "neither form", R"({"foo": 1})",
            "第 1 行第 2 列：不认识的键“foo”：既不是地址规划的键，也不是网页子网计算器导出的键" },
        { "an empty object", "{}", "第 1 行第 1 列：空的 JSON 对象：不是地址规划，也不是网页子网计算器的导出" },
        // Lists.
        { "not a block", "10.0.1.0/24 a\n\n10.0.2.0 b\n", "第 3 行：不是 CIDR 块：“10.0.2.0”" },
        { "a name not UTF-8", "10.0.1.0/24 a\xFF\n", "第 1 行：名称不是有效的 UTF-8 文本" },
        { "a line too long", "10.0.1.0/24 " + std::string(40000, 'x') + "\n", "第 1 行：这一行太长" },
        { "nothing listed", "# only a comment\n\n", "没有块：列表是空的" },
        { "outside the roots given", "10.0.1.0/24\n10.9.0.0/24\n", "10.9.0.0/24 不在任何根之内",
            { { block("10.0.0.0/16") } } },
        { "listed twice", "10.0.1.0/24 a\n10.0.1.0/24 b\n", "10.0.1.0/24 重复出现" },
        { "CSV without a block", "cidr,name\n10.0.1.0/24,a\n,b\n", "第 3 行：不是 CIDR 块：“”" },
        { "CSV bad colour", "name,cidr,colour\na,10.0.1.0/24,bleu\n", "第 2 行：未知的颜色“bleu”" },
        { "CSV line count past a quoted line break", "cidr,note\n10.0.1.0/24,\"a\nb\"\nx,y\n",
            "第 4 行：不是 CIDR 块：“x”" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ReadResult result = import_plan_text(c.text, c.options);
        // Stops on an accepted text before std::get would throw.
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_EQ(std::get<std::string>(result), c.refusal);
    }
}
