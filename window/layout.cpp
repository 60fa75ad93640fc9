#include "window/layout.h"

#include "window/identity.h"

#include <algorithm>
#include <string>

namespace kestrin {

namespace {

    // Joins string literals at compile time, so that the texts naming the maker come from identity.h.
    template<std::size_t... Sizes> constexpr auto join(const char (&... parts)[Sizes])
    {
        std::array<char, (Sizes + ... + 0) - sizeof...(Sizes) + 1> joined {};
        std::size_t at = 0;
        const auto append = [&](const char* part, std::size_t size) {
            for (std::size_t i = 0; i + 1 < size; ++i)
                joined[at++] = part[i];
        };
        (append(parts, Sizes), ...);
        return joined;
    }

    template<std::size_t Size> constexpr std::string_view view(const std::array<char, Size>& text)
    {
        return std::string_view(text.data(), Size - 1);
    }

    constexpr auto caption = join("Kestrin v1.0       -----  子 网 掩 码 计 算 器 -----     ", identity::web_address);
    constexpr auto banner
        = join("Kestrin", "     ", "-- 计算 IP 子网的免费工具 --", "    ", "作者: ", identity::author_name, "   ",
            "1998 年 4 月", "      ", "汉化: ", identity::translator_name, "          ");
    constexpr auto visit_notice = join("请访问: ", identity::web_address, "       ");

    constexpr FontSpec courier_12_bold { "Courier", 12.0, 700 };
    constexpr FontSpec courier_9_75 { "Courier", 9.75, 400 };
    constexpr FontSpec tahoma_8_25_bold { "Tahoma", 8.25, 700 };
    constexpr FontSpec tahoma_9_75_bold { "Tahoma", 9.75, 700 };
    constexpr FontSpec tahoma_13_5 { "Tahoma", 13.5, 400 };

    constexpr Rgb cyan { 0, 255, 255 };
    constexpr Rgb yellow { 255, 255, 0 };

    using enum ControlId;

    constexpr std::optional<ControlId> window_level {};
    constexpr std::optional<FontSpec> window_font {};

    constexpr ControlLayout label_at(ControlId id, std::string_view name, std::int16_t index,
        std::optional<ControlId> container, int left, int top, int width, int height, int tab_index,
        std::string_view caption_text, std::optional<FontSpec> font = window_font, std::string_view description = {},
        std::optional<Rgb> back_color = {})
    {
        return { id, ControlKind::label, name, index, container, left, top, width, height, tab_index, false,
            caption_text, font, back_color, false, false, {}, description };
    }

    constexpr ControlLayout frame_at(ControlId id, std::string_view name, std::optional<ControlId> container, int left,
        int top, int width, int height, int tab_index)
    {
        return { id, ControlKind::frame, name, -1, container, left, top, width, height, tab_index, false, {},
            window_font, {}, false, false, {}, {} };
    }

    constexpr ControlLayout line_at(ControlId id, std::int16_t index, int x1, int y1, int x2, int y2)
    {
        return { id, ControlKind::line, "Line1", index, sub_mask_frame, x1, y1, x2, y2, std::nullopt, false, {},
            window_font, {}, false, false, {}, {} };
    }

    constexpr ControlLayout octet_box(int index, int tab_index, std::string_view accessible_name)
    {
        return { element(sub_address_0, index), ControlKind::text_box, "sub_address", static_cast<std::int16_t>(index),
            ip_subnet_frame, 1320 + 600 * index, 240, 615, 375, tab_index, true, {}, courier_12_bold, {}, true, false,
            accessible_name, {} };
    }

    // The sixteen yellow, borderless boxes of the binary panel: column i of a row stands at 960 + 1080 i.
    constexpr ControlLayout binary_box(
        ControlId first, std::string_view name, int index, int top, int tab_index, std::string_view accessible_name)
    {
        return { element(first, index), ControlKind::text_box, name, static_cast<std::int16_t>(index), sub_mask_frame,
            960 + 1080 * index, top, 975, 285, tab_index, false, {}, courier_9_75, yellow, false, false,
            accessible_name, {} };
    }

}

constexpr WindowLayout window_layout_data { "kestrin", 7815, 6195, view(caption), identity::version_text };
const WindowLayout window_layout = window_layout_data;

const std::array<ControlLayout, control_count> control_layouts { {
    label_at(Label5, "Label5", -1, window_level, 120, 0, 7335, 255, 47, view(banner)),
    frame_at(ip_subnet_frame, "ip_subnet_frame", window_level, 0, 240, 7695, 5415, 0),
    label_at(Label6, "Label6", -1, window_level, 120, 5760, 4695, 375, 48, view(visit_notice), tahoma_13_5),
    { Command2, ControlKind::push_button, "Command2", -1, window_level, 6480, 5760, 1095, 375, 43, false, "退出",
        window_font, {}, false, false, "退出", {} },

    label_at(sub_Label1, "sub_Label1", -1, ip_subnet_frame, 120, 240, 855, 375, 17, "主机 IP"),
    octet_box(0, 1, "主机 IP 地址第 1 段"),
    octet_box(1, 2, "主机 IP 地址第 2 段"),
    octet_box(2, 3, "主机 IP 地址第 3 段"),
    octet_box(3, 4, "主机 IP 地址第 4 段"),
    label_at(sub_class, "sub_class", -1, ip_subnet_frame, 3960, 120, 2415, 495, 16, {}, tahoma_9_75_bold, "地址类别"),
    frame_at(Frame1, "Frame1", ip_subnet_frame, 120, 600, 7335, 1455, 18),
    frame_at(sub_mask_frame, "sub_mask_frame", ip_subnet_frame, 120, 2160, 5415, 2895, 5),
    frame_at(Frame2, "Frame2", ip_subnet_frame, 5640, 2160, 1815, 2895, 44),

    { scr_mask_bits, ControlKind::scroll_bar, "scr_mask_bits", -1, Frame1, 240, 240, 2415, 375, 19, false, {},
        window_font, {}, false, false, "掩码位数", {} },
    label_at(lbl_sub2, "lbl_sub2", -1, Frame1, 2880, 240, 2775, 255, 51, {}, tahoma_8_25_bold, "掩码类型或子网警告"),
    label_at(Label1, "Label1", -1, Frame1, 360, 720, 855, 255, 20, "掩 码 位 "),
    label_at(lbl_mask_bits, "lbl_mask_bits", -1, Frame1, 1320, 720, 495, 255, 21, {}, window_font, "掩码位数"),
    label_at(lbl_subnet_mask, "lbl_subnet_mask", -1, Frame1, 120, 960, 2655, 375, 25, {}, courier_12_bold, "子网掩码"),
    label_at(Label2_0, "Label2", 0, Frame1, 2760, 600, 975, 255, 22, "子 网 位   "),
    label_at(Label2_1, "Label2", 1, Frame1, 2760, 960, 975, 255, 50, "主 机 位 "),
    label_at(Label2_2, "Label2", 2, Frame1, 4920, 600, 975, 255, 23, " 子网最多  "),
    label_at(Label2_3, "Label2", 3, Frame1, 4920, 960, 975, 255, 24, " 主机最多"),
    label_at(lbl_info_0, "lbl_info", 0, Frame1, 3840, 600, 975, 255, 26, {}, tahoma_8_25_bold, "子网位数", cyan),
    label_at(lbl_info_1, "lbl_info", 1, Frame1, 6000, 600, 1215, 255, 27, {}, tahoma_8_25_bold, "最多子网数", cyan),
    label_at(lbl_info_2, "lbl_info", 2, Frame1, 6000, 960, 1215, 255, 28, {}, tahoma_8_25_bold, "最多主机数", cyan),
    label_at(lbl_info_3, "lbl_info", 3, Frame1, 3840, 960, 975, 255, 49, {}, tahoma_8_25_bold, "主机位数", cyan),

    label_at(sub_label2_0, "sub_label2", 0, sub_mask_frame, 120, 240, 495, 255, 15, "主机"),
    label_at(sub_label2_1, "sub_label2", 1, sub_mask_frame, 120, 600, 495, 255, 14, "掩码"),
    binary_box(sub_host_bin_0, "sub_host_bin", 0, 240, 13, "主机地址第 1 段二进制"),
    binary_box(sub_host_bin_0, "sub_host_bin", 1, 240, 12, "主机地址第 2 段二进制"),
    binary_box(sub_host_bin_0, "sub_host_bin", 2, 240, 11, "主机地址第 3 段二进制"),
    binary_box(sub_host_bin_0, "sub_host_bin", 3, 240, 10, "主机地址第 4 段二进制"),
    binary_box(sub_mask_bin_0, "sub_mask_bin", 0, 600, 9, "掩码第 1 段二进制"),
    binary_box(sub_mask_bin_0, "sub_mask_bin", 1, 600, 8, "掩码第 2 段二进制"),
    binary_box(sub_mask_bin_0, "sub_mask_bin", 2, 600, 7, "掩码第 3 段二进制"),
    binary_box(sub_mask_bin_0, "sub_mask_bin", 3, 600, 6, "掩码第 4 段二进制"),
    line_at(Line1_0, 0, 960, 960, 5160, 960),
    line_at(Line1_1, 1, 960, 1800, 5160, 1800),
    label_at(Label3_0, "Label3", 0, sub_mask_frame, 120, 1080, 735, 255, 33, "子  网"),
    label_at(Label3_1, "Label3", 1, sub_mask_frame, 120, 1440, 615, 255, 35, "子  网"),
    label_at(Label3_2, "Label3", 2, sub_mask_frame, 120, 1920, 735, 255, 36, "广播地址 "),
    label_at(Label3_3, "Label3", 3, sub_mask_frame, 120, 2280, 735, 255, 41, "广播地址 "),
    binary_box(txt_act_subnet_0, "txt_act_subnet", 0, 1080, 29, "子网地址第 1 段二进制"),
    binary_box(txt_act_subnet_0, "txt_act_subnet", 1, 1080, 30, "子网地址第 2 段二进制"),
    binary_box(txt_act_subnet_0, "txt_act_subnet", 2, 1080, 31, "子网地址第 3 段二进制"),
    binary_box(txt_act_subnet_0, "txt_act_subnet", 3, 1080, 32, "子网地址第 4 段二进制"),
    label_at(lbl_the_subnet, "lbl_the_subnet", -1, sub_mask_frame, 1080, 1440, 2175, 255, 34, {}, tahoma_9_75_bold,
        "子网地址"),
    binary_box(txt_broad_bin_0, "txt_broad_bin", 0, 1920, 37, "广播地址第 1 段二进制"),
    binary_box(txt_broad_bin_0, "txt_broad_bin", 1, 1920, 38, "广播地址第 2 段二进制"),
    binary_box(txt_broad_bin_0, "txt_broad_bin", 2, 1920, 39, "广播地址第 3 段二进制"),
    binary_box(txt_broad_bin_0, "txt_broad_bin", 3, 1920, 40, "广播地址第 4 段二进制"),
    label_at(lbl_the_broad, "lbl_the_broad", -1, sub_mask_frame, 1080, 2280, 2175, 255, 42, {}, tahoma_9_75_bold,
        "广播地址"),

    label_at(Label4, "Label4", -1, Frame2, 120, 240, 1455, 255, 45, "当前主机范围      "),
    { txt_hosts, ControlKind::text_box, "txt_hosts", -1, Frame2, 120, 480, 1575, 615, 46, true, {}, window_font, {},
        true, true, "当前主机范围", {} },
    label_at(Label9_0, "Label9", 0, Frame2, 120, 1200, 1455, 255, 54, "当前网络:       "),
    label_at(Label9_1, "Label9", 1, Frame2, 120, 1680, 1455, 255, 56, "子网掩码:   "),
    label_at(lbl_bonus, "lbl_bonus", -1, Frame2, 120, 1440, 1575, 255, 55, "0.0.0.0", window_font, "当前网络地址"),
    label_at(lbl_bonus2, "lbl_bonus2", -1, Frame2, 120, 1920, 1575, 255, 57, "0.0.0.0", window_font, "当前子网掩码"),
    label_at(Label8, "Label8", -1, Frame2, 120, 2280, 1455, 255, 53, "注释到:"),
    label_at(Label7, "Label7", -1, Frame2, 240, 2520, 1335, 255, 52, identity::contact_email),
} };

namespace {

    constexpr std::string_view indexed_names[][4] = {
        { "sub_address(0)", "sub_address(1)", "sub_address(2)", "sub_address(3)" },
        { "Label2(0)", "Label2(1)", "Label2(2)", "Label2(3)" },
        { "lbl_info(0)", "lbl_info(1)", "lbl_info(2)", "lbl_info(3)" },
        { "sub_label2(0)", "sub_label2(1)", "", "" },
        { "sub_host_bin(0)", "sub_host_bin(1)", "sub_host_bin(2)", "sub_host_bin(3)" },
        { "sub_mask_bin(0)", "sub_mask_bin(1)", "sub_mask_bin(2)", "sub_mask_bin(3)" },
        { "Line1(0)", "Line1(1)", "", "" },
        { "Label3(0)", "Label3(1)", "Label3(2)", "Label3(3)" },
        { "txt_act_subnet(0)", "txt_act_subnet(1)", "txt_act_subnet(2)", "txt_act_subnet(3)" },
        { "txt_broad_bin(0)", "txt_broad_bin(1)", "txt_broad_bin(2)", "txt_broad_bin(3)" },
        { "Label9(0)", "Label9(1)", "", "" },
    };

}

std::string_view display_name(ControlId id)
{
    const ControlLayout& layout = layout_of(id);
    if (layout.index < 0)
        return layout.name;
    for (const auto& names : indexed_names) {
        if (names[0].starts_with(layout.name) && names[0][layout.name.size()] == '(')
            return names[layout.index];
    }
    return layout.name;
}

std::optional<ControlId> control_named(std::string_view name)
{
    for (const ControlLayout& layout : control_layouts) {
        if (display_name(layout.id) == name)
            return layout.id;
    }
    return std::nullopt;
}

std::span<const ControlId> focus_order()
{
    static const auto order = [] {
        std::array<ControlId, 23> focusable {};
        std::size_t count = 0;
        for (const ControlLayout& layout : control_layouts) {
            if (takes_focus(layout.kind))
                focusable.at(count++) = layout.id;
        }
        std::sort(focusable.begin(), focusable.end(),
            [](ControlId a, ControlId b) { return layout_of(a).tab_index < layout_of(b).tab_index; });
        return focusable;
    }();
    return order;
}

} // namespace kestrin
