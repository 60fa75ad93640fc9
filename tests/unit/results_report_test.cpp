// The results report says what the window shows: checked against the cells for one address, and against
// plain 32-bit arithmetic for many.
#include "window/results_report.h"

#include "tests/support/reference_arithmetic.h"
#include "tests/support/started_window.h"
#include "window/text_editing.h"
#include "window/whole_address.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

using namespace kestrin;
using namespace kestrin::testing;
using kestrin::reference::dotted;

TEST(CompactAddress, DropsTheBlanksOfTheWindowsDottedText)
{
    // Only the blanks of the window's padded text are removed, the dots and digits stay, and empty
    // stays empty.
    EXPECT_EQ(compact_address(" 192. 168. 1. 64"), "192.168.1.64");
    EXPECT_EQ(compact_address(" 0. 0. 0. 0 "), "0.0.0.0");
    EXPECT_EQ(compact_address("255.255.255.0"), "255.255.255.0");
    EXPECT_EQ(compact_address(""), "");
}

TEST(ResultsText, LabelsEachResultWithTheWindowsCaption)
{
    StartedWindow model;
    paste(model, "192.168.1.77/26");
    // Each caption of the window in order, with the host range as two ends joined by 到.
    EXPECT_EQ(results_text(model),
        "主机 IP: 192.168.1.77/26\n"
        "地址类别: C 类地址\n"
        "子网掩码: 255.255.255.192\n"
        "子网位: 2\n"
        "主机位: 6\n"
        "子网最多: 2\n"
        "主机最多: 62\n"
        "子网: 192.168.1.64/26\n"
        "广播地址: 192.168.1.127\n"
        "当前主机范围: 192.168.1.65 到 192.168.1.126\n"
        "掩码类型: Subnetting\n");
}

TEST(ResultsText, SaysWhereTheWindowShowsNoCounts)
{
    StartedWindow model;
    // /20 on a class C address is shorter than the class's /24, so the window shows no counts.
    paste(model, "192.168.1.77/20");
    const std::string text = results_text(model);
    for (const char* line : { "子网位: 无\n", "主机位: 无\n", "子网最多: 无\n", "主机最多: 无\n",
             "掩码类型: Supernetting\n", "子网: 192.168.0.0/20\n" }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
    // JSON gives null where the text says 无.
    const auto json = nlohmann::json::parse(results_json(model));
    for (const char* key : { "subnet_bits", "host_bits", "max_subnets", "max_hosts" })
        EXPECT_TRUE(json[key].is_null()) << key;
}

// The address is what the recalculation used: leading zeros read as numbers, empty host cells as 0, and a
// short host cell completed with zeros on its right as the recalculation completes it.
TEST(ResultsJson, TakesTheAddressFromTheHostOctetCells)
{
    StartedWindow leading_zeros;
    // Leading zeros read as decimal, so 010 is 10.
    paste(leading_zeros, "010.001.000.007/32");
    EXPECT_EQ(nlohmann::json::parse(results_json(leading_zeros))["cidr"], "10.1.0.7/32");

    StartedWindow fresh;
    // A window with nothing typed reports what it starts with.
    const auto empty = nlohmann::json::parse(results_json(fresh));
    EXPECT_EQ(empty["address"], "0.0.0.0");
    EXPECT_EQ(empty["mask_length"], 16);
    EXPECT_EQ(empty["mask_kind"], "无效子网 - 全为1");

    StartedWindow edited;
    paste(edited, "10.1.2.3/32");
    // Selecting all 8 characters of the binary host cell and pasting " 1" leaves the cell short;
    // completed with zeros on its right it is 10000000, i.e. 128.
    click_into(edited, sub_host_bin(3));
    edited.set_selection(sub_host_bin(3), 0, 8);
    paste(edited, " 1");
    drag_scroll_bar(edited, 31);
    const auto json = nlohmann::json::parse(results_json(edited));
    EXPECT_EQ(json["address"], "10.1.2.128");
    EXPECT_EQ(json["broadcast"], "10.1.2.129");
}

// Every field against uint32 arithmetic, over the classes and every mask length; /31 and /32 follow the
// window's own host-range rules (both ends of the pair; the address on both sides), as the reference has them.
TEST(ResultsJson, AgreesWithPlainIntegerArithmetic)
{
    // Addresses from each class, loopback, multicast and both ends of the space.
    const std::uint32_t addresses[]
        = { 0x00000000, 0x0A010203, 0x7F000001, 0xAC100509, 0xC0A8014D, 0xDFFFFFFE, 0xE0000001, 0xFFFFFFFF };
    for (const std::uint32_t address : addresses) {
        // Lengths from /1 to /32; /0 is not pasted here.
        for (int length = 1; length <= 32; ++length) {
            const std::string cidr = dotted(address) + "/" + std::to_string(length);
            SCOPED_TRACE(cidr);
            StartedWindow model;
            paste(model, cidr);
            const auto json = nlohmann::json::parse(results_json(model));

            const std::uint32_t mask = reference::mask_of(length);
            const reference::HostRange hosts = reference::host_range(address, length);
            // Subtracts 8 times the class number from the length; a negative result means the mask
            // is shorter than the class's natural one.
            const int subnet_bits = length - 8 * reference::class_number_of(reference::octet_of(address, 0));

            EXPECT_EQ(json["address"], dotted(address));
            EXPECT_EQ(json["mask_length"], length);
            EXPECT_EQ(json["cidr"], cidr);
            EXPECT_EQ(json["mask"], dotted(mask));
            EXPECT_EQ(json["subnet"], dotted(reference::subnet_of(address, length)));
            EXPECT_EQ(json["broadcast"], dotted(reference::broadcast_of(address, length)));
            EXPECT_EQ(json["first_host"], dotted(hosts.first));
            EXPECT_EQ(json["last_host"], dotted(hosts.last));
            // Supernets have null counts and Supernetting as their mask kind.
            if (subnet_bits < 0) {
                EXPECT_TRUE(json["subnet_bits"].is_null());
                EXPECT_TRUE(json["max_hosts"].is_null());
                EXPECT_EQ(json["mask_kind"], "Supernetting");
            } else {
                EXPECT_EQ(json["subnet_bits"], subnet_bits);
                EXPECT_EQ(json["host_bits"], 32 - length);
                // Counts use 64-bit shifts and take 2 off, clamped at 0: at /31 that is 2 − 2 = 0
                // hosts, and at /32 it is 1 − 2, shown as 0.
                EXPECT_EQ(json["max_subnets"], std::max((std::int64_t { 1 } << subnet_bits) - 2, std::int64_t { 0 }));
                EXPECT_EQ(json["max_hosts"], std::max((std::int64_t { 1 } << (32 - length)) - 2, std::int64_t { 0 }));
            }
        }
    }
}
