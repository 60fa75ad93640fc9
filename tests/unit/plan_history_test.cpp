// Undo and redo: random sequences of edits, undos and redos from fixed seeds, each state held against the
// reference's; undoing everything gives the starting plan and redoing everything the end plan. A join's
// undo brings back every name below it; a record costs what its edit changed; the saved point.
#include "plan/history.h"

#include "plan_reference.h"

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::plan;
using reference::block;
using reference::built;
using reference::Model;

namespace {

Plan plan_of(std::string_view root)
{
    return built({ "", Reservation::standard, { { block(root), {} } } });
}

void applies(Document& document, const Edit& edit)
{
    const Outcome outcome = document.apply(edit);
    ASSERT_TRUE(std::holds_alternative<Change>(outcome)) << std::get<Refusal>(outcome).reason;
}

} // namespace

TEST(PlanHistory, UndoAndRedoWalkBackAndForthThroughTheSameStates)
{
    std::size_t undos = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        reference::EditMaker maker(seed);
        const PlanOutline outline = reference::random_roots(maker);
        const Plan start = built(outline);
        Document document { start };
        // The states the document can reach: states[i] after i edits, as the reference has them.
        std::vector<Model> states { reference::model_of_roots(outline) };
        std::size_t at = 0;
        for (int step = 0; step < 50; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            const int choice = maker.pick(10);
            if (choice < 2 && document.can_undo()) {
                ASSERT_TRUE(document.undo());
                --at;
                ++undos;
            } else if (choice == 2 && document.can_redo()) {
                ASSERT_TRUE(document.redo());
                ++at;
            } else {
                Model next = states[at];
                const Edit edit = maker.make(next);
                const bool accepted = next.apply(edit);
                ASSERT_EQ(std::holds_alternative<Change>(document.apply(edit)), accepted) << edit_title(edit);
                if (accepted) {
                    states.resize(at + 1);
                    states.push_back(std::move(next));
                    ++at;
                }
            }
            ASSERT_EQ(document.undo_count(), at);
            ASSERT_EQ(document.redo_count(), states.size() - 1 - at);
            ASSERT_NO_FATAL_FAILURE(reference::expect_agrees(document.plan(), states[at]));
        }
        while (document.undo())
            ;
        ASSERT_NO_FATAL_FAILURE(reference::expect_agrees(document.plan(), states.front()));
        EXPECT_TRUE(document.plan() == start);
        for (std::size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(document.redo());
            ASSERT_NO_FATAL_FAILURE(reference::expect_agrees(document.plan(), states[i]));
        }
        EXPECT_FALSE(document.redo());
    }
    EXPECT_GT(undos, 1000U);
}

TEST(PlanHistory, UndoOfAJoinBringsBackEveryLabelBelowIt)
{
    Document document { plan_of("10.0.0.0/16") };
    applies(document, DivideTo { block("10.0.0.0/16"), 20 });
    applies(document, SetName { block("10.0.16.0/20"), "办公" });
    applies(document, SetNote { block("10.0.16.0/20"), "一楼\n二楼" });
    applies(document, Divide { block("10.0.32.0/20") });
    applies(document, SetColour { block("10.0.32.0/21"), NamedColour::teal });
    applies(document, SetName { block("10.0.0.0/17"), "总部" });
    const Plan before = document.plan();
    applies(document, Join { block("10.0.0.0/16") });
    EXPECT_EQ(document.plan().leaf_count(), 1U);
    EXPECT_TRUE(document.undo());
    EXPECT_TRUE(document.plan() == before);
    const auto node = document.plan().find(block("10.0.16.0/20"));
    ASSERT_TRUE(node);
    EXPECT_EQ(document.plan().labels(*node), (Labels { "办公", "一楼\n二楼", std::nullopt }));
}

TEST(PlanHistory, TheSavedPointKnowsWhetherThePlanIsModified)
{
    Document document { plan_of("10.0.0.0/24") };
    EXPECT_FALSE(document.modified());
    applies(document, Divide { block("10.0.0.0/24") });
    EXPECT_TRUE(document.modified());
    document.mark_saved();
    applies(document, Divide { block("10.0.0.0/25") });
    EXPECT_TRUE(document.modified());
    document.undo();
    EXPECT_FALSE(document.modified());
    document.undo();
    EXPECT_TRUE(document.modified());
    document.redo();
    EXPECT_FALSE(document.modified());
    // An edit after an undo past the saved point drops it: no undo or redo gets back there.
    document.undo();
    applies(document, SetTitle { "另一个" });
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(document.modified());
        document.undo();
    }
    EXPECT_TRUE(document.modified());
}

TEST(PlanHistory, ARefusedEditLeavesTheHistoryAsItWas)
{
    Document document { plan_of("10.0.0.0/24") };
    applies(document, Divide { block("10.0.0.0/24") });
    document.undo();
    EXPECT_TRUE(std::holds_alternative<Refusal>(document.apply(Join { block("10.0.0.0/24") })));
    EXPECT_EQ(document.redo_count(), 1U);
    EXPECT_EQ(document.next_redo() ? edit_title(*document.next_redo()) : "", "划分 10.0.0.0/24");
}

// A record holds what its edit changed: a divide the same few bytes on a plan of 16 leaves or 65,536, a
// join one bit a node below it and its labels.
TEST(PlanHistory, ARecordCostsWhatItsEditChanged)
{
    const auto record_bytes = [](std::string_view root, int length, const Edit& edit) {
        Document document { plan_of(root) };
        applies(document, DivideTo { block(root), length });
        applies(document, SetName { block(root), "整个" });
        const std::size_t before = document.history_bytes();
        applies(document, edit);
        return document.history_bytes() - before;
    };
    const std::size_t small_divide = record_bytes("10.0.0.0/24", 28, Divide { block("10.0.0.16/28") });
    const std::size_t large_divide = record_bytes("10.0.0.0/12", 28, Divide { block("10.0.0.16/28") });
    EXPECT_EQ(small_divide, large_divide);
    EXPECT_LT(large_divide, 1024U);

    const std::size_t small_join = record_bytes("10.0.0.0/16", 20, Join { block("10.0.0.0/16") });
    const std::size_t large_join = record_bytes("10.0.0.0/16", 26, Join { block("10.0.0.0/16") });
    // 30 and 2,046 nodes below the root, one bit each, in whole 64-bit words.
    EXPECT_GE(large_join - small_join, (2046 - 30) / 8 - 8);
    EXPECT_LT(large_join, small_join + 2046 / 8 + 64);
}

TEST(PlanHistory, CollapseIsNeitherAnEditNorUndone)
{
    Document document { plan_of("10.0.0.0/24") };
    applies(document, DivideTo { block("10.0.0.0/24"), 26 });
    const NodeId half = *document.plan().find(block("10.0.0.128/25"));
    document.set_collapsed(half, true);
    EXPECT_EQ(document.undo_count(), 1U);
    EXPECT_EQ(document.plan().row_count(), 4U);
    applies(document, SetName { block("10.0.0.0/26"), "a" });
    document.undo();
    EXPECT_TRUE(document.plan().collapsed(*document.plan().find(block("10.0.0.128/25"))));
    EXPECT_EQ(document.plan().row_count(), 4U);
}

// A collapsed parent that a join or an undo makes a leaf again is no longer collapsed: divided again, it
// shows its halves.
TEST(PlanHistory, AParentThatBecomesALeafIsNoLongerCollapsed)
{
    Document document { plan_of("10.0.0.0/24") };
    applies(document, DivideTo { block("10.0.0.0/24"), 26 });
    document.set_collapsed(*document.plan().find(block("10.0.0.0/25")), true);
    applies(document, Join { block("10.0.0.0/25") });
    EXPECT_FALSE(document.plan().collapsed(*document.plan().find(block("10.0.0.0/25"))));
    applies(document, Divide { block("10.0.0.0/25") });
    EXPECT_EQ(document.plan().row_count(), 5U);

    Document undone { plan_of("10.0.0.0/24") };
    applies(undone, Divide { block("10.0.0.0/24") });
    undone.set_collapsed(*undone.plan().find(block("10.0.0.0/24")), true);
    undone.undo();
    EXPECT_FALSE(undone.plan().collapsed(*undone.plan().find(block("10.0.0.0/24"))));
    undone.redo();
    EXPECT_EQ(undone.plan().row_count(), 3U);
}
