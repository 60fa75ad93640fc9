// Rows printed from the definitions of their columns, in four layouts: a text table for people (every value
// padded to its column's width in terminal columns, the last column unpadded), JSON Lines for scripts (one
// object a row, keyed by the columns' keys), CSV for spreadsheets (RFC 4180: one heading of the keys of every
// table a run prints, a record a row with an empty field for a key its table lacks, CRLF line ends) and
// tab-separated lines for the clipboard. A column says once what its value is, how it is written and who
// reads it; the layout alone decides quotes, padding and separators. Knows nothing of what the rows hold.
#pragma once

#include "text/json_line.h"
#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kestrin {

// Who reads a row: people (a text table, labelled lines, the clipboard), or a program (JSON, CSV). People
// read the program's words in Chinese and numbers in words where the program says so; programs read the
// English terms, numbers as numbers, and nothing for "none".
enum class Layout : std::uint8_t {
    people,
    json,
    csv,
};

// Where a column writes its value, appending to the row's line. The same writer serves every layout: only
// JSON and CSV put quotes around text, each by its own rule.
class Cell {
public:
    Cell(std::string& out, Layout layout)
        : out_(out)
        , layout_(layout)
    {
    }

    [[nodiscard]] Layout layout() const { return layout_; }

    // Text the caller appends straight into the line (write(std::string&)); it must need no escaping in JSON
    // or CSV: digits, dots, colons, slashes and ASCII letters, such as an address or a name of the program's.
    template<typename Write> void plain(Write&& write)
    {
        if (layout_ == Layout::json)
            out_ += '"';
        write(out_);
        if (layout_ == Layout::json)
            out_ += '"';
    }
    // Any text, escaped in JSON, quoted in CSV where it holds a comma, a quote or a line break.
    void text(std::string_view value);
    // A number for programs, said in words for people ("第 3 行").
    void number(std::uint64_t value, std::string_view for_people)
    {
        if (layout_ == Layout::people)
            text(for_people);
        else
            number(value);
    }
    // A word of the program's own: an English term for programs, its Chinese for people.
    void term(std::string_view program_term, std::string_view people_term)
    {
        if (layout_ == Layout::json)
            out_.append(1, '"').append(program_term).append(1, '"');
        else if (layout_ == Layout::csv)
            out_ += program_term;
        else
            text(people_term);
    }
    void number(std::uint64_t value)
    {
        char digits[20];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        out_.append(digits, result.ptr);
    }
    // A list or an object that write(std::string&) writes as compact JSON: as it is in JSON, and that text as
    // one field elsewhere, so that a CSV reader gets back exactly what JSON says.
    template<typename Write> void json(Write&& write)
    {
        if (layout_ == Layout::json)
            return write(out_);
        std::string json;
        write(json);
        text(json);
    }
    // True or false for programs, in words for people.
    void boolean(bool value, std::string_view for_people)
    {
        if (layout_ == Layout::people)
            text(for_people);
        else
            out_ += value ? "true" : "false";
    }
    // No value: null in JSON, an empty field in CSV, and what people are told instead.
    void none(std::string_view for_people)
    {
        if (layout_ == Layout::json)
            out_.append("null", 4);
        else if (layout_ == Layout::people)
            text(for_people);
    }

    // Whether text beyond ASCII went in since the last call: only then does a text table measure a value's
    // terminal columns, rather than take its bytes (the command line's fast path for --split, bench/cli).
    [[nodiscard]] bool take_non_ascii()
    {
        const bool was = non_ascii_;
        non_ascii_ = false;
        return was;
    }

private:
    std::string& out_;
    Layout layout_;
    bool non_ascii_ { false };
};

// Who reads a column. A column without a key is for people alone; one for programs alone (where a row came
// from, say, which the text says in another column's words) is left out of the text table and the clipboard.
enum class Readers : std::uint8_t {
    all,
    programs,
};

template<typename Row> struct Column {
    std::string_view key; // the JSON key; empty for a column that only people read
    std::string_view title; // the text table's heading and the clipboard's column title
    std::size_t width; // terminal columns in the text table, the value's included
    void (*write)(Cell&, const Row&);
    Readers readers { Readers::all };
};

// The columns of several tables in one, in order: a row that shares columns with another names them once.
template<typename Row, std::size_t... Sizes>
[[nodiscard]] constexpr auto joined_columns(const std::array<Column<Row>, Sizes>&... parts)
{
    std::array<Column<Row>, (Sizes + ... + 0)> joined {};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), joined.begin() + static_cast<std::ptrdiff_t>(at)), at += Sizes), ...);
    return joined;
}

namespace table_detail {

    // Pads what was appended since `start` with blanks to `width` terminal columns; ASCII text takes a column
    // a byte.
    inline void pad_from(std::string& out, std::size_t start, std::size_t width, bool non_ascii)
    {
        const std::size_t used
            = non_ascii ? utf8::display_width(std::string_view(out).substr(start)) : out.size() - start;
        if (used < width)
            out.append(width - used, ' ');
    }

    // Calls each(index) for every column of the table, the index a compile-time constant, unrolled: the
    // columns being known at compile time, each writer is called directly and inlined, as a hand-written row
    // would be. The command line prints millions of rows through these (--split at sipcalc's rate and
    // better, bench/cli).
    template<std::size_t Count, typename Each> void for_each_index(Each&& each)
    {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            (each(std::integral_constant<std::size_t, I>()), ...);
        }
        (std::make_index_sequence<Count>());
    }

    // The index of the last column that people read: the text table leaves it unpadded.
    template<const auto& Columns>
    constexpr std::size_t last_for_people = [] {
        std::size_t last = 0;
        for (std::size_t i = 0; i < std::size(Columns); ++i) {
            if (Columns[i].readers == Readers::all)
                last = i;
        }
        return last;
    }();

    // The keys of the tables, each once, in the order first met, and how many there are.
    template<const auto&... Tables> constexpr auto keys_met()
    {
        struct Met {
            std::array<std::string_view, (std::size(Tables) + ... + 0)> keys {};
            std::size_t count { 0 };
        } met;
        const auto add = [&met](const auto& table) {
            for (const auto& column : table) {
                const auto end = met.keys.begin() + static_cast<std::ptrdiff_t>(met.count);
                if (!column.key.empty() && std::find(met.keys.begin(), end, column.key) == end)
                    met.keys[met.count++] = column.key;
            }
        };
        (add(Tables), ...);
        return met;
    }

    // The index of the column with this key; the table's size where none has it.
    template<const auto& Columns> constexpr std::size_t index_of_key(std::string_view key)
    {
        for (std::size_t i = 0; i < std::size(Columns); ++i) {
            if (Columns[i].key == key)
                return i;
        }
        return std::size(Columns);
    }

}

// The tables are passed as template arguments: a constexpr array of columns with static storage.

// The keys of a CSV heading for a run that prints rows of all these tables: every key once, in the order
// first met, so that one heading fits every row (a host plan's subnets and its free blocks).
template<const auto&... Tables>
inline constexpr auto csv_keys = [] {
    constexpr auto met = table_detail::keys_met<Tables...>();
    std::array<std::string_view, met.count> keys {};
    std::copy_n(met.keys.begin(), met.count, keys.begin());
    return keys;
}();

// The text table's heading: the titles in their columns.
template<const auto& Columns> void append_text_heading(std::string& out)
{
    constexpr std::size_t last = table_detail::last_for_people<Columns>;
    table_detail::for_each_index<std::size(Columns)>([&out](auto i) {
        if constexpr (Columns[i].readers == Readers::all) {
            const std::size_t start = out.size();
            out += Columns[i].title;
            if constexpr (i < last)
                table_detail::pad_from(out, start, Columns[i].width, true);
        }
    });
    out += '\n';
}

template<const auto& Columns, typename Row> void append_text_row(std::string& out, const Row& row)
{
    constexpr std::size_t last = table_detail::last_for_people<Columns>;
    Cell cell(out, Layout::people);
    table_detail::for_each_index<std::size(Columns)>([&](auto i) {
        if constexpr (Columns[i].readers == Readers::all) {
            const std::size_t start = out.size();
            Columns[i].write(cell, row);
            const bool non_ascii = cell.take_non_ascii();
            if constexpr (i < last)
                table_detail::pad_from(out, start, Columns[i].width, non_ascii);
        }
    });
    out += '\n';
}

// One JSON object on one line; the columns without a key are left out.
template<const auto& Columns, typename Row> void append_json_row(std::string& out, const Row& row)
{
    Cell cell(out, Layout::json);
    char separator = '{';
    table_detail::for_each_index<std::size(Columns)>([&](auto i) {
        if constexpr (!Columns[i].key.empty()) {
            out += separator;
            separator = ',';
            out += '"';
            out += Columns[i].key;
            out += "\":";
            Columns[i].write(cell, row);
        }
    });
    out += separator == '{' ? "{}\n" : "}\n";
}

// A CSV heading of these keys (csv_keys).
template<const auto& Keys> void append_csv_keys(std::string& out)
{
    for (std::size_t i = 0; i < std::size(Keys); ++i) {
        if (i > 0)
            out += ',';
        out += Keys[i];
    }
    out += "\r\n";
}

// A CSV record of a row under a heading of these keys: each key's field from the column of the table with
// that key, an empty field where the table has none.
template<const auto& Keys, const auto& Columns, typename Row> void append_csv_record(std::string& out, const Row& row)
{
    Cell cell(out, Layout::csv);
    table_detail::for_each_index<std::size(Keys)>([&](auto k) {
        if constexpr (k > 0)
            out += ',';
        constexpr std::size_t column = table_detail::index_of_key<Columns>(Keys[k]);
        if constexpr (column < std::size(Columns))
            Columns[column].write(cell, row);
    });
    out += "\r\n";
}

// The CSV heading of one table: the keys of the columns that have one, which are the columns a record holds.
template<const auto& Columns> void append_csv_heading(std::string& out)
{
    append_csv_keys<csv_keys<Columns>>(out);
}

template<const auto& Columns, typename Row> void append_csv_row(std::string& out, const Row& row)
{
    append_csv_record<csv_keys<Columns>, Columns>(out, row);
}

template<const auto& Columns> void append_tab_separated_titles(std::string& out)
{
    constexpr std::size_t last = table_detail::last_for_people<Columns>;
    table_detail::for_each_index<std::size(Columns)>([&out](auto i) {
        if constexpr (Columns[i].readers == Readers::all) {
            out += Columns[i].title;
            out += i < last ? '\t' : '\n';
        }
    });
}

template<const auto& Columns, typename Row> void append_tab_separated_row(std::string& out, const Row& row)
{
    constexpr std::size_t last = table_detail::last_for_people<Columns>;
    Cell cell(out, Layout::people);
    table_detail::for_each_index<std::size(Columns)>([&](auto i) {
        if constexpr (Columns[i].readers == Readers::all) {
            Columns[i].write(cell, row);
            out += i < last ? '\t' : '\n';
        }
    });
}

// One column's value as text alone, as a table view shows it in a cell.
template<typename Row> [[nodiscard]] std::string cell_text(const Column<Row>& column, const Row& row)
{
    std::string text;
    Cell cell(text, Layout::people);
    column.write(cell, row);
    return text;
}

} // namespace kestrin
