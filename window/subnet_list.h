// What the subnet list (子网列表) shows for the window's state: every subnet of the address's class network
// at the window's mask length, in address order, each row computed from its index when it is asked for, so
// that a class A network at /30 (4,194,304 rows) costs no more to hold than one at /26. Also the heading
// above the rows and the text a copy of some rows puts on the clipboard. Leaves drawing, selection and the
// clipboard itself to the toolkit binding.
#pragma once

#include "cidr/block.h"
#include "cidr/subnet_split.h"
#include "window/window_model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrin {

enum class SubnetColumn : std::uint8_t {
    subnet, // "192.168.1.64/26"
    first_host,
    last_host,
    broadcast,
    mark, // the window's warning for the first and the last subnet, empty for the others
};

inline constexpr int subnet_column_count = 5;

// The subnets the window's warnings name: all subnet bits 0, or all 1.
enum class SubnetMark : std::uint8_t {
    none,
    all_zeros,
    all_ones,
};

// Rows `first` to `last`, both included, as a selection holds them.
struct RowSpan {
    std::uint64_t first { 0 };
    std::uint64_t last { 0 };
};

// The most rows one copy takes: the whole list of a class A network split at /24. A longer text would be
// tens of megabytes on the clipboard.
inline constexpr std::uint64_t copy_row_limit = 65'536;

class SubnetList {
public:
    enum class Kind : std::uint8_t {
        subnets, // the mask is longer than the class's natural one: the class network split at its length
        natural, // the mask is the natural one: the class network alone
        supernet, // the mask is shorter: the one block of that length that holds the address
    };

    // The list for `address` with a mask length of 1 to 32 where the class network is 8 * class_number long
    // (class_number 1 to 3, the window's class_number, which the first octet's text decides). Throws
    // std::invalid_argument for a length or class number outside those ranges.
    SubnetList(std::uint32_t address, int mask_length, int class_number);

    [[nodiscard]] Kind kind() const;
    [[nodiscard]] cidr::Block4 class_network() const { return class_network_; }
    [[nodiscard]] int mask_length() const { return split_.length(); }
    [[nodiscard]] std::uint64_t row_count() const { return split_.count(); }
    // The row of the address's own subnet.
    [[nodiscard]] std::uint64_t current_row() const { return split_.index_of(address_); }

    // The block of a row, 0 <= row < row_count().
    [[nodiscard]] cidr::Block4 subnet(std::uint64_t row) const { return split_[row]; }
    [[nodiscard]] SubnetMark mark(std::uint64_t row) const;
    [[nodiscard]] std::string text(std::uint64_t row, SubnetColumn column) const;

    // One line: which network, which length, how many rows and how many addresses and hosts each holds,
    // or that the mask is shorter than the class's.
    [[nodiscard]] std::string heading() const;
    [[nodiscard]] static std::string_view column_title(SubnetColumn column);
    // The window's own warning: "警告!子网 - 全为0", "无效子网 - 全为1", nothing for an unmarked row.
    [[nodiscard]] static std::string_view mark_text(SubnetMark mark);

    // The heading, the column titles and the rows, each line's fields separated by tabs and ended by a line
    // break; every row once and in address order, however the spans overlap. Nothing where the spans hold
    // no row, or more than copy_row_limit rows. Spans must lie inside the list.
    [[nodiscard]] std::optional<std::string> copied_text(std::span<const RowSpan> rows) const;

    // Two lists with the same rows may still differ in their current row.
    [[nodiscard]] bool has_same_rows(const SubnetList& other) const;

private:
    std::uint32_t address_;
    cidr::Block4 class_network_;
    cidr::SubnetSplit<cidr::Ipv4> split_;
};

// The rows the spans hold, each counted once however the spans overlap.
[[nodiscard]] std::uint64_t rows_in(std::span<const RowSpan> rows);

// The list for what the window shows: the address it reads from its host-bit cells, its mask length and
// its class_number. The model must have been started.
[[nodiscard]] SubnetList subnet_list_of(const WindowModel& model);

} // namespace kestrin
