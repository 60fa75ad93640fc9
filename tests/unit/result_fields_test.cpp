// The table of the report's fields: each named once, and each said alike by the text report, JSON and CSV
// for addresses of both families, with and without the values a field may lack.
#include "report/result_fields.h"

#include "cidr/block_text.h"
#include "cidr/written_block.h"
#include "report/results.h"
#include "report/results_printers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

using namespace kestrin;
using Json = nlohmann::ordered_json;

namespace {

// RFC 4180 read apart from the writer: fields split at the commas outside quotes, a quoted field's doubled
// quotes made one, every record ending in CRLF.
std::vector<std::vector<std::string>> read_csv(std::string_view text)
{
    // Finished records collect here; the current record starts as one empty field, so a character
    // always has a field to append to and an empty line still reads as one empty field.
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote adds one quote and the index skips its twin, a lone
            // quote closes quoting, and commas and CR/LF stay as field text, which is how the zone
            // a,"b must come back whole.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                record.back() += text[++i];
            else if (c == '"')
                quoted = false;
            else
                record.back() += c;
        } else if (c == '"') {
            // Any quote outside quotes opens quoting, even in the middle of a field, so the
            // writer's unquoted fields must hold no quote for the columns to match.
            quoted = true;
        } else if (c == ',') {
            record.emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Only CRLF ends a record: the record is moved out and replaced by a fresh one with
            // one empty field. A bare CR or LF falls to the last branch and stays in the field.
            records.push_back(std::exchange(record, std::vector<std::string>(1)));
            // Skips the LF of the pair.
            ++i;
        } else {
            record.back() += c;
        }
    }
    // A quote that is never closed would swallow every later comma and CRLF.
    EXPECT_FALSE(quoted) << "a quoted field is left open";
    // The record is back at one empty field only when the text ended right after a CRLF; an
    // unterminated last record is never pushed, so this check is what catches it.
    EXPECT_EQ(record, std::vector<std::string>(1)) << "the last record does not end in CRLF";
    return records;
}

// One line of the text report, split at its first ": ".
struct TextLine {
    std::string label;
    std::string value;
};

// The text report's "label: value" lines.
std::vector<TextLine> read_text(std::string_view text)
{
    std::vector<TextLine> lines;
    // The report is expected to end in a newline; the loop still reads a last line without one.
    EXPECT_TRUE(text.ends_with('\n'));
    while (!text.empty()) {
        // find gives npos for an unterminated last line, and substr then takes the rest of the
        // text.
        const std::string_view line = text.substr(0, text.find('\n'));
        // min keeps the cut within the text when the last line had no newline to drop.
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        // The first ": " splits, so a value may itself contain ": ".
        const std::size_t colon = line.find(": ");
        EXPECT_NE(colon, std::string_view::npos) << line;
        if (colon != std::string_view::npos)
            lines.push_back({ std::string(line.substr(0, colon)), std::string(line.substr(colon + 2)) });
    }
    return lines;
}

// Strings lose their JSON quotes and everything else is dumped, so 26 becomes "26" and true
// becomes "true".
std::string plain_text(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// One input address with the type text and embedded IPv4 text the window should show;
// embedded_ipv4 stays empty for addresses that have none.
struct Address {
    std::string_view text;
    // What people read of the type and of an embedded IPv4 address, worked out by hand.
    std::string_view type;
    std::string_view embedded_ipv4 = {};
};

// What the text report must say of a field, from what JSON says of it.
std::string people_text(const ResultField& field, const Json& json, const Address& address)
{
    if (field.label == result_labels.host_range)
        return plain_text(json["first_host"]) + " 到 " + plain_text(json["last_host"]);
    const Json& value = json[std::string(field.key)];
    if (field.key == "subnet")
        return plain_text(value) + "/" + plain_text(json["mask_length"]);
    if (field.key == "type")
        return std::string(address.type);
    if (field.key == "embedded_ipv4")
        return std::string(address.embedded_ipv4);
    // The scope is shown as "value (name)" from the JSON object's two members.
    if (field.key == "multicast_scope")
        return plain_text(value["value"]) + " (" + plain_text(value["name"]) + ")";
    // Zones are joined by single spaces, with none before the first.
    if (field.key == "reverse_zones") {
        std::string zones;
        for (const Json& zone : value)
            zones += (zones.empty() ? "" : " ") + zone.get<std::string>();
        return zones;
    }
    // A null value reads as 无, as in "子网位: 无".
    return value.is_null() ? "无" : plain_text(value);
}

// Renders one result as text, one JSON line and CSV with its heading, then walks result_fields in
// order with two cursors: column steps through JSON keys and CSV columns, line steps through text
// lines.
template<typename F> void expect_forms_agree(const Results<F>& results, const Address& address)
{
    std::string text;
    std::string json_line;
    std::string csv;
    append_results_text(text, results);
    append_results_json(json_line, results);
    append_results_csv_heading(csv);
    append_results_csv(csv, results);
    const Json json = Json::parse(json_line);
    const auto records = read_csv(csv);
    const auto lines = read_text(text);
    // The heading plus exactly one record.
    ASSERT_EQ(records.size(), 2U);
    ASSERT_EQ(records[0].size(), records[1].size());
    std::vector<std::string> json_keys;
    // ordered_json keeps the printer's key order, so keys are compared position by position with
    // the table.
    for (const auto& item : json.items())
        json_keys.push_back(item.key());

    std::size_t column = 0;
    std::size_t line = 0;
    for (const ResultField& field : result_fields) {
        SCOPED_TRACE(field.key.empty() ? field.label : field.key);
        const bool family_has_it = has_writer<F>(field);
        bool has_value = true;
        // Only fields with a key take a JSON key and a CSV column; label-only fields such as the
        // host range take neither.
        if (!field.key.empty()) {
            const std::string key(field.key);
            ASSERT_LT(column, json_keys.size());
            EXPECT_EQ(json_keys[column], key);
            ASSERT_LT(column, records[0].size());
            EXPECT_EQ(records[0][column], key);
            const Json& value = json[key];
            const std::string& field_text = records[1][column];
            // Arrays and objects go into CSV as JSON text, e.g. reverse_zones as
            // ["64/26.1.168.192.in-addr.arpa"], so they are compared as parsed JSON.
            if (value.is_structured()) {
                EXPECT_EQ(Json::parse(field_text), value);
            } else {
                // Scalars appear in CSV without JSON quotes, and null as an empty field.
                EXPECT_EQ(field_text, value.is_null() ? "" : plain_text(value));
            }
            // A field the family has no writer for must be null.
            EXPECT_TRUE(family_has_it || value.is_null());
            has_value = !value.is_null();
            ++column;
        }
        // A text line is expected only for a labelled field of this family whose value exists or
        // whose line is PeopleLine::always; label-only fields keep has_value true.
        if (!field.label.empty() && family_has_it && (has_value || field.line == PeopleLine::always)) {
            ASSERT_LT(line, lines.size()) << "no line for " << field.label;
            EXPECT_EQ(lines[line].label, field.label);
            EXPECT_EQ(lines[line].value, people_text(field, json, address));
            ++line;
        }
    }
    // Every JSON key, CSV column and text line must be consumed by the table, so an extra one
    // fails here.
    EXPECT_EQ(column, json_keys.size());
    EXPECT_EQ(column, records[0].size());
    EXPECT_EQ(line, lines.size()) << text;
}

}

TEST(ResultFields, NameEachFieldOnce)
{
    std::set<std::string_view> keys;
    std::set<std::string_view> labels;
    for (const ResultField& field : result_fields) {
        SCOPED_TRACE(field.key.empty() ? field.label : field.key);
        // A field with neither key nor label would appear in no form.
        EXPECT_FALSE(field.key.empty() && field.label.empty()) << "a field that no one reads";
        EXPECT_TRUE(has_writer<cidr::Ipv4>(field) || has_writer<cidr::Ipv6>(field));
        // Keys hold only lowercase letters, digits and underscores, so CSV never needs to quote
        // them.
        EXPECT_EQ(field.key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_0123456789"), std::string_view::npos);
        // set::insert reports false for a key already present.
        EXPECT_TRUE(field.key.empty() || keys.insert(field.key).second) << "a key twice";
        EXPECT_TRUE(field.label.empty() || labels.insert(field.label).second) << "a label twice";
    }
}

// Supernets whose counts the window does not show, /31, /32 and /0, public addresses without an RFC, zones,
// the facts of IPv6 that only some addresses have, and a zone that CSV must quote.
TEST(ResultFields, TextJsonAndCsvSayTheSameOfEachField)
{
    // The zone a,"b holds a comma and a quote, so its CSV field must be quoted; only the Teredo
    // and mapped addresses expect embedded IPv4 text.
    const Address addresses[] = {
        { "192.168.1.77/26", "私有地址 (RFC 1918)" },
        { "8.8.8.8/15", "公网地址" },
        { "192.168.1.77/20", "私有地址 (RFC 1918)" },
        { "10.0.0.1/31", "私有地址 (RFC 1918)" },
        { "255.255.255.255/32", "受限广播地址 (RFC 919)" },
        { "0.0.0.0/0", "本网络地址 (RFC 791)" },
        { "2001:db8::1/64", "文档示例地址 (RFC 3849)" },
        { "2606:4700::1111/48", "公网地址" },
        { "::/0", "未指定地址 (RFC 4291)" },
        { "fe80::211:22ff:fe33:4455%eth0/64", "链路本地地址 (RFC 4291)" },
        { "fe80::1%a,\"b", "链路本地地址 (RFC 4291)" },
        { "2001:0:4136:e378:8000:63bf:3fff:fdd2", "Teredo 隧道地址 (RFC 4380)",
            "192.0.2.45 (Teredo，服务器 65.54.227.120，端口 40000，标志 0x8000)" },
        { "::ffff:192.0.2.1/120", "IPv4 映射地址 (RFC 4291)", "192.0.2.1 (IPv4 映射)" },
        { "ff1e::1", "组播地址 (RFC 4291)" },
    };
    for (const Address& address : addresses) {
        SCOPED_TRACE(address.text);
        const auto reading = cidr::read_any_block(address.text, cidr::PlainAddress::single_address);
        const auto* written = std::get_if<cidr::WrittenBlock>(&reading);
        // Every input must read as a written block; otherwise this address's checks stop here.
        ASSERT_NE(written, nullptr);
        // IPv4 blocks get results with no zone; IPv6 blocks carry the zone read from the text,
        // e.g. eth0.
        std::visit(
            [&](auto block) {
                if constexpr (std::is_same_v<decltype(block), cidr::Block4>)
                    expect_forms_agree(results_for(block), address);
                else
                    expect_forms_agree(results_for(block, written->zone), address);
            },
            written->block);
    }
}
