// The printers' own rules: CSV's heading and records framed as RFC 4180 has them for both families, the
// window's texts quoted and escaped whatever a user typed, and the address type's line that the window shows.
// What each field says is result_fields_test's.
#include "report/results_printers.h"

#include "report/results.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace kestrin;

namespace {

// 2001:db8::1/64: 0x20010db8 shifted into the top 32 of the 128 bits, with the low bit set.
constexpr cidr::Block6 documentation_address { (cidr::uint128 { 0x2001'0db8 } << 96) | 1, 64 };

}

TEST(ResultsCsv, HasOneHeadingOfTheKeysAndARecordAnAddressOfEitherFamily)
{
    // One heading, then one record per address. Each record fills the other family's columns with
    // empty fields, reverse_zones is a quoted JSON array with doubled quotes, and every line ends
    // in CRLF.
    std::string csv;
    append_results_csv_heading(csv);
    append_results_csv(csv, results_for(cidr::Block4 { 0xC0A8014D, 26 }));
    // An empty zone leaves the zone column empty.
    append_results_csv(csv, results_for(documentation_address, ""));
    EXPECT_EQ(csv,
        "address,mask_length,cidr,class,mask,subnet_bits,host_bits,max_subnets,max_hosts,subnet,broadcast,"
        "first_host,last_host,mask_kind,wildcard,addresses,address_hex,mask_hex,address_int,type,type_rfc,"
        "reverse_pointer,reverse_zones,version,address_full,zone,embedded_ipv4,multicast_scope,interface_mac\r\n"

        "192.168.1.77,26,192.168.1.77/26,C 类地址,255.255.255.192,2,6,2,62,192.168.1.64,192.168.1.127,"
        "192.168.1.65,192.168.1.126,Subnetting,0.0.0.63,64,0xC0A8014D,0xFFFFFFC0,3232235853,private,RFC 1918,"
        "77.1.168.192.in-addr.arpa,\"[\"\"64/26.1.168.192.in-addr.arpa\"\"]\",4,,,,,\r\n"

        "2001:db8::1,64,2001:db8::1/64,,ffff:ffff:ffff:ffff::,,64,,,2001:db8::,,2001:db8::1,"
        "2001:db8::ffff:ffff:ffff:ffff,,::ffff:ffff:ffff:ffff,18446744073709551616,"
        "0x20010DB8000000000000000000000001,0xFFFFFFFFFFFFFFFF0000000000000000,"
        "42540766411282592856903984951653826561,documentation,RFC 3849,"
        "1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa,"
        "\"[\"\"0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa\"\"]\",6,2001:0db8:0000:0000:0000:0000:0000:0001,,,,\r\n");
}

// The window's results hold the texts of its cells, which pasted text can fill.
TEST(ResultsCsv, QuotesAndEscapesWhatAUserTypedIntoTheWindow)
{
    Results<cidr::Ipv4> results = results_for(cidr::Block4 { 0x0A000001, 8 });
    // A comma, quotes and CRLF together need quoting, doubling and keeping the line break inside
    // the field.
    results.class_text = "A, \"类\"\r\n";
    // A lone 0xFF byte is not valid UTF-8; CSV and JSON both show it as EF BF BD, the U+FFFD
    // replacement character.
    results.mask_kind = "bad \xFF byte";

    std::string csv;
    append_results_csv(csv, results);
    EXPECT_NE(csv.find(",10.0.0.1/8,\"A, \"\"类\"\"\r\n\",255.0.0.0,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",bad \xEF\xBF\xBD byte,"), std::string::npos) << csv;

    std::string json_line;
    append_results_json(json_line, results);
    // The JSON is one line whose only newline is the last character, so the CRLF inside the value
    // must be escaped.
    EXPECT_EQ(json_line.find('\n'), json_line.size() - 1);
    const auto json = nlohmann::json::parse(json_line);
    EXPECT_EQ(json["class"], "A, \"类\"\r\n");
    EXPECT_EQ(json["mask_kind"], "bad \xEF\xBF\xBD byte");

    std::string text;
    append_results_text(text, results);
    // The text report writes the value unchanged, its CRLF included.
    EXPECT_NE(text.find("\n地址类别: A, \"类\"\r\n\n子网掩码: 255.0.0.0\n"), std::string::npos) << text;
}

TEST(AddressTypeLine, IsTheTextReportsLineOfTheType)
{
    // The line is the label "地址类型: " followed by the type text.
    EXPECT_EQ(address_type_line(0xC0A8014D), "地址类型: 私有地址 (RFC 1918)");
    EXPECT_EQ(address_type_line(0x08080808), "地址类型: 公网地址");
    std::string text;
    append_results_text(text, results_for(cidr::Block4 { 0x64400101, 10 }));
    // The report holds that same line whole, between newlines.
    EXPECT_NE(text.find("\n" + address_type_line(0x64400101) + "\n"), std::string::npos) << text;
}
