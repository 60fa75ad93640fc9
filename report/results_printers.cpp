#include "report/results_printers.h"

#include "report/result_fields.h"
#include "text/table.h"

#include <algorithm>
#include <array>

namespace kestrin {

namespace {

    // The line of one field, if it has one for people: "label: value\n".
    template<std::size_t Index, typename F>
    void append_field_line(std::string& out, Cell& cell, const Results<F>& results)
    {
        constexpr ResultField field = result_fields[Index];
        if constexpr (!field.label.empty() && has_writer<F>(field)) {
            constexpr ResultWriter<F> write = writer_of<F>(field);
            const std::size_t line_start = out.size();
            out.append(field.label).append(": ");
            const std::size_t value_start = out.size();
            write(cell, results);
            if (field.line == PeopleLine::where_valued && out.size() == value_start)
                out.resize(line_start);
            else
                out += '\n';
        }
    }

    // What goes before a field's value in the JSON object: `,"key":`, or `{"key":` for the first field. Made
    // when the program is compiled, so that a key costs one append: a --print line has thirty, and a run a
    // million lines at ten times sipcalc's rate in both families (bench/cli).
    template<std::size_t Index>
    constexpr auto json_key_text = [] {
        constexpr std::string_view key = result_fields[Index].key;
        std::array<char, key.size() + 4> text {};
        text[0] = Index == 0 ? '{' : ',';
        text[1] = '"';
        std::copy(key.begin(), key.end(), text.begin() + 2);
        text[key.size() + 2] = '"';
        text[key.size() + 3] = ':';
        return text;
    }();
    static_assert(!result_fields[0].key.empty(), "the JSON object opens with the first field's key");

    constexpr std::size_t field_index(std::string_view key)
    {
        return static_cast<std::size_t>(std::find_if(result_fields.begin(), result_fields.end(),
                                            [key](const ResultField& field) { return field.key == key; })
            - result_fields.begin());
    }

}

// Each printer is flattened: every writer of the table, and the string's own appends, inlined into one function
// a family, so that the loop costs no more than a printer written out by hand. A million --print lines a run at
// ten times sipcalc's rate in both families (bench/cli) rest on it: without it, a line took up to 6 % more
// instructions than with the printers written out field by field, and with it 2 % to 6 % fewer.
template<typename F> [[gnu::flatten]] void append_results_text(std::string& out, const Results<F>& results)
{
    Cell cell(out, Layout::people);
    table_detail::for_each_index<result_fields.size()>([&](auto i) { append_field_line<i>(out, cell, results); });
}

template<typename F> [[gnu::flatten]] void append_results_json(std::string& out, const Results<F>& results)
{
    Cell cell(out, Layout::json);
    table_detail::for_each_index<result_fields.size()>([&](auto i) {
        if constexpr (!result_fields[i].key.empty()) {
            out.append(json_key_text<i>.data(), json_key_text<i>.size());
            result_columns<F>[i].write(cell, results);
        }
    });
    out.append("}\n", 2);
}

void append_results_csv_heading(std::string& out)
{
    // Both families' columns have the table's keys.
    append_csv_heading<result_columns<cidr::Ipv4>>(out);
}

template<typename F> void append_results_csv(std::string& out, const Results<F>& results)
{
    append_csv_row<result_columns<F>>(out, results);
}

std::string address_type_line(std::uint32_t address)
{
    Results<cidr::Ipv4> results;
    results.block = { address, 32 };
    std::string line;
    Cell cell(line, Layout::people);
    append_field_line<field_index("type")>(line, cell, results);
    line.pop_back();
    return line;
}

template void append_results_text(std::string&, const Results<cidr::Ipv4>&);
template void append_results_text(std::string&, const Results<cidr::Ipv6>&);
template void append_results_json(std::string&, const Results<cidr::Ipv4>&);
template void append_results_json(std::string&, const Results<cidr::Ipv6>&);
template void append_results_csv(std::string&, const Results<cidr::Ipv4>&);
template void append_results_csv(std::string&, const Results<cidr::Ipv6>&);

} // namespace kestrin
