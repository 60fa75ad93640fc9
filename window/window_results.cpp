/*
 * Reads the results the window shows back out of its cells into a Results4 and formats them as
 * text or JSON. Counts are parsed from label text, and addresses have their spaces stripped. The
 * block itself comes from the host-bit cells and the scroll value, not from the labels, so it
 * reflects the inputs even where a label is stale or empty.
 */
#include "window/window_results.h"

#include "cidr/block_text.h"
#include "report/labels.h"
#include "report/results_printers.h"
#include "text/text_ops.h"
#include "window/ip_routines.h"

#include <charconv>

namespace kestrin {

namespace {

    // A count as the window shows it, or nothing where its cell is empty.
    std::optional<std::int64_t> count_in(const WindowModel& model, ControlId id)
    {
        const std::string_view text = trim_blanks(model.text(id));
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Only the whole trimmed cell may parse: "12 x" or an empty cell gives nothing, and the
        // field stays unset.
        if (text.empty() || error != std::errc {} || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

}

Results4 results_of(const WindowModel& model)
{
    Results4 results;
    results.block = { window_address(model), model.scroll_value() };
    results.address = cidr::dotted(results.block.address);
    results.mask_length = count_in(model, ControlId::lbl_mask_bits);
    results.class_text = model.text(ControlId::sub_class);
    results.mask = compact_address(model.text(ControlId::lbl_subnet_mask));
    results.subnet_bits = count_in(model, lbl_info(0));
    results.max_subnets = count_in(model, lbl_info(1));
    results.max_hosts = count_in(model, lbl_info(2));
    results.host_bits = count_in(model, lbl_info(3));
    results.subnet = compact_address(model.text(ControlId::lbl_the_subnet));
    results.broadcast = compact_address(model.text(ControlId::lbl_the_broad));
    const std::string_view range = model.text(ControlId::txt_hosts);
    const std::size_t separator = range.find(range_separator);
    // With no separator, substr takes the whole text as the first host, and last_host keeps its
    // default.
    results.first_host = compact_address(range.substr(0, separator));
    if (separator != std::string_view::npos)
        results.last_host = compact_address(range.substr(separator + range_separator.size()));
    results.mask_kind = model.text(ControlId::lbl_sub2);
    return results;
}

// The host octets completed with zeros on the right, so an empty cell is 0.
std::uint32_t window_address(const WindowModel& model)
{
    std::uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        std::string bits(trim_blanks(model.text(sub_host_bin(i))));
        // Eight zeros appended so a short or empty cell reads as its bits followed by zeros.
        bits += "00000000";
        // Octets go in high first, so box 0 ends as the top byte; the mask keeps each to eight
        // bits.
        address = (address << 8) | static_cast<std::uint32_t>(ip_routines::bin_to_dec(bits) & 0xFF);
    }
    return address;
}

std::string results_text(const WindowModel& model)
{
    std::string text;
    append_results_text(text, results_of(model));
    return text;
}

std::string results_json(const WindowModel& model)
{
    std::string text;
    append_results_json(text, results_of(model));
    return text;
}

std::string compact_address(std::string_view dotted)
{
    std::string compact;
    compact.reserve(dotted.size());
    for (const char c : dotted) {
        // Only spaces are dropped; dots and digits stay.
        if (c != ' ')
            compact += c;
    }
    return compact;
}

} // namespace kestrin
