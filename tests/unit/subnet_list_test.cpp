// The subnet list of the window's state: its rows against plain 32-bit arithmetic and the CIDR layer's
// split, its marks against the window's own warnings, its heading, and the text a copy makes.
#include "window/subnet_list.h"

#include "cidr/subnet_split.h"
#include "tests/support/reference_arithmetic.h"
#include "tests/support/started_window.h"
#include "window/text_editing.h"
#include "window/window_results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kestrin;
using kestrin::testing::StartedWindow;
namespace reference = kestrin::reference;

namespace {

// The window after the address and mask length were pasted into its first box, as a user may.
SubnetList list_after_paste(std::string_view cidr)
{
    StartedWindow model;
    paste(model, cidr);
    return subnet_list_of(model);
}

std::string expected_row(std::uint32_t subnet, int length, std::string_view mark)
{
    const reference::HostRange hosts = reference::host_range(subnet, length);
    return reference::dotted(subnet) + "/" + std::to_string(length) + "\t" + reference::dotted(hosts.first) + "\t"
        + reference::dotted(hosts.last) + "\t" + reference::dotted(reference::broadcast_of(subnet, length)) + "\t"
        + std::string(mark) + "\n";
}

std::string row_line(const SubnetList& list, std::uint64_t row)
{
    std::string line;
    for (int column = 0; column < subnet_column_count; ++column)
        line.append(column > 0 ? "\t" : "").append(list.text(row, static_cast<SubnetColumn>(column)));
    return line + "\n";
}

constexpr std::string_view all_zeros = "警告!子网 - 全为0";
constexpr std::string_view all_ones = "无效子网 - 全为1";

}

// The class network is the address at 8 times its class number; longer masks split it into 2^(length -
// natural) subnets, the natural mask leaves it whole, a shorter one shows the one block of that length.
TEST(SubnetList, RowsAgreeWithPlainArithmeticAndTheSplit)
{
    struct Case {
        std::uint32_t address;
        int length;
    };
    const Case cases[] = {
        { 0x0A141E28, 8 }, // 10.20.30.40, class A: natural
        { 0x0A141E28, 9 }, // two subnets, both marked
        { 0x0A141E28, 30 }, // 4,194,304 subnets
        { 0x0A141E28, 31 },
        { 0x0A141E28, 32 }, // 16,777,216 subnets of one address each
        { 0x0A141E28, 4 }, // shorter: a supernet
        { 0xAC100504, 16 }, // 172.16.5.4, class B
        { 0xAC100504, 20 },
        { 0xAC100504, 12 },
        { 0xAC100504, 31 },
        { 0xAC100504, 32 },
        { 0xC0A8014D, 24 }, // 192.168.1.77, class C
        { 0xC0A8014D, 26 },
        { 0xC0A8014D, 20 },
        { 0xC0A8014D, 31 },
        { 0xC0A8014D, 32 },
        { 0x7F000001, 16 }, // loopback, counted with class B
        { 0x7F000001, 8 },
        { 0x7F000001, 24 },
        { 0x7F000001, 32 },
        { 0xE0010203, 24 }, // 224 and above, counted with class C
        { 0xE0010203, 28 },
        { 0xE0010203, 4 },
        { 0xFFFFFFFF, 32 },
        { 0xFFFFFFFF, 1 },
        { 0x00000000, 1 },
    };
    for (const Case& c : cases) {
        const std::string cidr = reference::dotted(c.address) + "/" + std::to_string(c.length);
        SCOPED_TRACE(cidr);
        const SubnetList list = list_after_paste(cidr);

        const int natural = 8 * reference::class_number_of(reference::octet_of(c.address, 0));
        const std::uint32_t network = reference::subnet_of(c.address, natural);
        ASSERT_EQ(list.class_network(), (cidr::Block4 { network, natural }));
        ASSERT_EQ(list.mask_length(), c.length);
        const bool split = c.length > natural;
        EXPECT_EQ(list.kind(),
            split                     ? SubnetList::Kind::subnets
                : c.length == natural ? SubnetList::Kind::natural
                                      : SubnetList::Kind::supernet);
        ASSERT_EQ(list.row_count(), split ? std::uint64_t { 1 } << (c.length - natural) : 1);
        EXPECT_EQ(list.subnet(list.current_row()).address, reference::subnet_of(c.address, c.length));

        const std::uint64_t last = list.row_count() - 1;
        std::vector<std::uint64_t> rows = { 0, list.current_row(), last, last / 2 };
        if (last > 0)
            rows.insert(rows.end(), { 1, last - 1 });
        const std::uint32_t first_subnet = split ? network : reference::subnet_of(c.address, c.length);
        const cidr::SubnetSplit<cidr::Ipv4> expected_split({ first_subnet, std::min(c.length, natural) }, c.length);
        for (const std::uint64_t row : rows) {
            SCOPED_TRACE("row " + std::to_string(row));
            const auto subnet = static_cast<std::uint32_t>(first_subnet + (row << (32 - c.length)));
            EXPECT_EQ(list.subnet(row), expected_split[row]);
            const std::string_view mark = !split ? "" : row == 0 ? all_zeros : row == last ? all_ones : "";
            EXPECT_EQ(row_line(list, row), expected_row(subnet, c.length, mark));
        }
    }
}

// The window warns about the current subnet in lbl_sub2; the list marks the same subnets.
TEST(SubnetList, MarksTheSubnetsTheWindowWarnsAbout)
{
    struct Case {
        std::string_view cidr;
        std::string_view window_warning;
    };
    const Case cases[] = {
        { "192.168.1.10/26", all_zeros },
        { "192.168.1.200/26", all_ones },
        { "192.168.1.77/26", "Subnetting" },
        { "10.0.0.1/9", all_zeros },
        { "10.128.0.1/9", all_ones },
        { "172.16.0.1/31", all_zeros },
        { "172.16.255.255/32", all_ones },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cidr);
        StartedWindow model;
        paste(model, c.cidr);
        ASSERT_EQ(model.text(ControlId::lbl_sub2), c.window_warning);
        const SubnetList list = subnet_list_of(model);
        const std::string mark = list.text(list.current_row(), SubnetColumn::mark);
        EXPECT_EQ(mark, c.window_warning == "Subnetting" ? "" : c.window_warning);
    }
}

// The class network is the one the window counts its subnets in, which the first box's text decides: a
// pasted "-5" is class A to the window while its bits make the address 251.x.
TEST(SubnetList, FollowsTheWindowsClassNumberRatherThanTheAddress)
{
    StartedWindow model;
    paste(model, "-5");
    drag_scroll_bar(model, 10);
    ASSERT_EQ(model.class_number(), 1);
    ASSERT_EQ(window_address(model) >> 24, 251u);

    const SubnetList list = subnet_list_of(model);
    EXPECT_EQ(list.class_network(), (cidr::Block4 { 0xFB000000, 8 }));
    EXPECT_EQ(list.row_count(), 4u);
    EXPECT_EQ(model.text(lbl_info(1)), "2"); // 子网最多: the window leaves out the two marked rows
}

TEST(SubnetList, HeadingSaysTheNetworkTheLengthAndHowManyRowsOfWhatSize)
{
    struct Case {
        std::string_view cidr;
        std::string_view heading;
    };
    const Case cases[] = {
        { "192.168.1.77/26", "主类网络 192.168.1.0/24 按 /26 划分为 4 个子网，每个子网 64 个地址，其中主机 62 个" },
        { "10.1.2.3/30", "主类网络 10.0.0.0/8 按 /30 划分为 4194304 个子网，每个子网 4 个地址，其中主机 2 个" },
        { "172.16.0.1/31", "主类网络 172.16.0.0/16 按 /31 划分为 32768 个子网，每个子网 2 个地址，其中主机 2 个" },
        { "192.168.1.77/32", "主类网络 192.168.1.0/24 按 /32 划分为 256 个子网，每个子网 1 个地址，其中主机 1 个" },
        { "192.168.1.77/24",
            "主类网络 192.168.1.0/24，掩码长度 24 等于自然掩码，不划分子网：1 个网络，256 个地址，其中主机 254 个" },
        { "192.168.1.77/20",
            "掩码长度 20 短于主类网络 192.168.1.0/24 的自然掩码 24：1 个超网 192.168.0.0/20，4096 个地址，其中主机 "
            "4094 个" },
        { "200.1.1.1/1",
            "掩码长度 1 短于主类网络 200.1.1.0/24 的自然掩码 24：1 个超网 128.0.0.0/1，2147483648 个地址，其中主机 "
            "2147483646 个" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cidr);
        EXPECT_EQ(list_after_paste(c.cidr).heading(), c.heading);
    }
}

TEST(SubnetList, CopiesTheHeadingTheTitlesAndEachRowOnceInAddressOrder)
{
    const SubnetList list = list_after_paste("192.168.1.77/26");
    const std::string titles = "子网\t第一个主机\t最后一个主机\t广播地址\t警告\n";
    const std::string head = list.heading() + "\n" + titles;

    const RowSpan one[] = { { 1, 1 } };
    EXPECT_EQ(list.copied_text(one), head + expected_row(0xC0A80140, 26, ""));

    // Out of order, overlapping and touching: rows 0 to 3, once each.
    const RowSpan tangled[] = { { 2, 3 }, { 0, 0 }, { 3, 3 }, { 1, 2 } };
    EXPECT_EQ(list.copied_text(tangled),
        head + expected_row(0xC0A80100, 26, all_zeros) + expected_row(0xC0A80140, 26, "")
            + expected_row(0xC0A80180, 26, "") + expected_row(0xC0A801C0, 26, all_ones));
    EXPECT_EQ(rows_in(tangled), 4u);

    const RowSpan gap[] = { { 3, 3 }, { 0, 0 } };
    EXPECT_EQ(
        list.copied_text(gap), head + expected_row(0xC0A80100, 26, all_zeros) + expected_row(0xC0A801C0, 26, all_ones));
}

// 65,536 rows are the whole of class A split at /24; one row more is refused, as is no row at all.
TEST(SubnetList, CopiesAtMostTheRowLimit)
{
    const SubnetList whole = list_after_paste("10.0.0.1/24");
    ASSERT_EQ(whole.row_count(), copy_row_limit);
    const RowSpan all[] = { { 0, whole.row_count() - 1 } };
    const auto text = whole.copied_text(all);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), static_cast<std::ptrdiff_t>(copy_row_limit + 2));
    EXPECT_TRUE(text->ends_with(expected_row(0x0AFFFF00, 24, all_ones)));

    const SubnetList longer = list_after_paste("10.0.0.1/25");
    const RowSpan limit_and_one[] = { { 0, copy_row_limit - 1 }, { copy_row_limit + 5, copy_row_limit + 5 } };
    EXPECT_EQ(rows_in(limit_and_one), copy_row_limit + 1);
    EXPECT_EQ(longer.copied_text(limit_and_one), std::nullopt);
    const RowSpan limit_twice[] = { { 0, copy_row_limit - 1 }, { 10, 20 } };
    EXPECT_TRUE(longer.copied_text(limit_twice).has_value());
    EXPECT_EQ(longer.copied_text({}), std::nullopt);
}

TEST(SubnetList, RefusesWhatNoWindowHolds)
{
    EXPECT_THROW(SubnetList(0x0A000001, 0, 1), std::invalid_argument);
    EXPECT_THROW(SubnetList(0x0A000001, 33, 1), std::invalid_argument);
    EXPECT_THROW(SubnetList(0x0A000001, 24, 0), std::invalid_argument);
    EXPECT_THROW(SubnetList(0x0A000001, 24, 4), std::invalid_argument);
    const SubnetList list(0xC0A8014D, 26, 3);
    const RowSpan past_the_end[] = { { 3, 4 } };
    EXPECT_THROW((void)list.copied_text(past_the_end), std::out_of_range);
    const RowSpan backwards[] = { { 2, 1 } };
    EXPECT_THROW((void)list.copied_text(backwards), std::out_of_range);
}

// The binding redraws the rows only when they change: another address in the same subnet or the same
// network moves the current row only.
TEST(SubnetList, HasTheSameRowsWhereOnlyTheCurrentRowMoves)
{
    const SubnetList list(0xC0A8014D, 26, 3);
    EXPECT_TRUE(list.has_same_rows(SubnetList(0xC0A801FE, 26, 3)));
    EXPECT_FALSE(list.has_same_rows(SubnetList(0xC0A8024D, 26, 3)));
    EXPECT_FALSE(list.has_same_rows(SubnetList(0xC0A8014D, 27, 3)));
    // Class A at /20 over 10.x and 11.x: the same count, other rows.
    EXPECT_FALSE(SubnetList(0x0A000001, 20, 1).has_same_rows(SubnetList(0x0B000001, 20, 1)));
    EXPECT_TRUE(SubnetList(0xC0A8014D, 20, 3).has_same_rows(SubnetList(0xC0A80F01, 20, 3)));
}
