// Every edit against the plain reference of plan_reference.h: random sequences from fixed seeds on small
// plans of both families, where after each edit the leaves, labels, free flags, usable counts and summaries
// agree and a refused edit changes nothing; then the lines a refusal says and what an edit says it touched.
#include "plan/edit.h"

#include "plan_reference.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrin;
using namespace kestrin::plan;
using reference::block;
using reference::built;
using reference::Key;
using reference::Model;

namespace {

// Builds a plan with an empty title, the given rule, and each root starting with no listed blocks.
// The reference's built() turns that outline into a real Plan, so every case starts from root
// leaves alone.
Plan plan_of(std::vector<std::string_view> roots, Reservation rule = Reservation::standard)
{
    PlanOutline outline { "", rule, {} };
    for (const std::string_view root : roots)
        outline.roots.push_back({ block(root), {} });
    return built(outline);
}

} // namespace

// For each of 300 seeds, one random outline becomes both the real Plan and the reference Model,
// and 40 edits go to both. The maker draws each edit from the model's current state, so a seed
// reproduces the whole run. The trace names seed, step and edit title.
TEST(PlanEdits, AgreeWithAPlainReferenceOverRandomSequences)
{
    std::size_t applied = 0, refused = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        reference::EditMaker maker(seed);
        const PlanOutline outline = reference::random_roots(maker);
        Plan plan = built(outline);
        Model model = reference::model_of_roots(outline);
        for (int step = 0; step < 40; ++step) {
            const Edit edit = maker.make(model);
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + edit_title(edit));
            // Snapshot the plan before the edit, so a refusal can be shown to leave every leaf,
            // label and flag as it was.
            const Model before = reference::model_of(plan);
            const Outcome outcome = apply(plan, edit);
            // model.apply reports whether the reference accepts the edit. The real outcome must
            // agree before anything else is compared. This is an ASSERT because once they
            // disagree, every later step compares different plans.
            const bool accepted = model.apply(edit);
            // The refusal text, or "applied", is streamed with the assertion so a disagreement
            // shows what the real plan said.
            const std::string said = std::holds_alternative<Refusal>(outcome) ? std::get<Refusal>(outcome).reason
                                                                              : std::string { "applied" };
            ASSERT_EQ(std::holds_alternative<Change>(outcome), accepted) << said;
            if (accepted) {
                ++applied;
                const Change& change = std::get<Change>(outcome);
                // An accepted change may name a focus block. When it does, that block must exist
                // in the plan after the edit.
                if (change.focus) {
                    EXPECT_TRUE(plan.find(*change.focus));
                }
            } else {
                ++refused;
                const std::string& reason = std::get<Refusal>(outcome).reason;
                // A refusal must say something, and say it on one line.
                EXPECT_FALSE(reason.empty());
                EXPECT_EQ(reason.find('\n'), std::string::npos);
                EXPECT_EQ(reference::model_of(plan), before);
            }
            // Whatever the outcome, plan and model must agree. ASSERT_NO_FATAL_FAILURE stops this
            // seed at the first disagreement instead of piling up failures from later steps.
            ASSERT_NO_FATAL_FAILURE(reference::expect_agrees(plan, model));
        }
    }
    // Both paths are well trodden: a generator that refused everything would prove nothing.
    EXPECT_GT(applied, 3000U);
    // 300 seeds of 40 steps make 12000 edits. These floors ask that at least a quarter be applied
    // and an eighth refused.
    EXPECT_GT(refused, 1500U);
}

TEST(PlanEdits, RefuseWithOneLineThatSaysWhy)
{
    // Each case has a label for the trace, the rule the plan is built under, an edit that must be
    // refused and the exact reason, compared byte for byte.
    struct Case {
        const char* label;
        Reservation rule;
        Edit edit;
        std::string_view reason;
    };
    // Two reasons carry worked numbers. 100 hosts take a /25 of 128 and a /26 takes 64, so 192 are
    // needed against the /25's 128, short by 64. A /32 divided to /53 makes 2^21 blocks, twice the
    // 1048576 (2^20) allowed at once.
    const std::vector<Case> cases {
        { "not in the plan", Reservation::standard, Divide { block("10.9.0.0/24") }, "规划中没有 10.9.0.0/24" },
        { "host bits", Reservation::standard, SetName { block("10.0.0.1/24"), "a" }, "10.0.0.1/24 的主机位不全为零" },
        { "a parent", Reservation::standard, Divide { block("10.0.0.0/24") }, "10.0.0.0/24 已经划分" },
        { "the family's smallest", Reservation::standard, Divide { block("2001:db9::1/128") },
            "2001:db9::1/128 已是最小的块，不能再划分" },
        { "past the family's lengths", Reservation::standard, DivideTo { block("10.0.0.64/28"), 33 },
            "前缀长度 /33 无效" },
        { "the rule's smallest", Reservation::aws, Divide { block("10.0.0.64/28") },
            "10.0.0.64/28 不能划分到 /29：AWS 规则允许的最小块 /28" },
        { "divide_to too far", Reservation::standard, DivideTo { block("2001:db8::/32"), 53 },
            "2001:db8::/32 划分到 /53 会有 2^21 个块，一次最多 1048576 个" },
        { "divide_to no deeper", Reservation::standard, DivideTo { block("10.0.0.128/25"), 25 },
            "划分长度 /25 须大于 10.0.0.128/25 的 /25" },
        { "nibble in IPv4", Reservation::standard, DivideNibble { block("10.0.0.128/25") },
            "只有 IPv6 块按半字节划分" },
        { "join a leaf", Reservation::standard, Join { block("10.0.0.128/25") }, "10.0.0.128/25 没有划分，无需合并" },
        { "allocate short", Reservation::standard,
            Allocate { block("10.0.0.128/25"), { { "a", HostCount { 100 } }, { "b", PrefixLength { 26 } } } },
            "10.0.0.128/25 放不下：需求合计 192 个地址，只有 128 个，还差 64 个" },
        { "allocate into a named leaf", Reservation::standard,
            Allocate { block("10.0.0.0/26"), { { "a", HostCount { 10 } } } }, "10.0.0.0/26 不是空闲块" },
        { "allocate hosts in IPv6", Reservation::standard,
            Allocate { block("2001:db8::/32"), { { "a", HostCount { 10 } } } },
            "第 1 个需求是主机数：IPv6 的需求要给出前缀长度" },
        { "allocate without a name", Reservation::standard,
            Allocate { block("10.0.0.128/25"), { { "a", HostCount { 1 } }, { "", HostCount { 10 } } } },
            "第 2 个需求没有名称" },
        { "find nothing free", Reservation::standard, FindFree { block("10.0.0.0/26"), 28 },
            "10.0.0.0/26 中没有能放下 /28 的空闲块" },
        { "find below the rule", Reservation::oci, FindFree { block("0.0.0.0/0"), 31 },
            "查找的 /31 小于 OCI 规则允许的最小块 /30" },
        { "root overlaps", Reservation::standard, AddRoot { block("10.0.0.0/8") },
            "网络 10.0.0.0/8 与网络 10.0.0.0/24 重叠" },
        { "root below the rule", Reservation::azure, AddRoot { block("192.168.0.0/30") },
            "192.168.0.0/30 小于 Azure 规则允许的最小块 /29" },
        { "remove what is no root", Reservation::standard, RemoveRoot { block("10.0.0.0/25") },
            "10.0.0.0/25 不是规划中的网络" },
        { "name on two lines", Reservation::standard, SetName { block("10.0.0.0/24"), "一\n二" }, "名称只能有一行" },
        { "title on two lines", Reservation::standard, SetTitle { "一\n二" }, "标题只能有一行" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A /128 root only where the rule allows one.
        Plan plan = c.rule == Reservation::standard ? plan_of({ "10.0.0.0/24", "2001:db8::/32", "2001:db9::1/128" })
                                                    : plan_of({ "10.0.0.0/24", "2001:db8::/32" }, c.rule);
        ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, Divide { block("10.0.0.0/24") })));
        ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, DivideTo { block("10.0.0.0/25"), 28 })));
        ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, Join { block("10.0.0.0/26") })));
        ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, SetName { block("10.0.0.0/26"), "办公" })));
        // A copy taken after the setup, so plan == before proves the refused edit changed nothing
        // at all.
        const Plan before = plan;
        const Outcome outcome = apply(plan, c.edit);
        ASSERT_TRUE(std::holds_alternative<Refusal>(outcome));
        EXPECT_EQ(std::get<Refusal>(outcome).reason, c.reason);
        EXPECT_TRUE(plan == before);
    }
}

TEST(PlanEdits, SetReservationNamesTheFirstLeafTooSmall)
{
    Plan plan = plan_of({ "10.0.0.0/24", "2001:db8::/56" });
    ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, DivideTo { block("10.0.0.0/24"), 26 })));
    ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, DivideTo { block("10.0.0.64/26"), 29 })));
    ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, DivideTo { block("10.0.0.72/29"), 30 })));
    ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, DivideTo { block("2001:db8::/56"), 72 })));
    const auto reason = [&](Reservation rule) {
        const Outcome outcome = apply(plan, SetReservation { rule });
        return std::holds_alternative<Refusal>(outcome) ? std::get<Refusal>(outcome).reason : std::string { "applied" };
    };
    EXPECT_EQ(reason(Reservation::aws), "10.0.0.64/29 小于 AWS 规则允许的最小块 /28");
    EXPECT_EQ(reason(Reservation::gcp), "10.0.0.72/30 小于 GCP 规则允许的最小块 /29");
    // Every IPv4 leaf allows OCI; IPv6's /72s do not.
    EXPECT_EQ(reason(Reservation::oci), "2001:db8::/72 小于 OCI 规则允许的最小块 /64");
    // Three refusals later the rule is still standard: a refused SetReservation changes nothing.
    EXPECT_EQ(plan.reservation(), Reservation::standard);
}

TEST(PlanEdits, AllocatePlacesLargestFirstUnderTheRule)
{
    // 100 hosts take a /25 under the standard rule, 10 a /28; under AWS, 11 usable in a /28 still hold 10,
    // and 12 need a /27. The rest stays free as the fewest blocks.
    struct Case {
        Reservation rule;
        std::vector<Need> needs;
        std::vector<std::pair<std::string_view, std::string_view>> named;
        std::vector<std::string_view> free;
    };
    // The third case shows the smallest needs. 2 hosts fit a /31 and 1 host a /32 under the
    // standard rule. The rest of the /24 splits into one block of each size from .3/32 up to
    // .128/25.
    const Case cases[] = {
        { Reservation::standard, { { "a", HostCount { 10 } }, { "b", HostCount { 100 } } },
            { { "10.0.0.0/25", "b" }, { "10.0.0.128/28", "a" } },
            { "10.0.0.144/28", "10.0.0.160/27", "10.0.0.192/26" } },
        { Reservation::aws, { { "a", HostCount { 10 } }, { "b", HostCount { 12 } }, { "c", PrefixLength { 28 } } },
            { { "10.0.0.0/27", "b" }, { "10.0.0.32/28", "a" }, { "10.0.0.48/28", "c" } },
            { "10.0.0.64/26", "10.0.0.128/25" } },
        { Reservation::standard, { { "p2p", HostCount { 2 } }, { "one", HostCount { 1 } } },
            { { "10.0.0.0/31", "p2p" }, { "10.0.0.2/32", "one" } },
            { "10.0.0.3/32", "10.0.0.4/30", "10.0.0.8/29", "10.0.0.16/28", "10.0.0.32/27", "10.0.0.64/26",
                "10.0.0.128/25" } },
    };
    for (const Case& c : cases) {
        Plan plan = plan_of({ "10.0.0.0/24" }, c.rule);
        const Outcome outcome = apply(plan, Allocate { block("10.0.0.0/24"), c.needs });
        ASSERT_TRUE(std::holds_alternative<Change>(outcome)) << std::get<Refusal>(outcome).reason;
        // The expected named list is in address order, and its first block is the largest need's.
        // So the focus is the block placed first, at the start of the root.
        EXPECT_EQ(std::get<Change>(outcome).focus, block(c.named.front().first));
        std::vector<std::pair<std::string, std::string>> named;
        std::vector<std::string> free;
        // visit walks the root's subtree, and the expected lists are in address order, so the walk
        // must visit blocks in that order.
        plan.visit(plan.root(0), [&](const auto& visited) {
            if (visited.labels.named())
                named.emplace_back(cidr::block_text(visited.block), visited.labels.name);
            if (visited.free)
                free.push_back(cidr::block_text(visited.block));
        });
        EXPECT_EQ(named, (std::vector<std::pair<std::string, std::string>> { c.named.begin(), c.named.end() }));
        EXPECT_EQ(free, (std::vector<std::string> { c.free.begin(), c.free.end() }));
    }
}

TEST(PlanEdits, FindFreeSearchesWithinTheGivenBlock)
{
    Plan plan = plan_of({ "10.0.0.0/24", "10.1.0.0/24", "2001:db8::/48" });
    ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, SetName { block("10.0.0.0/24"), "全用" })));
    struct Case {
        std::string_view within;
        int length;
        std::string_view found; // the leaf the block came from
        std::string_view focus;
    };
    const Case cases[] = {
        // Every IPv4 root in order: the first is named whole, so the second gives its first /26.
        { "0.0.0.0/0", 26, "10.1.0.0/24", "10.1.0.0/26" },
        // Inside a free leaf, the block is carved where `within` starts.
        { "10.1.0.128/25", 27, "10.1.0.128/25", "10.1.0.128/27" },
        { "2001:db8:0:ff00::/56", 64, "2001:db8::/48", "2001:db8:0:ff00::/64" },
        // The lowest free leaf of the root, now divided on the way to ff00::/64, holds the /52.
        { "::/0", 52, "2001:db8::/49", "2001:db8::/52" },
    };
    // The cases run in order on one plan, so each sees the divisions made by those before. The
    // last expects 2001:db8::/49 only because the third already divided the lower half of the /48
    // down to ff00::/64.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.within);
        const Outcome outcome = apply(plan, FindFree { block(c.within), c.length });
        ASSERT_TRUE(std::holds_alternative<Change>(outcome)) << std::get<Refusal>(outcome).reason;
        // A FindFree change is a structure change. It names the free leaf that was divided to make
        // room, with the carved block as focus.
        EXPECT_EQ(std::get<Change>(outcome), (Change { ChangeKind::structure, block(c.found), block(c.focus) }));
        const auto node = plan.find(block(c.focus));
        ASSERT_TRUE(node);
        // The carved block is left free: FindFree makes room but labels nothing.
        EXPECT_TRUE(plan.is_free(*node));
    }
}

TEST(PlanEdits, SayWhatTheyTouched)
{
    Plan plan = plan_of({ "10.0.0.0/24" });
    // Each edit goes to the same plan, so each sees the ones before. std::get throws
    // bad_variant_access on a refusal, which fails the test.
    const auto change = [&plan](const Edit& edit) { return std::get<Change>(apply(plan, edit)); };
    // Dividing names the divided block and focuses the first new leaf. A label edit names and
    // focuses the labelled block. A join names and focuses the rejoined block.
    EXPECT_EQ(change(DivideTo { block("10.0.0.0/24"), 26 }),
        (Change { ChangeKind::structure, block("10.0.0.0/24"), block("10.0.0.0/26") }));
    EXPECT_EQ(change(SetNote { block("10.0.0.64/26"), "备注" }),
        (Change { ChangeKind::labels, block("10.0.0.64/26"), block("10.0.0.64/26") }));
    EXPECT_EQ(change(Join { block("10.0.0.0/24") }),
        (Change { ChangeKind::structure, block("10.0.0.0/24"), block("10.0.0.0/24") }));
    EXPECT_EQ(change(AddRoot { block("2001:db8::/32") }),
        (Change { ChangeKind::roots, block("2001:db8::/32"), block("2001:db8::/32") }));
    // The removed root is gone, so nothing is focused. A reservation change names no block at all.
    EXPECT_EQ(change(RemoveRoot { block("10.0.0.0/24") }),
        (Change { ChangeKind::roots, block("10.0.0.0/24"), std::nullopt }));
    EXPECT_EQ(
        change(SetReservation { Reservation::gcp }), (Change { ChangeKind::reservation, std::nullopt, std::nullopt }));
}

// Nibble division goes to the next prefix length that is a multiple of four. /48 goes to /52 (16
// leaves), /50 to /52 (4), /125 to /128 (8). Under AWS a /60 reaches /64, while a /64 is refused,
// as is a /128 under the standard rule.
TEST(PlanEdits, NibbleDivisionStopsAtTheNextMultipleOfFour)
{
    struct Case {
        std::string_view block;
        Reservation rule;
        std::optional<int> length; // of the new leaves; none when refused
    };
    const Case cases[] = {
        { "2001:db8::/48", Reservation::standard, 52 },
        { "2001:db8::/50", Reservation::standard, 52 },
        { "2001:db8::/125", Reservation::standard, 128 },
        { "2001:db8::/60", Reservation::aws, 64 },
        { "2001:db8::/64", Reservation::aws, std::nullopt },
        { "2001:db8::/128", Reservation::standard, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        Plan plan = plan_of({ c.block }, c.rule);
        const Outcome outcome = apply(plan, DivideNibble { block(c.block) });
        ASSERT_EQ(std::holds_alternative<Change>(outcome), c.length.has_value());
        if (c.length) {
            // levels is the number of halvings. From /50 to /52 it is 2, so 1 << 2 = 4 leaves are
            // expected.
            const int levels = *c.length - reference::key_of(block(c.block)).length;
            EXPECT_EQ(plan.leaf_count(), std::size_t { 1 } << levels);
            // The row right after the root must already have the new length, so no intermediate
            // level shows between them.
            EXPECT_EQ(plan.length(plan.node_at_row(1)), *c.length);
        }
    }
}

TEST(PlanEdits, EditTitlesNameTheBlock)
{
    // These titles are what the random test prints in its trace for each step.
    EXPECT_EQ(edit_title(Divide { block("10.0.0.0/24") }), "划分 10.0.0.0/24");
    EXPECT_EQ(edit_title(DivideTo { block("2001:db8::/32"), 48 }), "划分 2001:db8::/32 为 /48");
    EXPECT_EQ(edit_title(Join { block("10.0.0.0/17") }), "合并为 10.0.0.0/17");
    EXPECT_EQ(edit_title(SetReservation { Reservation::azure }), "保留规则：Azure");
}
