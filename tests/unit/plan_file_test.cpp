// The plan file: the task's example reads and writes to itself; random plans of both families go through
// write, read and write again to the same bytes and the same plan, also from a text written in another key
// order and spacing; one table of every refusal with the exact line it says, and refusals placed correctly
// across the reader's pieces.
#include "plan/plan_file.h"

#include "cidr/block_text.h"
#include "cidr/written_block.h"
#include "planner_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <string>

using namespace kestrin;
using namespace kestrin::plan;
using kestrin::planner::testing::block;

namespace {

// The example is in the writer's canonical form: this key order, this indentation and a trailing
// newline. ExampleReadsAndWritesToItself compares it byte for byte. The refusal cases place their
// lines and columns in this text, so changing its layout moves every expected place. The named /17
// is a divided parent; its two /18s, the /17 beside it and the IPv6 /48 are the four leaves.
const std::string example = R"({
  "kestrin_plan": 1,
  "title": "华东数据中心",
  "reservation": "standard",
  "roots": [
    { "network": "10.0.0.0/16",
      "blocks": [
        { "cidr": "10.0.0.0/16", "name": "总部" },
        { "cidr": "10.0.0.0/17", "name": "办公", "colour": "blue", "note": "一楼到三楼" },
        { "cidr": "10.0.0.0/18" },
        { "cidr": "10.0.64.0/18" },
        { "cidr": "10.0.128.0/17" }
      ] },
    { "network": "2001:db8::/48", "blocks": [ { "cidr": "2001:db8::/48", "name": "IPv6" } ] }
  ]
}
)";

// Throws with the refusal text, so a plan that fails to read fails the test and says why.
Plan read_or_fail(std::string_view text)
{
    ReadResult result = read_plan_text(text);
    if (const auto* refusal = std::get_if<std::string>(&result))
        throw std::runtime_error("refused: " + *refusal);
    return std::get<Plan>(std::move(result));
}

// "(read)" marks an accepted text, so a case that should have been refused shows it plainly.
std::string refusal_of(std::string_view text)
{
    ReadResult result = read_plan_text(text);
    if (const auto* refusal = std::get_if<std::string>(&result))
        return *refusal;
    return "(read)";
}

// Replaces only the first match. A pattern that no longer occurs throws logic_error, instead of
// quietly testing the unchanged example.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("no " + std::string(from));
    return text.replace(at, from.size(), to);
}

// Random plans: roots of both families divided at random, labels on some leaves and parents, with every
// character the writer must escape.
class PlanMaker {
public:
    explicit PlanMaker(unsigned seed)
        : random_(seed)
    {
    }

    // One draw in four keeps the standard rule, the rest use AWS. A random root set is chosen, and
    // each root is divided recursively from its network.
    PlanOutline outline()
    {
        static const std::vector<std::vector<std::string_view>> root_sets { { "10.0.0.0/16", "2001:db8::/48" },
            { "192.168.0.0/24", "10.0.0.0/8", "fd00::/56" }, { "0.0.0.0/0" }, { "::/0", "172.16.0.0/12" },
            { "2001:db8:1::/64" } };
        PlanOutline outline;
        outline.title = pick(names_);
        outline.reservation = chance(4) ? Reservation::standard : Reservation::aws;
        for (const std::string_view root : root_sets[random_() % root_sets.size()]) {
            outline.roots.push_back({ block(root), {} });
            std::visit([&](auto network) { divide(network, outline.roots.back(), outline.reservation, 0); },
                outline.roots.back().network);
        }
        return outline;
    }

private:
    // A block stops as a leaf past depth 7, at the rule's smallest length, or one time in three.
    // Depth 8 is always a leaf, so a root has at most 2^8 = 256 leaves. Leaves are always listed,
    // parents only when labelled, the same form the writer produces.
    template<typename Block> void divide(Block at, RootOutline& root, Reservation rule, int depth)
    {
        using F = typename Block::family;
        const bool leaf = depth > 7 || at.length >= smallest_length<F>(rule) || chance(3);
        Labels labels;
        if (chance(3))
            labels.name = pick(names_);
        if (chance(5))
            labels.note = pick(notes_);
        if (chance(5))
            labels.colour = chance(2) ? Colour(named_colours[random_() % named_colours.size()])
                                      : Colour::custom({ static_cast<std::uint8_t>(random_()),
                                          static_cast<std::uint8_t>(random_()), static_cast<std::uint8_t>(random_()) });
        if (leaf || !labels.empty())
            root.blocks.push_back({ at, labels });
        if (leaf)
            return;
        const auto half = typename F::Word { 1 } << (F::bits - at.length - 1);
        divide(Block { at.address, at.length + 1 }, root, rule, depth + 1);
        divide(Block { static_cast<typename F::Word>(at.address | half), at.length + 1 }, root, rule, depth + 1);
    }

    // Every choice draws from the one generator, so a seed fixes the whole outline. Reordering the
    // draws changes every plan after it.
    bool chance(unsigned one_in) { return random_() % one_in == 0; }
    std::string pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }

    std::mt19937 random_;
    // The empty name and the 4000-character note sit at the edges: the refusal table refuses 4001
    // characters.
    const std::vector<std::string> names_ { "办公", "子网 12", "say \"hi\"", "back\\slash", "tab\there", "\x01\x1f",
        "emoji 🛰", "/slash/", "" };
    const std::vector<std::string> notes_ { "一楼到三楼", "line one\nline two\r\n", "\"quoted\"\n\\", "\t",
        std::string(4000, 'n') };
};

} // namespace

// The example is read, its labels and counts are checked, and it is written back to the identical
// bytes.
TEST(PlanFile, ExampleReadsAndWritesToItself)
{
    const Plan plan = read_or_fail(example);
    EXPECT_EQ(plan.title(), "华东数据中心");
    EXPECT_EQ(plan.reservation(), Reservation::standard);
    ASSERT_EQ(plan.root_count(), 2u);
    const NodeId office = plan.find(block("10.0.0.0/17")).value();
    EXPECT_EQ(plan.labels(office).name, "办公");
    EXPECT_EQ(plan.labels(office).note, "一楼到三楼");
    EXPECT_EQ(plan.labels(office).colour, Colour(NamedColour::blue));
    EXPECT_EQ(plan.labels(plan.root(0)).name, "总部");
    EXPECT_EQ(plan.leaf_count(), 4u);
    EXPECT_EQ(plan_text(plan), example);
}

// Each outline must build. Then write, read, and demand an equal plan and an identical second
// write.
TEST(PlanFile, RandomPlansOfBothFamiliesRoundTripToTheSameBytes)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        PlanMaker maker(seed);
        auto built = Plan::build(maker.outline());
        ASSERT_TRUE(std::holds_alternative<Plan>(built)) << std::get<std::string>(built);
        const Plan& plan = std::get<Plan>(built);
        const std::string written = plan_text(plan);
        const Plan read = read_or_fail(written);
        EXPECT_TRUE(read == plan);
        ASSERT_EQ(plan_text(read), written);
    }
}

TEST(PlanFile, ReadsAnyKeyOrderAndSpacingToTheCanonicalForm)
{
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        PlanMaker maker(seed);
        const Plan plan = std::get<Plan>(Plan::build(maker.outline()));
        const std::string canonical = plan_text(plan);
        // The same plan as another program might write it: keys sorted by name, blocks and roots shuffled,
        // no spacing or a different indent.
        nlohmann::json document = nlohmann::json::parse(canonical);
        std::mt19937 random(seed);
        for (auto& root : document["roots"])
            std::shuffle(root["blocks"].begin(), root["blocks"].end(), random);
        std::shuffle(document["roots"].begin(), document["roots"].end(), random);
        // dump() writes without spacing, and dump(3, '\t') indents with three tabs.
        const std::string other = seed % 2 == 0 ? document.dump() : document.dump(3, '\t');
        // If the altered text matched the canonical one, reading it would prove nothing.
        ASSERT_NE(other, canonical);
        const Plan read = read_or_fail(other);
        EXPECT_TRUE(read == plan);
        EXPECT_EQ(plan_text(read), canonical);
    }
}

TEST(PlanFile, ListingOnlyTheAllocationsLeavesTheRestFree)
{
    // Only one named /26 is listed. The reader fills the rest of the /24 with the fewest free
    // blocks, .0/26 and .128/25, around .64/26. A missing title reads as "" and a missing
    // reservation as standard.
    const Plan plan = read_or_fail(R"({"kestrin_plan": 1, "roots": [{"network": "10.0.0.0/24",
        "blocks": [{"cidr": "10.0.0.64/26", "name": "a"}]}]})");
    EXPECT_EQ(plan.title(), "");
    EXPECT_EQ(plan.reservation(), Reservation::standard);
    EXPECT_EQ(plan_text(plan), R"({
  "kestrin_plan": 1,
  "title": "",
  "reservation": "standard",
  "roots": [
    { "network": "10.0.0.0/24",
      "blocks": [
        { "cidr": "10.0.0.0/26" },
        { "cidr": "10.0.0.64/26", "name": "a" },
        { "cidr": "10.0.0.128/25" }
      ] }
  ]
}
)");
    // Key order in the input does not matter, and an empty root list still writes every key.
    EXPECT_EQ(plan_text(read_or_fail(R"({"roots": [], "kestrin_plan": 1})")),
        "{\n  \"kestrin_plan\": 1,\n  \"title\": \"\",\n  \"reservation\": \"standard\",\n  \"roots\": []\n}\n");
}

namespace {

struct RefusalCase {
    std::string label;
    std::string text;
    std::string refusal;
};

// Every refusal, each with the line it must say. The places are counted by hand: lines from 1, columns in
// characters from 1 (a Chinese character is one).
std::vector<RefusalCase> refusal_cases()
{
    // 201 is one character past the 200 allowed for names and titles.
    const std::string long_name(201, 'x');
    // Short overruns get an exact count, as for 201 and 4001 characters. The 1 MiB name gets only
    // the limit. Both point at the string's opening quote. A 65-digit number is refused just as a
    // 70000-digit one is.
    return {
        // Not JSON.
        { "missing comma", replaced(example, R"("10.0.0.0/17", "name")", R"("10.0.0.0/17" "name")"),
            "第 9 行第 33 列：应为“,”或“}”，遇到的是“\"”" },
        { "unclosed string", replaced(example, R"("一楼到三楼" })", R"("一楼到三楼 })"),
            "第 9 行第 83 列：字符串在行尾还没有结束（缺少“\"”）" },
        { "invalid UTF-8", replaced(example, "一楼到三楼", "一楼\xE5(三楼"), "第 9 行第 77 列：不是有效的 UTF-8" },
        { "garbage after the value", example + "x", "第 17 行第 1 列：JSON 值之后还有多余的内容" },
        { "a second value", example + "{}", "第 17 行第 1 列：JSON 值之后还有多余的内容" },
        { "cut short", example.substr(0, example.find("{ \"cidr\": \"10.0.64.0/18\" }")),
            "第 11 行第 9 列：文件在这里意外结束" },
        { "trailing comma", replaced(example, R"("10.0.128.0/17" })", R"("10.0.128.0/17" },)"),
            "第 13 行第 7 列：应为值，遇到的是“]”" },
        { "missing colon", replaced(example, R"("title": )", R"("title" )"), "第 3 行第 11 列：应为“:”，遇到的是“\"”" },
        { "bare word", replaced(example, R"("standard")", "standard"), "第 4 行第 18 列：无法识别的值" },
        { "a word almost true", replaced(example, R"("standard")", "trux"), "第 4 行第 18 列：无法识别的值" },
        { "a letter before a value", replaced(example, R"("standard")", R"(n "standard")"),
            "第 4 行第 18 列：无法识别的值" },
        { "bad escape", replaced(example, "一楼到三楼", R"(一楼\q三楼)"), "第 9 行第 78 列：无效的转义“\\q”" },
        { "bad escape of a character of three bytes", replaced(example, "一楼到三楼", R"(一楼\到三楼)"),
            "第 9 行第 78 列：无效的转义“\\到”" },
        { "bad unicode escape", replaced(example, "一楼到三楼", R"(\u12G4)"), "第 9 行第 79 列：无效的 \\u 转义" },
        { "not JSON", "hello", "第 1 行第 1 列：不是 JSON" },
        { "empty", " \n ", "第 1 行第 1 列：文件是空的" },
        // JSON, but not a plan.
        { "an array", "[1, 2]", "第 1 行第 1 列：不是地址规划：应是一个 JSON 对象" },
        { "no version", "{\n  \"roots\": []\n}", "第 1 行第 1 列：不是地址规划：缺少“kestrin_plan”" },
        { "version 2", replaced(example, R"("kestrin_plan": 1)", R"("kestrin_plan": 2)"),
            "第 2 行第 19 列：“kestrin_plan”是 2，这个程序只读得懂 1" },
        { "version as text", replaced(example, R"("kestrin_plan": 1)", R"("kestrin_plan": "1")"),
            "第 2 行第 19 列：“kestrin_plan”应为 1" },
        { "a long number", replaced(example, R"("kestrin_plan": 1)", R"("kestrin_plan": )" + std::string(70000, '1')),
            "第 2 行第 19 列：数字太长" },
        { "a number of 65 digits",
            replaced(example, R"("kestrin_plan": 1)", R"("kestrin_plan": )" + std::string(65, '1')),
            "第 2 行第 19 列：数字太长" },
        { "version 1.0", replaced(example, R"("kestrin_plan": 1)", R"("kestrin_plan": 1.0)"),
            "第 2 行第 19 列：“kestrin_plan”应为 1" },
        { "unknown key in the plan", replaced(example, R"("title")", R"("name")"),
            "第 3 行第 3 列：未知的键“name”（可用 kestrin_plan、title、reservation、roots）" },
        { "unknown key in a root", replaced(example, R"("network": "2001)", R"("net": "2001)"),
            "第 14 行第 7 列：未知的键“net”（可用 network、blocks）" },
        { "unknown key in a block", replaced(example, R"("colour": "blue")", R"("color": "blue")"),
            "第 9 行第 48 列：未知的键“color”（可用 cidr、name、colour、note）" },
        { "repeated key",
            replaced(example, R"({ "cidr": "10.0.64.0/18" })", R"({ "cidr": "10.0.64.0/18", "cidr": "10.0.65.0/24" })"),
            "第 11 行第 35 列：重复的键“cidr”" },
        { "cidr a number", replaced(example, R"({ "cidr": "10.0.0.0/18" })", R"({ "cidr": 5 })"),
            "第 10 行第 19 列：“cidr”应为字符串" },
        { "name an object", replaced(example, R"("name": "IPv6")", R"("name": {})"),
            "第 14 行第 82 列：“name”应为字符串" },
        { "name null", replaced(example, R"("name": "总部")", R"("name": null)"), "第 8 行第 42 列：“name”应为字符串" },
        { "roots an object", replaced(replaced(example, R"("roots": [)", R"("roots": {)"), "  ]\n}", "  }\n}"),
            "第 5 行第 12 列：“roots”应为数组" },
        { "a root not an object",
            replaced(example, R"({ "network": "2001:db8::/48")", R"("2001:db8::/48", { "network": "2001:db8::/48")"),
            "第 14 行第 5 列：“roots”的每一项应为对象" },
        { "a block without cidr", replaced(example, R"({ "cidr": "10.0.64.0/18" })", R"({ "name": "a" })"),
            "第 11 行第 23 列：块缺少“cidr”" },
        { "a root without network", "{\"kestrin_plan\": 1, \"roots\": [{\"blocks\": []}]}",
            "第 1 行第 44 列：根缺少“network”" },
        { "cidr not a block", replaced(example, R"("cidr": "10.0.128.0/17")", R"("cidr": "10.0.128.0")"),
            "第 12 行第 19 列：“cidr”不是 CIDR 块：“10.0.128.0”" },
        { "network with a zone", replaced(example, R"("network": "2001:db8::/48")", R"("network": "fe80::%eth0/64")"),
            "第 14 行第 18 列：“network”不是 CIDR 块：“fe80::%eth0/64”" },
        { "unknown colour", replaced(example, R"("blue")", R"("magenta")"),
            "第 9 行第 58 列：未知的颜色“magenta”（可用 red、orange、yellow、green、teal、cyan、blue、indigo、purple、"
            "pink、brown、grey 或 #rrggbb）" },
        { "unknown rule", replaced(example, R"("standard")", R"("Standard")"),
            "第 4 行第 18 列：未知的保留规则“Standard”（可用 standard、aws、azure、gcp、oci）" },
        { "name too long", replaced(example, R"("总部")", "\"" + long_name + "\""),
            "第 8 行第 42 列：名称有 201 个字符，最多 200 个" },
        { "name with a line break", replaced(example, R"("总部")", R"("总\n部")"), "第 8 行第 42 列：名称只能有一行" },
        { "name far too long", replaced(example, R"("总部")", "\"" + std::string(1 << 20, 'x') + "\""),
            "第 8 行第 42 列：名称超过 200 个字符" },
        { "note too long", replaced(example, R"("一楼到三楼")", "\"" + std::string(4001, 'n') + "\""),
            "第 9 行第 74 列：备注有 4001 个字符，最多 4000 个" },
        { "title too long", replaced(example, R"("华东数据中心")", "\"" + long_name + "\""),
            "第 3 行第 12 列：标题有 201 个字符，最多 200 个" },
        { "key far too long", replaced(example, R"("title")", "\"" + std::string(20000, 'k') + "\""),
            "第 3 行第 3 列：键太长" },
        // Blocks against each other and the rule: named by their CIDR.
        { "host bits", replaced(example, "10.0.128.0/17", "10.0.128.1/17"), "10.0.128.1/17 的主机位不全为零" },
        { "outside its root", replaced(example, "10.0.128.0/17", "10.1.128.0/17"),
            "10.1.128.0/17 不在网络 10.0.0.0/16 之内" },
        { "repeated block", replaced(example, R"({ "cidr": "10.0.64.0/18" })", R"({ "cidr": "10.0.0.0/18" })"),
            "10.0.0.0/18 重复出现" },
        { "smaller than the rule allows",
            replaced(replaced(example, R"("standard")", R"("aws")"), R"({ "cidr": "10.0.64.0/18" })",
                R"({ "cidr": "10.0.64.0/29" })"),
            "10.0.64.0/29 小于 AWS 规则允许的最小块 /28" },
        { "overlapping roots",
            replaced(example, R"("network": "2001:db8::/48", "blocks": [ { "cidr": "2001:db8::/48")",
                R"("network": "10.0.255.0/24", "blocks": [ { "cidr": "10.0.255.0/24")"),
            "网络 10.0.0.0/16 与网络 10.0.255.0/24 重叠" },
        { "a character cut short by a control character", replaced(example, "一楼到三楼", "一楼\xE5\x03"),
            "第 9 行第 77 列：不是有效的 UTF-8" },
    };
}

} // namespace

TEST(PlanFile, RefusesWithTheLineAndColumnOrTheBlockAndWhy)
{
    // Each case is read from one whole string.
    for (const RefusalCase& c : refusal_cases()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(refusal_of(c.text), c.refusal);
    }
}

// However the text arrives, a byte at a time or in pieces that end inside a character, the refusal is the same.
TEST(PlanFile, RefusesTheSameWhateverPiecesTheTextArrivesIn)
{
    for (const RefusalCase& c : refusal_cases()) {
        // Skips the 1 MiB name, so reading a byte at a time stays short.
        if (c.text.size() > 100000)
            continue;
        SCOPED_TRACE(c.label);
        // Pieces of 1, 2 and 3 bytes cut the three-byte Chinese characters at every offset. 5, 7
        // and 64 bytes shift the cuts elsewhere.
        for (const std::size_t piece : { 1, 2, 3, 5, 7, 64 }) {
            SCOPED_TRACE(piece);
            std::string_view rest = c.text;
            // The source copies at most the asked size, the piece size, or what is left, and gives
            // 0 once the text is used up.
            const ReadResult result = read_plan([&](char* data, std::size_t size) {
                const std::size_t count = std::min({ size, piece, rest.size() });
                std::copy_n(rest.data(), count, data);
                rest.remove_prefix(count);
                return count;
            });
            ASSERT_TRUE(std::holds_alternative<std::string>(result));
            EXPECT_EQ(std::get<std::string>(result), c.refusal);
        }
    }
}

// The reader keeps only the end of what it has read: a refusal must still find its line and column, and the
// start of its value, when the value straddles a piece or starts in an earlier one.
TEST(PlanFile, PlacesRefusalsAcrossThePiecesItReads)
{
    std::string text = "{\n  \"kestrin_plan\": 1,\n  \"roots\": [ { \"network\": \"10.0.0.0/8\", \"blocks\": [\n";
    for (int i = 0; i < 3000; ++i)
        text += "    { \"cidr\": \"" + cidr::block_text(cidr::Block4 { 0x0A000000u + (i << 8), 24 }) + "\" },\n";
    // The bad line is the 3004th; its key "colr" starts at column 32. Spaces on the second line move it across
    // the end of the second piece read, and then of the history the reader keeps.
    const std::size_t key_offset = text.size() + 31;
    for (std::size_t pad = 0; pad < 80; ++pad) {
        std::string padded = text;
        padded.insert(2, std::string(2 * file_piece - 40 + pad - key_offset, ' '));
        const std::string bad = padded + "    { \"cidr\": \"10.200.0.0/24\", \"colr\": \"red\" } ] } ] }\n";
        SCOPED_TRACE(pad);
        ASSERT_EQ(refusal_of(bad), "第 3004 行第 32 列：未知的键“colr”（可用 cidr、name、colour、note）");
    }
    // A syntax error and a long string far from the start, whose line counting passes through many pieces.
    std::string far = text + "    { \"cidr\": \"10.200.0.0/24\" \"name\": \"a\" } ] } ] }\n";
    // The missing comma is found at the quote of "name". Four spaces, "{ ", "cidr": and the
    // 15-character quoted block end at column 30, so the quote is column 31.
    EXPECT_EQ(refusal_of(far), "第 3004 行第 31 列：应为“,”或“}”，遇到的是“\"”");
    std::string long_note
        = text + "    { \"cidr\": \"10.200.0.0/24\", \"note\": \"" + std::string(100000, 'n') + "\" } ] } ] }";
    // The note's opening quote is at column 40. The reader reports that place though the
    // 100000-character string ends many pieces later.
    EXPECT_EQ(refusal_of(long_note), "第 3004 行第 40 列：备注超过 4000 个字符");
}

TEST(PlanFile, RefusesAFileThatCannotBeOpened)
{
    const ReadResult result = read_plan_file("/nonexistent/plan.kplan");
    // The refusal quotes the path and says why it could not be opened.
    EXPECT_EQ(std::get<std::string>(result), "无法打开“/nonexistent/plan.kplan”：没有这个文件或文件夹");
}
