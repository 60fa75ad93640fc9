// The results for one address as other tools read them, printed from the table of fields (result_fields.h),
// which says what the fields are and in what order: labelled lines for people, one JSON object on one line for
// scripts, or a CSV record for spreadsheets, every address written compactly ("192.168.1.64",
// "2001:db8::1"). Each printer serves both families, which have the same keys. Computes no result of the
// window's; results.h and the window do.
#pragma once

#include "report/results.h"

#include <cstdint>
#include <string>

namespace kestrin {

// A line "label: value" for each field that people read and the address has, UTF-8, every line ending in a
// line break. A count the window does not show (a supernet's) says 无; a field that the family has no such
// thing as has no line, nor has an IPv6 fact the address lacks (a zone, an embedded IPv4 address, a multicast
// scope, an interface's MAC address).
template<typename F> void append_results_text(std::string& out, const Results<F>& results);

// One JSON object on one line, every key of the table in order: numbers as numbers where a JSON reader's
// double holds them exactly (decimal strings for IPv6's integers and sizes), null for none, a list or an
// object where the field holds one.
template<typename F> void append_results_json(std::string& out, const Results<F>& results);

// RFC 4180: a heading of the JSON keys once, then a record per address, each line ending in CRLF. A record
// holds what the JSON object does, field by field: none is an empty field, and a list or an object its
// compact JSON text in one quoted field.
void append_results_csv_heading(std::string& out);
template<typename F> void append_results_csv(std::string& out, const Results<F>& results);

// The text report's line for the address type, without its line break: "地址类型: 私有地址 (RFC 1918)",
// "地址类型: 公网地址". The window shows it beside the class.
[[nodiscard]] std::string address_type_line(std::uint32_t address);

} // namespace kestrin
