// The plan fuzzer's step reader: the bytes that fuzz/README.md documents and the seeds are written in, and
// the bounds that keep one input's plan small.
#include "fuzz/plan_steps.h"

#include "cidr/block_text.h"
#include "cidr/written_block.h"

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::plan;
using namespace std::literals;

namespace {

// std::get throws if the text reads as anything other than a written block, which fails the test.
cidr::AnyBlock block(std::string_view text)
{
    return std::get<cidr::WrittenBlock>(cidr::read_any_block(text, cidr::PlainAddress::single_address)).block;
}

// Plan::build gives a variant; std::get takes the Plan out and throws if the outline was refused.
Plan plan_of(PlanOutline outline)
{
    return std::get<Plan>(Plan::build(std::move(outline)));
}

// The result views the text's own bytes without copying, so the text must outlive it. The sv
// literals keep their embedded NUL bytes, which a plain C string would cut short.
std::span<const std::uint8_t> bytes_of(std::string_view text)
{
    return { reinterpret_cast<const std::uint8_t*>(text.data()), text.size() };
}

// Reads a single step with a fresh reader against the given plan, so the row positions in the
// bytes resolve to that plan's blocks.
std::optional<fuzz::Step> first_step(std::string_view bytes, const Plan& plan)
{
    fuzz::StepReader reader(bytes_of(bytes));
    return reader.next(plan);
}

} // namespace

// Input without two NUL bytes is all text and has no steps. "{}\0\0d\0\0" splits at the first
// pair: the text is "{}" and the three bytes after it, "d\0\0", are the steps.
TEST(PlanSteps, SplitTheTextFromTheStepsAtTwoNulBytes)
{
    EXPECT_EQ(fuzz::split_plan_input(bytes_of("10.0.0.0/8\n")).text, "10.0.0.0/8\n");
    EXPECT_FALSE(fuzz::split_plan_input(bytes_of("10.0.0.0/8\n")).has_steps);
    const fuzz::PlanInput input = fuzz::split_plan_input(bytes_of("{}\0\0d\0\0"sv));
    EXPECT_EQ(input.text, "{}");
    EXPECT_TRUE(input.has_steps);
    EXPECT_EQ(input.steps.size(), 3U);
}

// Rows of this plan: 10.0.0.0/24, 10.0.0.0/25, 10.0.0.128/25, 2001:db8::/48.
TEST(PlanSteps, ReadTheBytesOfTheSeeds)
{
    const Plan plan = plan_of({ "", Reservation::standard,
        { { block("10.0.0.0/24"), { { block("10.0.0.0/25"), { "办公", "", std::nullopt } } } },
            { block("2001:db8::/48"), {} } } });
    struct Case {
        std::string_view bytes;
        fuzz::Step step;
    };
    // Each row pairs bytes with the step they must read as against this plan. The first byte picks
    // the kind of step, as 'd' for Divide or 'j' for Join.
    const Case cases[] = {
        { "d\x00\x00"sv, Divide { block("10.0.0.0/24") } },
        { "d\x40\x00"sv, Divide { block("10.0.0.0/25") } }, // a quarter of the way down the rows
        { "d\x00\x20"sv, Divide { block("10.0.0.128/25") } }, // two rows further
        { "j\x40\x01"sv, Join { block("10.0.0.0/24") } }, // one parent up
        { "t\x80\x00\x03"sv, DivideTo { block("10.0.0.128/25"), 28 } },
        { "t\x80\x00\xff"sv, DivideTo { block("10.0.0.128/25"), 24 } },
        { "n\xc0\x00"sv, DivideNibble { block("2001:db8::/48") } },
        { "N\xc0\x00\x02"
          "ab"sv,
            SetName { block("2001:db8::/48"), "ab" } },
        { "N\x00\x00\x41"sv, SetName { block("10.0.0.0/24"), "办公" } },
        { "o\x00\x00\x80\x05\x09\x00"sv, SetNote { block("10.0.0.0/24"), std::string(200, 'a') } },
        { "c\x00\x00\x0e\x12\x34\x56"sv, SetColour { block("10.0.0.0/24"), Colour::custom({ 0x12, 0x34, 0x56 }) } },
        { "c\x00\x00\x0c"sv, SetColour { block("10.0.0.0/24"), std::nullopt } },
        { "c\x00\x00\x05"sv, SetColour { block("10.0.0.0/24"), NamedColour::cyan } },
        { "x\xff\x00\x18"sv, Clear { block("10.0.0.0/24") } }, // a block of two bytes instead of a row
        { "a\x40\x00\x02\x41\x32\x42\x84"sv,
            Allocate { block("10.0.0.0/25"), { { "办公", HostCount { 50 } }, { "总部", PrefixLength { 29 } } } } },
        { "f\x01\x30"sv, FindFree { block("::/0"), 48 } },
        { "f\x02\x40\x00\x02"sv, FindFree { block("10.0.0.0/25"), 27 } },
        { "r\x06\x08"sv, AddRoot { block("192.0.0.0/8") } },
        { "r\x31\x41"sv, AddRoot { cidr::Block6 { (cidr::uint128 { 0x20010DB8 } << 96) | 1, 65 } } }, // host bits
        { "R\x01"sv, RemoveRoot { block("2001:db8::/48") } }, { "v\x04"sv, SetReservation { Reservation::oci } },
        { "T\x41"sv, SetTitle { "办公" } }, { "u"sv, fuzz::Undo { 1 } }, { "U\x05"sv, fuzz::Undo { 5 } },
        { "y"sv, fuzz::Redo { 1 } }, { "Y\x07"sv, fuzz::Redo { 7 } }, { "s"sv, fuzz::MarkSaved {} },
        { "z\x00\x00"sv, fuzz::ToggleCollapse { block("10.0.0.0/24") } },
        { "\x00\x00\x00"sv, Divide { block("10.0.0.0/24") } }, // 0 stands for the first letter, d
    };
    for (const Case& c : cases) {
        // The trace shows the expected step and the failure message shows the step actually read,
        // both in step_text form.
        SCOPED_TRACE(fuzz::step_text(c.step));
        const auto step = first_step(c.bytes, plan);
        ASSERT_TRUE(step);
        EXPECT_EQ(*step, c.step) << fuzz::step_text(*step);
    }
}

TEST(PlanSteps, KeepThePlanWithinTheLeafBound)
{
    // A single /8 with no children, so it has one leaf.
    const Plan one_leaf = plan_of({ "", Reservation::standard, { { block("10.0.0.0/8"), {} } } });
    // 2^20 leaves asked for, 2^8 given: the bound is 256.
    EXPECT_EQ(first_step("t\x00\x00\x14"sv, one_leaf), (fuzz::Step { DivideTo { block("10.0.0.0/8"), 16 } }));
    // A length that is refused anyway is kept.
    EXPECT_EQ(first_step("t\x00\x00\x15"sv, one_leaf), (fuzz::Step { DivideTo { block("10.0.0.0/8"), 29 } }));

    // Dividing the /8 to /16 makes exactly 256 leaves, reaching leaf_bound. From there each listed
    // step — divide, divide to, allocate, find free, add root and divide nibble — reads as Skip,
    // while a join is still read.
    Plan full = one_leaf;
    ASSERT_TRUE(std::holds_alternative<Change>(apply(full, DivideTo { block("10.0.0.0/8"), 16 })));
    ASSERT_EQ(full.leaf_count(), fuzz::leaf_bound);
    for (const std::string_view bytes :
        { "d\x00\x00"sv, "t\x00\x00\x01"sv, "a\x00\x00\x01\x41\x01"sv, "f\x00\x20"sv, "r\x06\x08"sv, "n\x00\x00"sv }) {
        EXPECT_EQ(first_step(bytes, full), fuzz::Step { fuzz::Skip {} }) << bytes;
    }
    EXPECT_EQ(first_step("j\x00\x00"sv, full), fuzz::Step { Join { block("10.0.0.0/8") } });
}

// Each undone or redone edit costs the checks a step, and long texts come out of one budget.
TEST(PlanSteps, BoundTheStepsAndTheTextsOfOneInput)
{
    const Plan plan = plan_of({ "", Reservation::standard, { { block("10.0.0.0/8"), {} } } });
    // Reads steps until next returns none. It sums the undo counts and the title bytes; std::get
    // assumes every edit read here is a SetTitle, as only 'T' steps are given.
    const auto total = [&](std::string_view bytes) {
        fuzz::StepReader reader(bytes_of(bytes));
        std::size_t undos = 0;
        std::size_t text = 0;
        while (const auto step = reader.next(plan)) {
            if (const auto* undo = std::get_if<fuzz::Undo>(&*step))
                undos += static_cast<std::size_t>(undo->count);
            else if (const auto* edit = std::get_if<Edit>(&*step))
                text += std::get<SetTitle>(*edit).title.size();
        }
        return std::pair { undos, text };
    };
    // Ten undo steps each asking for a large count are capped at most_steps in total, as are twice
    // that many single 'u' steps.
    std::string undos;
    for (int i = 0; i < 10; ++i)
        undos += "U\xff"sv;
    EXPECT_EQ(total(undos).first, fuzz::most_steps);
    EXPECT_EQ(total(std::string(2 * fuzz::most_steps, 'u')).first, fuzz::most_steps);

    // 4,001 four-byte characters a title, five times.
    std::string titles;
    for (int i = 0; i < 5; ++i)
        titles += "T\x80\x15\x0f\x00"sv;
    // Five titles of 4,001 four-byte characters each share one budget, so the total read is
    // most_repeated_bytes rounded down to whole four-byte characters.
    EXPECT_EQ(total(titles).second, fuzz::most_repeated_bytes / 4 * 4);
}
