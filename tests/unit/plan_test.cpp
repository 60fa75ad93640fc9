// A plan built from an outline: the tree a file's blocks make, its free space as --exclude gives it, the
// refusals (one table, with the line each says), the written order of a visit, summaries up to the whole
// IPv6 space, and the window's rows with collapsed parents against a brute-force listing.
#include "plan/plan.h"

#include "plan_reference.h"

#include <gtest/gtest.h>

#include <random>

using namespace kestrin;
using namespace kestrin::plan;
using reference::block;
using reference::built;
using reference::Key;

namespace {

// Formats a block of either family by visiting the variant and passing the typed block to
// block_text, so the tests can compare roots as plain strings.
std::string text(const cidr::AnyBlock& any)
{
    return std::visit([](auto typed) { return cidr::block_text(typed); }, any);
}

// Builds a listed block from its text, with an empty name, an empty note and no colour unless
// given, which keeps example() and the refusal table short.
ListedBlock listed(
    std::string_view cidr, std::string name = {}, std::string note = {}, std::optional<Colour> colour = std::nullopt)
{
    return { block(cidr), { std::move(name), std::move(note), colour } };
}

// The task's example file, as its reader would give it.
PlanOutline example()
{
    return { "华东数据中心", Reservation::standard,
        { { block("10.0.0.0/16"),
              { listed("10.0.0.0/16", "总部"), listed("10.0.0.0/17", "办公", "一楼到三楼", NamedColour::blue),
                  listed("10.0.0.0/18"), listed("10.0.64.0/18"), listed("10.0.128.0/17") } },
            { block("2001:db8::/48"), { listed("2001:db8::/48", "IPv6") } } } };
}

// One visited node flattened to the fields the tests check; the defaulted == lets a whole visit
// order be compared with a single EXPECT_EQ.
struct Row {
    std::string cidr;
    int depth;
    NodeKind kind;
    std::string name;
    bool free;

    friend bool operator==(const Row&, const Row&) = default;
};

// Visits each root in place order and records the nodes in the order visit calls back, so the
// result is the plan's written order across all roots.
std::vector<Row> written(const Plan& plan)
{
    std::vector<Row> rows;
    for (std::size_t place = 0; place < plan.root_count(); ++place)
        plan.visit(plan.root(place), [&rows](const auto& visited) {
            rows.push_back(
                { cidr::block_text(visited.block), visited.depth, visited.kind, visited.labels.name, visited.free });
        });
    return rows;
}

} // namespace

// The expected rows show a pre-order walk: each parent comes before its halves, the lower half
// comes first, and depth is 0 at a root. Because the IPv4 root is fully listed, it has 65536
// allocated, 0 free and no largest free block. The IPv6 root lists only its own /48, so all
// 2^(128−48) = 2^80 of its addresses count as allocated.
TEST(PlanBuild, MakesTheTreeTheFileLists)
{
    const Plan plan = built(example());
    EXPECT_EQ(plan.title(), "华东数据中心");
    EXPECT_EQ(written(plan),
        (std::vector<Row> { { "10.0.0.0/16", 0, NodeKind::root, "总部", false },
            { "10.0.0.0/17", 1, NodeKind::parent, "办公", false }, { "10.0.0.0/18", 2, NodeKind::leaf, "", false },
            { "10.0.64.0/18", 2, NodeKind::leaf, "", false }, { "10.0.128.0/17", 1, NodeKind::leaf, "", false },
            { "2001:db8::/48", 0, NodeKind::root, "IPv6", false } }));
    // find returns an optional; dereferencing it is sound here because this block is listed.
    const NodeId office = *plan.find(block("10.0.0.0/17"));
    EXPECT_EQ(plan.labels(office), (Labels { "办公", "一楼到三楼", NamedColour::blue }));
    EXPECT_EQ(plan.summary(plan.root(0)), (RootSummary { AddressCount { 65536 }, AddressCount {}, std::nullopt }));
    EXPECT_EQ(plan.summary(plan.root(1)).allocated, AddressCount::power_of_two(80));
}

TEST(PlanBuild, FillsWhatNoListedLeafCoversWithTheFewestFreeBlocks)
{
    // The fixed seed makes a failure reproducible from the trial number alone.
    std::mt19937 random { 7 };
    const auto pick = [&random](int count) { return std::uniform_int_distribution<int> { 0, count - 1 }(random); };
    for (int trial = 0; trial < 300; ++trial) {
        const Key root = trial % 2 == 0 ? Key { 4, 0x0A000000, 20 } : Key { 6, cidr::uint128 { 0x20010DB8 } << 96, 44 };
        std::set<Key> chosen;
        // Adds one to eight blocks, each 1 to 8 bits longer than the root, so chosen blocks can
        // nest in one another.
        for (int count = 1 + pick(8); count > 0; --count) {
            Key key { root.version, root.address, root.length + 1 + pick(8) };
            key.address |= cidr::uint128 { static_cast<unsigned>(pick(1 << 12)) }
                << (reference::bits_of(key) - root.length - 12);
            key.address &= ~reference::ones(reference::bits_of(key) - key.length);
            // A set drops repeated keys, because a block listed twice would be refused rather than
            // built.
            chosen.insert(key);
        }
        PlanOutline outline { "", Reservation::standard, { { reference::block_of(root), {} } } };
        for (const Key& key : chosen)
            outline.roots[0].blocks.push_back({ reference::block_of(key), { pick(2) ? "名" : "", "", std::nullopt } });
        // Shuffling the listing checks that the build does not depend on the order in which blocks
        // appear.
        std::shuffle(outline.roots[0].blocks.begin(), outline.roots[0].blocks.end(), random);

        // The listed leaves hold no other listed block; the rest of the root is --exclude's answer.
        std::vector<Key> leaves;
        // A chosen key is a leaf when it holds no other chosen key; chosen keys that hold others
        // become parents.
        for (const Key& key : chosen)
            if (std::none_of(chosen.begin(), chosen.end(),
                    [&](const Key& other) { return other != key && reference::holds(key, other); }))
                leaves.push_back(key);
        // The expected leaves are the listed leaves plus rest_of, the fewest blocks covering the
        // root less those leaves.
        std::set<Key> expected { leaves.begin(), leaves.end() };
        for (const Key& key : reference::rest_of(root, leaves))
            expected.insert(key);

        const Plan plan = built(outline);
        const reference::Model model = reference::model_of(plan);
        ASSERT_EQ(model.leaves, expected) << "trial " << trial;
        // Every listed block, parent or leaf, must exist as a node and keep exactly the labels it
        // was listed with.
        for (const ListedBlock& block : outline.roots[0].blocks) {
            const auto node = plan.find(block.block);
            ASSERT_TRUE(node);
            EXPECT_EQ(plan.labels(*node), block.labels);
        }
    }
}

TEST(PlanBuild, RefusesWithOneLineNamingTheBlock)
{
    struct Case {
        const char* label;
        PlanOutline outline;
        std::string_view reason;
    };
    const auto one_root
        = [](std::string_view root, std::vector<ListedBlock> blocks, Reservation rule = Reservation::standard) {
              return PlanOutline { "", rule, { { block(root), std::move(blocks) } } };
          };
    const std::vector<Case> cases {
        { "host bits in a block", one_root("10.0.0.0/16", { listed("10.0.0.1/24") }), "10.0.0.1/24 的主机位不全为零" },
        { "host bits in a root", one_root("10.0.0.1/16", {}), "10.0.0.1/16 的主机位不全为零" },
        { "outside its root", one_root("10.0.0.0/16", { listed("10.0.0.0/24"), listed("10.1.0.0/24") }),
            "10.1.0.0/24 不在网络 10.0.0.0/16 之内" },
        { "wider than its root", one_root("10.0.0.0/16", { listed("10.0.0.0/15") }),
            "10.0.0.0/15 不在网络 10.0.0.0/16 之内" },
        { "the other family", one_root("10.0.0.0/16", { listed("2001:db8::/64") }),
            "2001:db8::/64 不在网络 10.0.0.0/16 之内" },
        { "listed twice",
            one_root("10.0.0.0/16", { listed("10.0.1.0/24"), listed("10.0.0.0/17"), listed("10.0.1.0/24", "又一次") }),
            "10.0.1.0/24 重复出现" },
        { "smaller than AWS allows", one_root("10.0.0.0/16", { listed("10.0.0.0/29") }, Reservation::aws),
            "10.0.0.0/29 小于 AWS 规则允许的最小块 /28" },
        { "IPv6 past /64 under a cloud rule", one_root("2001:db8::/48", { listed("2001:db8::/80") }, Reservation::gcp),
            "2001:db8::/80 小于 GCP 规则允许的最小块 /64" },
        { "a root smaller than OCI allows", one_root("10.0.0.0/31", {}, Reservation::oci),
            "10.0.0.0/31 小于 OCI 规则允许的最小块 /30" },
        { "roots that overlap",
            PlanOutline { "", Reservation::standard, { { block("10.1.0.0/16"), {} }, { block("10.0.0.0/8"), {} } } },
            "网络 10.0.0.0/8 与网络 10.1.0.0/16 重叠" },
        { "a root twice",
            PlanOutline {
                "", Reservation::standard, { { block("2001:db8::/32"), {} }, { block("2001:db8::/32"), {} } } },
            "网络 2001:db8::/32 与网络 2001:db8::/32 重叠" },
        { "a long name", one_root("10.0.0.0/16", { listed("10.0.0.0/24", std::string(201, 'a')) }),
            "10.0.0.0/24 的名称有 201 个字符，最多 200 个" },
        { "a name on two lines", one_root("10.0.0.0/16", { listed("10.0.0.0/24", "一\r\n二") }),
            "10.0.0.0/24 的名称只能有一行" },
        { "a name not UTF-8", one_root("10.0.0.0/16", { listed("10.0.0.0/24", "\xC3\x28") }),
            "10.0.0.0/24 的名称不是有效的 UTF-8 文本" },
        { "a long note", one_root("10.0.0.0/16", { listed("10.0.0.0/24", "", std::string(4001, 'n')) }),
            "10.0.0.0/24 的备注有 4001 个字符，最多 4000 个" },
        { "a title on two lines", PlanOutline { "华东\n数据中心", Reservation::standard, {} }, "标题只能有一行" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // build returns a variant; the string alternative holds the single line of refusal.
        const auto result = Plan::build(c.outline);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_EQ(std::get<std::string>(result), c.reason);
    }
}

// Roots given out of order come back IPv4 first, then IPv6, each family by address; root_place
// maps a root back to its place.
TEST(PlanBuild, PutsRootsInCanonicalOrder)
{
    const auto many = built({ "", Reservation::standard,
        { { block("2001:db9::/32"), {} }, { block("192.168.0.0/16"), {} }, { block("2001:db8::/32"), {} },
            { block("10.0.0.0/8"), {} } } });
    std::vector<std::string> roots;
    for (std::size_t place = 0; place < many.root_count(); ++place) {
        roots.push_back(text(many.block(many.root(place))));
        EXPECT_EQ(many.root_place(many.root(place)), place);
    }
    EXPECT_EQ(roots, (std::vector<std::string> { "10.0.0.0/8", "192.168.0.0/16", "2001:db8::/32", "2001:db9::/32" }));
}

// Empty /0 roots: the IPv4 root is wholly free and is its own largest free block. The IPv6 free
// count, 2^128, does not fit in 128 bits, so it is compared as text.
TEST(PlanQueries, CountTheWholeSpaceExactly)
{
    Plan plan = built({ "", Reservation::standard, { { block("::/0"), {} }, { block("0.0.0.0/0"), {} } } });
    const NodeId v4 = plan.root(0), v6 = plan.root(1);
    EXPECT_EQ(plan.summary(v4), (RootSummary { AddressCount {}, AddressCount { 4294967296 }, block("0.0.0.0/0") }));
    EXPECT_EQ(plan.summary(v6).free_addresses.text(), "340282366920938463463374607431768211456");
    // Usable counts come to 2^128 − 1 for IPv6 and 2^32 − 2 for IPv4.
    EXPECT_EQ(plan.usable_count(v6).text(), "340282366920938463463374607431768211455");
    EXPECT_EQ(plan.usable_count(v4), AddressCount { 4294967294 });

    // Dividing ::/0 gives ::/1 and 8000::/1. After naming the low half, that half counts as
    // allocated (2^127) and the high half stays free and is the largest free block.
    ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, Divide { block("::/0") })));
    ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, SetName { block("::/1"), "低半" })));
    const RootSummary halves = plan.summary(plan.root(1));
    EXPECT_EQ(halves.allocated, AddressCount::power_of_two(127));
    EXPECT_EQ(halves.free_addresses, AddressCount::power_of_two(127));
    EXPECT_EQ(halves.largest_free, block("8000::/1"));
    // Two leaves, each without its anycast address.
    EXPECT_EQ(plan.usable_count(plan.root(1)).text(), "340282366920938463463374607431768211454");
}

TEST(PlanQueries, FindTheNodeThatHoldsAnAddress)
{
    Plan plan = built({ "", Reservation::standard, { { block("10.0.0.0/24"), {} } } });
    ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, DivideTo { block("10.0.0.0/24"), 26 })));
    EXPECT_EQ(text(plan.block(*plan.holding(block("10.0.0.77/32")))), "10.0.0.64/26");
    EXPECT_EQ(text(plan.block(*plan.holding(block("10.0.0.128/25")))), "10.0.0.128/25");
    EXPECT_FALSE(plan.holding(block("10.0.0.0/16")));
    EXPECT_FALSE(plan.holding(block("10.0.1.0/32")));
    EXPECT_FALSE(plan.find(block("10.0.0.64/27")));
    EXPECT_FALSE(plan.find(block("10.0.0.65/26")));
}

// Collapsing a parent leaves the plans equal; changing a colour makes them differ.
TEST(PlanQueries, EqualityComparesShapesAndLabelsButNotCollapse)
{
    Plan a = built(example());
    const Plan b = built(example());
    a.set_collapsed(*a.find(block("10.0.0.0/17")), true);
    EXPECT_TRUE(a == b);
    ASSERT_TRUE(
        std::holds_alternative<Change>(apply(a, SetColour { block("10.0.128.0/17"), Colour::custom({ 1, 2, 3 }) })));
    EXPECT_FALSE(a == b);
}

// The rows of random plans with random parents collapsed, against a listing made by walking the
// reference's blocks.
TEST(PlanRows, ListLeavesCollapsedParentsAndRootsInAddressOrder)
{
    // Runs 150 seeds, each a random plan with 30 random edits. An edit goes to the plan only when
    // the model accepts it, and the plan must then accept it too.
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        reference::EditMaker maker(seed);
        const PlanOutline outline = reference::random_roots(maker);
        Plan plan = built(outline);
        reference::Model model = reference::model_of_roots(outline);
        for (int step = 0; step < 30; ++step) {
            const Edit edit = maker.make(model);
            if (model.apply(edit)) {
                ASSERT_TRUE(std::holds_alternative<Change>(apply(plan, edit)));
            }
        }
        // Toggles up to eight random non-leaf nodes; picking a node twice expands it again, so
        // `collapsed` mirrors the plan's state.
        std::set<Key> collapsed;
        const std::vector<Key> nodes = model.nodes();
        for (int toggle = 0; toggle < 8 && !nodes.empty(); ++toggle) {
            const Key key = nodes[static_cast<std::size_t>(maker.pick(static_cast<int>(nodes.size())))];
            if (model.is_leaf(key))
                continue;
            const bool on = !collapsed.contains(key);
            plan.set_collapsed(*plan.find(reference::block_of(key)), on);
            if (on)
                collapsed.insert(key);
            else
                collapsed.erase(key);
        }

        // A node shows when no parent above it, root included, is collapsed.
        const auto hidden_by = [&](const Key& key) {
            // Takes the shortest-length collapsed proper ancestor, the widest one, because rows_of
            // points a hidden node at that ancestor's row.
            std::optional<Key> top;
            for (const Key& parent : collapsed)
                if (parent != key && reference::holds(parent, key) && (!top || parent.length < top->length))
                    top = parent;
            return top;
        };
        std::vector<Key> rows;
        // Only roots, leaves and collapsed parents get rows, and a hidden one gets none; the rows
        // keep model.nodes() order, which node_at_row must reproduce.
        for (const Key& node : nodes) {
            const bool shows = model.roots.contains(node) || model.is_leaf(node) || collapsed.contains(node);
            if (shows && !hidden_by(node))
                rows.push_back(node);
        }

        ASSERT_EQ(plan.row_count(), rows.size());
        for (std::size_t row = 0; row < rows.size(); ++row)
            ASSERT_EQ(reference::key_of(plan.block(plan.node_at_row(row))), rows[row]) << "row " << row;
        // A hidden node's span is the one row of its widest collapsed ancestor. Any other node
        // spans the rows it holds, itself included, so an expanded non-root parent with two leaf
        // rows spans just those two rows.
        for (const Key& node : nodes) {
            SCOPED_TRACE(reference::text_of(node));
            RowSpan expected;
            if (const auto top = hidden_by(node)) {
                expected = { static_cast<std::size_t>(std::find(rows.begin(), rows.end(), *top) - rows.begin()), 1 };
            } else {
                const auto first
                    = std::find_if(rows.begin(), rows.end(), [&](const Key& r) { return reference::holds(node, r); });
                expected = { static_cast<std::size_t>(first - rows.begin()),
                    static_cast<std::size_t>(std::count_if(
                        rows.begin(), rows.end(), [&](const Key& r) { return reference::holds(node, r); })) };
            }
            EXPECT_EQ(plan.rows_of(*plan.find(reference::block_of(node))), expected);
        }
    }
}
