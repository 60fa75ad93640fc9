// The results report says what the window shows: checked against the cells for one address, and against
// plain 32-bit arithmetic for many.
#include "report/results_printers.h"
#include "window/window_results.h"

#include "tests/support/reference_arithmetic.h"
#include "tests/support/started_window.h"
#include "window/text_editing.h"
#include "window/whole_address.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace kestrin;
using namespace kestrin::testing;
using kestrin::reference::dotted;

namespace {

// Calls check(model, address, length) for each address pasted with each mask length 1..32 into a started
// window, the text pasted in SCOPED_TRACE.
template<typename Check> void for_each_pasted(const std::vector<std::uint32_t>& addresses, Check&& check)
{
    // Each pair gets its own fresh StartedWindow, so nothing from an earlier paste carries into a
    // check; eight addresses make 8 × 32 = 256 windows.
    for (const std::uint32_t address : addresses) {
        for (int length = 1; length <= 32; ++length) {
            const std::string cidr = dotted(address) + "/" + std::to_string(length);
            SCOPED_TRACE(cidr);
            StartedWindow model;
            paste(model, cidr);
            check(model, address, length);
        }
    }
}

}

TEST(CompactAddress, DropsTheBlanksOfTheWindowsDottedText)
{
    // Blanks inside and around the octets go, dots and digits stay, and an empty text stays empty.
    EXPECT_EQ(compact_address(" 192. 168. 1. 64"), "192.168.1.64");
    EXPECT_EQ(compact_address(" 0. 0. 0. 0 "), "0.0.0.0");
    EXPECT_EQ(compact_address("255.255.255.0"), "255.255.255.0");
    EXPECT_EQ(compact_address(""), "");
}

TEST(ResultsText, LabelsEachResultWithTheWindowsCaption)
{
    StartedWindow model;
    paste(model, "192.168.1.77/26");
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
        "掩码类型: Subnetting\n"
        "通配符掩码: 0.0.0.63\n"
        "地址数: 64\n"
        "十六进制地址: 0xC0A8014D\n"
        "十六进制掩码: 0xFFFFFFC0\n"
        "整数地址: 3232235853\n"
        "地址类型: 私有地址 (RFC 1918)\n"
        "反向解析名: 77.1.168.192.in-addr.arpa\n"
        "反向区域: 64/26.1.168.192.in-addr.arpa\n");
}

TEST(ResultsText, ListsEveryReverseZoneAndAPublicTypeWithoutAnRfc)
{
    StartedWindow model;
    // A /15 isn't a whole octet, so the reverse zones are the 2^(16 - 15) = 2 /16 zones it covers,
    // 8.8 and 9.8, listed on one line.
    paste(model, "8.8.8.8/15");
    const std::string text = results_text(model);
    EXPECT_NE(text.find("\n地址类型: 公网地址\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n反向区域: 8.8.in-addr.arpa 9.8.in-addr.arpa\n"), std::string::npos) << text;
}

TEST(ResultsText, SaysWhereTheWindowShowsNoCounts)
{
    StartedWindow model;
    paste(model, "192.168.1.77/20");
    const std::string text = results_text(model);
    for (const char* line : { "子网位: 无\n", "主机位: 无\n", "子网最多: 无\n", "主机最多: 无\n",
             "掩码类型: Supernetting\n", "子网: 192.168.0.0/20\n" }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
    const auto json = nlohmann::json::parse(results_json(model));
    for (const char* key : { "subnet_bits", "host_bits", "max_subnets", "max_hosts" })
        EXPECT_TRUE(json[key].is_null()) << key;
}

// The address is what the recalculation used: leading zeros read as numbers, empty host cells as 0, and a
// short host cell completed with zeros on its right as the recalculation completes it.
TEST(ResultsJson, TakesTheAddressFromTheHostOctetCells)
{
    StartedWindow leading_zeros;
    paste(leading_zeros, "010.001.000.007/32");
    EXPECT_EQ(nlohmann::json::parse(results_json(leading_zeros))["cidr"], "10.1.0.7/32");

    StartedWindow fresh;
    const auto empty = nlohmann::json::parse(results_json(fresh));
    // A window that has had no input reports every octet as 0 at the start-up length 16.
    EXPECT_EQ(empty["address"], "0.0.0.0");
    EXPECT_EQ(empty["mask_length"], 16);
    EXPECT_EQ(empty["mask_kind"], "无效子网 - 全为1");

    StartedWindow edited;
    paste(edited, "10.1.2.3/32");
    click_into(edited, sub_host_bin(3));
    edited.set_selection(sub_host_bin(3), 0, 8);
    // Replaces all eight bits of the last host cell; the recalculation completes the short cell
    // with zeros on the right, so the octet becomes 128.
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
    const std::vector<std::uint32_t> addresses
        = { 0x00000000, 0x0A010203, 0x7F000001, 0xAC100509, 0xC0A8014D, 0xDFFFFFFE, 0xE0000001, 0xFFFFFFFF };
    for_each_pasted(addresses, [](const WindowModel& model, std::uint32_t address, int length) {
        const std::string cidr = dotted(address) + "/" + std::to_string(length);
        const auto json = nlohmann::json::parse(results_json(model));

        const std::uint32_t mask = reference::mask_of(length);
        const reference::HostRange hosts = reference::host_range(address, length);
        const int subnet_bits = length - 8 * reference::class_number_of(reference::octet_of(address, 0));

        EXPECT_EQ(json["address"], dotted(address));
        EXPECT_EQ(json["mask_length"], length);
        EXPECT_EQ(json["cidr"], cidr);
        EXPECT_EQ(json["mask"], dotted(mask));
        EXPECT_EQ(json["subnet"], dotted(reference::subnet_of(address, length)));
        EXPECT_EQ(json["broadcast"], dotted(reference::broadcast_of(address, length)));
        EXPECT_EQ(json["first_host"], dotted(hosts.first));
        EXPECT_EQ(json["last_host"], dotted(hosts.last));
        if (subnet_bits < 0) {
            EXPECT_TRUE(json["subnet_bits"].is_null());
            EXPECT_TRUE(json["max_hosts"].is_null());
            EXPECT_EQ(json["mask_kind"], "Supernetting");
        } else {
            EXPECT_EQ(json["subnet_bits"], subnet_bits);
            EXPECT_EQ(json["host_bits"], 32 - length);
            // Shifts in int64 keep 1 << 31 from overflowing an int; max keeps 0 and 1 bits, and
            // /31 and /32 hosts, at 0 instead of -1 or -2.
            EXPECT_EQ(json["max_subnets"], std::max((std::int64_t { 1 } << subnet_bits) - 2, std::int64_t { 0 }));
            EXPECT_EQ(json["max_hosts"], std::max((std::int64_t { 1 } << (32 - length)) - 2, std::int64_t { 0 }));
        }
    });
}

TEST(ResultsJson, IsOneObjectOnOneLineWithTheKeysInOrder)
{
    StartedWindow model;
    paste(model, "100.64.1.1/10");
    const std::string line = results_json(model);
    // The whole object must sit on one line whose only newline is the final one.
    ASSERT_TRUE(line.ends_with("}\n"));
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    // ordered_json keeps the keys in the text's order, where plain json would sort them, so the
    // order can be checked.
    const auto json = nlohmann::ordered_json::parse(line);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
        (std::vector<std::string> { "address", "mask_length", "cidr", "class", "mask", "subnet_bits", "host_bits",
            "max_subnets", "max_hosts", "subnet", "broadcast", "first_host", "last_host", "mask_kind", "wildcard",
            "addresses", "address_hex", "mask_hex", "address_int", "type", "type_rfc", "reverse_pointer",
            "reverse_zones", "version", "address_full", "zone", "embedded_ipv4", "multicast_scope", "interface_mac" }));
    EXPECT_EQ(json["version"], 4);
    for (const char* key : { "address_full", "zone", "embedded_ipv4", "multicast_scope", "interface_mac" })
        EXPECT_TRUE(json[key].is_null()) << key;
    EXPECT_EQ(json["wildcard"], "0.63.255.255");
    EXPECT_EQ(json["addresses"], 4194304);
    EXPECT_EQ(json["address_hex"], "0x64400101");
    EXPECT_EQ(json["mask_hex"], "0xFFC00000");
    EXPECT_EQ(json["address_int"], 1681916161);
    EXPECT_EQ(json["type"], "shared");
    // Fields used only for other address versions are present and null, so the key list stays the
    // same.
    EXPECT_EQ(json["type_rfc"], "RFC 6598");
    EXPECT_EQ(json["reverse_pointer"], "1.1.64.100.in-addr.arpa");
    ASSERT_EQ(json["reverse_zones"].size(), 64U);
    EXPECT_EQ(json["reverse_zones"].front(), "64.100.in-addr.arpa");
    EXPECT_EQ(json["reverse_zones"].back(), "127.100.in-addr.arpa");

    StartedWindow public_address;
    paste(public_address, "8.8.8.8/32");
    const auto json_public = nlohmann::json::parse(results_json(public_address));
    EXPECT_EQ(json_public["type"], "public");
    EXPECT_TRUE(json_public["type_rfc"].is_null());
    // A /32 gets one classless zone naming the address itself.
    EXPECT_EQ(json_public["reverse_zones"], nlohmann::json::array({ "8/32.8.8.8.in-addr.arpa" }));
}

// The command line computes the results without a window, from integers: they must be exactly what the
// window shows for the address pasted with its mask length. Random addresses at every length, the class
// edges, and subnet fields of all zeros and all ones.
TEST(ResultsFor, IsWhatTheWindowShowsForThePastedAddress)
{
    std::vector<std::uint32_t> addresses = { 0x00000000, 0x7EFFFFFF, 0x7F000000, 0x7FFFFFFF, 0x80000000, 0xBFFFFFFF,
        0xC0000000, 0xDFFFFFFF, 0xE0000000, 0xFFFFFFFF, 0x0AFF0000, 0x0A000000, 0xC0A80180, 0xC0A80100 };
    // A fixed seed gives the same 100 random addresses on every run, so a failure can be repeated.
    std::mt19937 random(20261213);
    for (int i = 0; i < 100; ++i)
        addresses.push_back(static_cast<std::uint32_t>(random()));
    for_each_pasted(addresses, [](const WindowModel& model, std::uint32_t address, int length) {
        // results_for works from the integers alone, with no window, so it has to agree with what
        // the pasted window computed.
        const Results4 from_integers = results_for({ address, length });
        // An ASSERT inside the lambda returns only from this one check, so the text comparison is
        // skipped for that case and the loop goes on.
        ASSERT_EQ(results_of(model), from_integers);
        std::string text;
        append_results_text(text, from_integers);
        EXPECT_EQ(results_text(model), text);
    });
}
