#include "window/results_report.h"

#include "address/ip_routines.h"
#include "address/text_ops.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <optional>

namespace kestrin {

namespace {

    // What the text report says where the window shows nothing (the counts of a supernet).
    constexpr std::string_view nothing_shown = "无";
    // Labels for results that have no caption of their own in the window.
    constexpr std::string_view class_label = "地址类别";
    constexpr std::string_view mask_kind_label = "掩码类型";
    constexpr std::string_view range_separator = "到";

    // A caption as a label: without the blanks and colons that pad it, and without the blanks that space
    // out its Chinese characters ("子 网 位   " gives "子网位"; "主机 IP" keeps its blank).
    std::string label_of(ControlId caption)
    {
        std::string_view text = layout_of(caption).initial_text;
        const auto padding = [](char c) { return c == ' ' || c == ':'; };
        while (!text.empty() && padding(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && padding(text.back()))
            text.remove_suffix(1);
        std::string label;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ' ') {
                const std::size_t next = text.find_first_not_of(' ', i);
                const bool between_wide = !label.empty() && static_cast<unsigned char>(label.back()) >= 0x80
                    && next != std::string_view::npos && static_cast<unsigned char>(text[next]) >= 0x80;
                if (between_wide) {
                    i = next - 1;
                    continue;
                }
            }
            label += text[i];
        }
        return label;
    }

    // A count as the window shows it, or nothing where its cell is empty.
    std::optional<std::int64_t> count_in(const WindowModel& model, ControlId id)
    {
        const std::string_view text = trim_blanks(model.text(id));
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc {} || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    // Everything the report says, read once from the cells.
    struct Results {
        std::string address;
        std::optional<std::int64_t> mask_length;
        std::string class_text;
        std::string mask;
        std::optional<std::int64_t> subnet_bits;
        std::optional<std::int64_t> host_bits;
        std::optional<std::int64_t> max_subnets;
        std::optional<std::int64_t> max_hosts;
        std::string subnet;
        std::string broadcast;
        std::string first_host;
        std::string last_host;
        std::string mask_kind;
    };

    // The host octets as the recalculation reads them: without blanks at the ends, completed with zeros on
    // the right to eight characters, so an empty cell is 0.
    std::string address_in(const WindowModel& model)
    {
        std::string address;
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                address += '.';
            std::string bits(trim_blanks(model.text(sub_host_bin(i))));
            bits += "00000000";
            address += std::to_string(ip_routines::bin_to_dec(bits));
        }
        return address;
    }

    Results results_of(const WindowModel& model)
    {
        Results results;
        results.address = address_in(model);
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
        results.first_host = compact_address(range.substr(0, separator));
        if (separator != std::string_view::npos)
            results.last_host = compact_address(range.substr(separator + range_separator.size()));
        results.mask_kind = model.text(ControlId::lbl_sub2);
        return results;
    }

    std::string with_length(std::string_view address, const std::optional<std::int64_t>& length)
    {
        std::string text(address);
        if (length)
            text.append("/").append(std::to_string(*length));
        return text;
    }

    std::string count_text(const std::optional<std::int64_t>& count)
    {
        return count ? std::to_string(*count) : std::string(nothing_shown);
    }

    nlohmann::ordered_json count_json(const std::optional<std::int64_t>& count)
    {
        return count ? nlohmann::ordered_json(*count) : nlohmann::ordered_json(nullptr);
    }

}

std::string results_text(const WindowModel& model)
{
    const Results results = results_of(model);
    const std::pair<std::string, std::string> lines[] = {
        { label_of(ControlId::sub_Label1), with_length(results.address, results.mask_length) },
        { std::string(class_label), results.class_text },
        { label_of(ControlId::Label9_1), results.mask },
        { label_of(ControlId::Label2_0), count_text(results.subnet_bits) },
        { label_of(ControlId::Label2_1), count_text(results.host_bits) },
        { label_of(ControlId::Label2_2), count_text(results.max_subnets) },
        { label_of(ControlId::Label2_3), count_text(results.max_hosts) },
        { label_of(ControlId::Label3_1), with_length(results.subnet, results.mask_length) },
        { label_of(ControlId::Label3_3), results.broadcast },
        { label_of(ControlId::Label4),
            results.first_host + " " + std::string(range_separator) + " " + results.last_host },
        { std::string(mask_kind_label), results.mask_kind },
    };
    std::string text;
    for (const auto& [label, value] : lines)
        text.append(label).append(": ").append(value).append("\n");
    return text;
}

std::string results_json(const WindowModel& model)
{
    const Results results = results_of(model);
    nlohmann::ordered_json json;
    json["address"] = results.address;
    json["mask_length"] = count_json(results.mask_length);
    json["cidr"] = with_length(results.address, results.mask_length);
    json["class"] = results.class_text;
    json["mask"] = results.mask;
    json["subnet_bits"] = count_json(results.subnet_bits);
    json["host_bits"] = count_json(results.host_bits);
    json["max_subnets"] = count_json(results.max_subnets);
    json["max_hosts"] = count_json(results.max_hosts);
    json["subnet"] = results.subnet;
    json["broadcast"] = results.broadcast;
    json["first_host"] = results.first_host;
    json["last_host"] = results.last_host;
    json["mask_kind"] = results.mask_kind;
    // Cells hold valid UTF-8, but a report must never throw over one that does not.
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string compact_address(std::string_view dotted)
{
    std::string compact;
    compact.reserve(dotted.size());
    for (const char c : dotted) {
        if (c != ' ')
            compact += c;
    }
    return compact;
}

} // namespace kestrin
