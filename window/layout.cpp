/*
 * Builds the window's layout as constant tables. Texts naming the maker are joined from identity
 * constants, and result captions are spaced out from the words in report/labels.h. Each row of
 * layout_data is made by a helper for its kind of control, which fills a ControlLayout with its
 * place in twips, tab index, font, colour and accessible name. Elements of control arrays get
 * their name and index from control_arrays through element_of, and element_names prebuilds outside
 * names such as "sub_address(2)". At run time the tables are copied into window_layout and
 * control_layouts, which display_name, control_named and focus_order read.
 */
#include "window/layout.h"

#include "identity/identity.h"
#include "report/labels.h"
#include "text/utf8.h"

#include <algorithm>
#include <stdexcept>

namespace kestrin {

namespace {

    // Joins string literals at compile time, so that the texts naming the maker come from identity.h.
    template<std::size_t... Sizes> constexpr auto join(const char (&... parts)[Sizes])
    {
        // Each size counts its part's terminating zero, so the result holds every part's
        // characters and one zero. join("ab", "c") has sizes 3 and 2, giving 3 + 2 - 2 + 1 = 4
        // bytes: "abc" and a zero.
        std::array<char, (Sizes + ... + 0) - sizeof...(Sizes) + 1> joined {};
        std::size_t at = 0;
        const auto append = [&](const char* part, std::size_t size) {
            // i + 1 < size stops before each part's own zero, so the parts join with nothing
            // between them.
            for (std::size_t i = 0; i + 1 < size; ++i)
                joined[at++] = part[i];
        };
        (append(parts, Sizes), ...);
        return joined;
    }

    template<std::size_t Size> constexpr std::string_view view(const std::array<char, Size>& text)
    {
        // Leaves out the one zero that join puts at the end.
        return std::string_view(text.data(), Size - 1);
    }

    constexpr auto caption = join(identity::product_name, " ", identity::caption_version,
        "       -----  子 网 掩 码 计 算 器 -----     ", identity::web_address);
    constexpr auto banner
        = join(identity::product_name, "     ", "-- 计算 IP 子网的免费工具 --", "    ", "作者: ", identity::author_name,
            "   ", "1998 年 4 月", "      ", "汉化: ", identity::translator_name, "          ");
    constexpr auto visit_notice = join("请访问: ", identity::web_address, "       ");

    // A caption made of a result's words (report/labels.h), spaced out and padded with blanks to fill its
    // label as the window always drew it: "子 网 位   " is 子网位 with a blank between its characters and
    // three after.
    struct Caption {
        // 48 bytes of room. text.at throws past that, and because every Caption here is a
        // constexpr variable, a caption that outgrows it stops the build.
        std::array<char, 48> text {};
        std::size_t size { 0 };

        constexpr void append(std::string_view part)
        {
            for (const char c : part)
                text.at(size++) = c;
        }
        constexpr void append_blanks(int count)
        {
            for (int i = 0; i < count; ++i)
                text.at(size++) = ' ';
        }
        [[nodiscard]] constexpr std::string_view view() const { return { text.data(), size }; }
    };

    struct Spacing {
        int before { 0 }; // blanks before the words
        int between { 0 }; // blanks between their characters
        std::string_view colon {}; // written right after the words
        int after { 0 }; // blanks at the end
    };

    // Steps through the words by character with utf8::next_boundary, so blanks go between whole
    // characters and never inside a multi-byte one. "ab" with before 1, between 2, after 1 gives "
    // a  b ". The colon follows the last character, ahead of the trailing blanks.
    constexpr Caption caption_of(std::string_view words, Spacing spacing)
    {
        Caption caption;
        caption.append_blanks(spacing.before);
        for (std::size_t at = 0; at < words.size();) {
            const std::size_t next = utf8::next_boundary(words, at);
            if (at > 0)
                caption.append_blanks(spacing.between);
            caption.append(words.substr(at, next - at));
            at = next;
        }
        caption.append(spacing.colon);
        caption.append_blanks(spacing.after);
        return caption;
    }

    // The default Spacing leaves the words exactly as they are.
    constexpr Caption address_caption = caption_of(result_labels.address, {});
    constexpr Caption subnet_bits_caption = caption_of(result_labels.subnet_bits, { .between = 1, .after = 3 });
    constexpr Caption host_bits_caption = caption_of(result_labels.host_bits, { .between = 1, .after = 1 });
    constexpr Caption max_subnets_caption = caption_of(result_labels.max_subnets, { .before = 1, .after = 2 });
    constexpr Caption max_hosts_caption = caption_of(result_labels.max_hosts, { .before = 1 });
    constexpr Caption subnet_caption = caption_of(result_labels.subnet, { .between = 2 });
    constexpr Caption broadcast_caption = caption_of(result_labels.broadcast, { .after = 1 });
    constexpr Caption host_range_caption = caption_of(result_labels.host_range, { .after = 6 });
    constexpr Caption mask_caption = caption_of(result_labels.mask, { .colon = ":", .after = 3 });

    constexpr FontSpec courier_12_bold { "Courier", 12.0, 700 };
    constexpr FontSpec courier_9_75 { "Courier", 9.75, 400 };
    constexpr FontSpec tahoma_8_25_bold { "Tahoma", 8.25, 700 };
    constexpr FontSpec tahoma_9_75_bold { "Tahoma", 9.75, 700 };
    constexpr FontSpec tahoma_13_5 { "Tahoma", 13.5, 400 };

    constexpr Rgb cyan { 0, 255, 255 };
    constexpr Rgb yellow { 255, 255, 0 };

    using enum ControlId;

    // Empty optionals. window_level is the container of the rows that sit in no frame, and
    // window_font is the font control() gives every row unless a helper replaces it.
    constexpr std::optional<ControlId> window_level {};
    constexpr std::optional<FontSpec> window_font {};

    // The window's control arrays. An element's name and index follow from its identifier and this table.
    struct ControlArray {
        ControlId first;
        int size;
        std::string_view name;
    };

    // An array's elements must have consecutive slots from its first, because element_of takes an
    // element's index as its slot minus the first one's. sub_address(2) lies two slots after
    // sub_address_0 and gets index 2.
    constexpr ControlArray control_arrays[] = {
        { sub_address_0, 4, "sub_address" },
        { Label2_0, 4, "Label2" },
        { lbl_info_0, 4, "lbl_info" },
        { sub_label2_0, 2, "sub_label2" },
        { sub_host_bin_0, 4, "sub_host_bin" },
        { sub_mask_bin_0, 4, "sub_mask_bin" },
        { Line1_0, 2, "Line1" },
        { Label3_0, 4, "Label3" },
        { txt_act_subnet_0, 4, "txt_act_subnet" },
        { txt_broad_bin_0, 4, "txt_broad_bin" },
        { Label9_0, 2, "Label9" },
    };
    // element_names writes the index as the one character '0' + index, which holds only for 0..9.
    static_assert(std::ranges::all_of(control_arrays, [](const ControlArray& array) { return array.size <= 10; }),
        "an element's outside name has a one-digit index");

    // Who a row describes: the control, the name it has in the layout and its index in its array.
    struct Naming {
        ControlId id;
        std::string_view name;
        std::int16_t index;
    };

    constexpr Naming single(ControlId id, std::string_view name)
    {
        // -1 marks a control in no array; display_name and element_names test index < 0 for it.
        return { id, name, -1 };
    }

    constexpr Naming element_of(ControlId id)
    {
        for (const ControlArray& array : control_arrays) {
            const auto index = static_cast<int>(slot(id)) - static_cast<int>(slot(array.first));
            if (index >= 0 && index < array.size)
                return { id, array.name, static_cast<std::int16_t>(index) };
        }
        // Every call here is part of layout_data's constant initialization, so a control in no
        // array stops the build.
        throw std::invalid_argument("not an element of a control array");
    }

    // Place and size in twips, inside `container`.
    struct Place {
        std::optional<ControlId> container;
        int left;
        int top;
        int width;
        int height;
    };

    constexpr ControlLayout control(Naming who, ControlKind kind, Place place, std::optional<int> tab_index)
    {
        // Every field is set here: tab_stop, border and multi_line start false and the texts
        // empty. The helpers below change only what their kind needs.
        return {
            .id = who.id,
            .kind = kind,
            .name = who.name,
            .index = who.index,
            .container = place.container,
            .left = place.left,
            .top = place.top,
            .width = place.width,
            .height = place.height,
            .tab_index = tab_index,
            .tab_stop = false,
            .initial_text = {},
            .font = window_font,
            .back_color = {},
            .border = false,
            .multi_line = false,
            .accessible_name = {},
            .accessible_description = {},
        };
    }

    // An output label has a description of what it shows; a caption has none.
    constexpr ControlLayout label(Naming who, Place place, int tab_index, std::string_view caption,
        std::optional<FontSpec> font = window_font, std::string_view description = {},
        std::optional<Rgb> back_color = {})
    {
        // Caption labels pass no description. Output labels pass an empty caption and a
        // description instead: sub_class starts blank and is described as "地址类别".
        ControlLayout layout = control(who, ControlKind::label, place, tab_index);
        layout.initial_text = caption;
        layout.font = font;
        layout.back_color = back_color;
        layout.accessible_description = description;
        return layout;
    }

    constexpr ControlLayout frame(Naming who, Place place, int tab_index)
    {
        return control(who, ControlKind::frame, place, tab_index);
    }

    // A button is named by its caption.
    constexpr ControlLayout push_button(Naming who, Place place, int tab_index, std::string_view caption)
    {
        ControlLayout layout = control(who, ControlKind::push_button, place, tab_index);
        layout.initial_text = caption;
        // The caption is also the accessible name, so "退出" names Command2.
        layout.accessible_name = caption;
        return layout;
    }

    constexpr ControlLayout scroll_bar(Naming who, Place place, int tab_index, std::string_view accessible_name)
    {
        ControlLayout layout = control(who, ControlKind::scroll_bar, place, tab_index);
        // A scroll bar gets no initial text; its accessible name, "掩码位数" for scr_mask_bits, is all
        // that says what it sets.
        layout.accessible_name = accessible_name;
        return layout;
    }

    // A line's place holds its two end points: (left, top) and (width, height).
    constexpr ControlLayout line(ControlId id, int x1, int y1, int x2, int y2)
    {
        // Every line sits in sub_mask_frame and has no tab index. Line1_0 runs from (960, 960) to
        // (5160, 960), a horizontal line.
        return control(element_of(id), ControlKind::line, { sub_mask_frame, x1, y1, x2, y2 }, std::nullopt);
    }

    // A sunken, bordered text box that is a tab stop.
    constexpr ControlLayout entry_box(
        Naming who, Place place, int tab_index, std::optional<FontSpec> font, std::string_view accessible_name)
    {
        ControlLayout layout = control(who, ControlKind::text_box, place, tab_index);
        // Only entry boxes become tab stops. The binary boxes are text boxes too, but keep
        // control()'s false tab_stop although they carry tab indices.
        layout.tab_stop = true;
        layout.font = font;
        layout.border = true;
        layout.accessible_name = accessible_name;
        return layout;
    }

    constexpr ControlLayout octet_box(ControlId id, int tab_index, std::string_view accessible_name)
    {
        const Naming who = element_of(id);
        // Left steps by 600 twips from 1320, so index 3 stands at 3120; every octet box has top
        // 240 inside ip_subnet_frame.
        return entry_box(who, { ip_subnet_frame, 1320 + 600 * who.index, 240, 615, 375 }, tab_index, courier_12_bold,
            accessible_name);
    }

    // The sixteen yellow, borderless boxes of the binary panel: column i of a row stands at 960 + 1080 i.
    constexpr ControlLayout binary_box(ControlId id, int top, int tab_index, std::string_view accessible_name)
    {
        const Naming who = element_of(id);
        // Index 2 stands at 960 + 2160 = 3120. The row comes from top: 240 for host bits, 600 for
        // mask bits, 1080 for the subnet and 1920 for the broadcast.
        ControlLayout layout
            = control(who, ControlKind::text_box, { sub_mask_frame, 960 + 1080 * who.index, top, 975, 285 }, tab_index);
        layout.font = courier_9_75;
        layout.back_color = yellow;
        layout.accessible_name = accessible_name;
        return layout;
    }

    constexpr ControlLayout multi_line_box(Naming who, Place place, int tab_index, std::string_view accessible_name)
    {
        ControlLayout layout = entry_box(who, place, tab_index, window_font, accessible_name);
        // The same sunken, bordered tab stop as an entry box; txt_hosts is the only row made this
        // way.
        layout.multi_line = true;
        return layout;
    }

    // The window caption is the joined text seen without its closing zero.
    constexpr WindowLayout window_layout_data { "kestrin", 7815, 6195, view(caption), identity::version_text };

    // Row order is what control_layouts gives dump, control_named and focus_order's collection.
    // element_names and display_name reach an element's name by slot instead, and tab_index, not
    // row order, sets the focus order.
    constexpr std::array<ControlLayout, control_count> layout_data { {
        label(single(Label5, "Label5"), { window_level, 120, 0, 7335, 255 }, 47, view(banner)),
        frame(single(ip_subnet_frame, "ip_subnet_frame"), { window_level, 0, 240, 7695, 5415 }, 0),
        label(single(Label6, "Label6"), { window_level, 120, 5760, 4695, 375 }, 48, view(visit_notice), tahoma_13_5),
        push_button(single(Command2, "Command2"), { window_level, 6480, 5760, 1095, 375 }, 43, "退出"),

        label(single(sub_Label1, "sub_Label1"), { ip_subnet_frame, 120, 240, 855, 375 }, 17, address_caption.view()),
        octet_box(sub_address(0), 1, "主机 IP 地址第 1 段"),
        octet_box(sub_address(1), 2, "主机 IP 地址第 2 段"),
        octet_box(sub_address(2), 3, "主机 IP 地址第 3 段"),
        octet_box(sub_address(3), 4, "主机 IP 地址第 4 段"),
        label(single(sub_class, "sub_class"), { ip_subnet_frame, 3960, 120, 2415, 495 }, 16, {}, tahoma_9_75_bold,
            "地址类别"),
        frame(single(Frame1, "Frame1"), { ip_subnet_frame, 120, 600, 7335, 1455 }, 18),
        frame(single(sub_mask_frame, "sub_mask_frame"), { ip_subnet_frame, 120, 2160, 5415, 2895 }, 5),
        frame(single(Frame2, "Frame2"), { ip_subnet_frame, 5640, 2160, 1815, 2895 }, 44),

        scroll_bar(single(scr_mask_bits, "scr_mask_bits"), { Frame1, 240, 240, 2415, 375 }, 19, "掩码位数"),
        label(single(lbl_sub2, "lbl_sub2"), { Frame1, 2880, 240, 2775, 255 }, 51, {}, tahoma_8_25_bold,
            "掩码类型或子网警告"),
        label(single(Label1, "Label1"), { Frame1, 360, 720, 855, 255 }, 20, "掩 码 位 "),
        label(single(lbl_mask_bits, "lbl_mask_bits"), { Frame1, 1320, 720, 495, 255 }, 21, {}, window_font, "掩码位数"),
        label(single(lbl_subnet_mask, "lbl_subnet_mask"), { Frame1, 120, 960, 2655, 375 }, 25, {}, courier_12_bold,
            "子网掩码"),
        label(element_of(Label2_0), { Frame1, 2760, 600, 975, 255 }, 22, subnet_bits_caption.view()),
        label(element_of(Label2_1), { Frame1, 2760, 960, 975, 255 }, 50, host_bits_caption.view()),
        label(element_of(Label2_2), { Frame1, 4920, 600, 975, 255 }, 23, max_subnets_caption.view()),
        label(element_of(Label2_3), { Frame1, 4920, 960, 975, 255 }, 24, max_hosts_caption.view()),
        label(element_of(lbl_info(0)), { Frame1, 3840, 600, 975, 255 }, 26, {}, tahoma_8_25_bold, "子网位数", cyan),
        label(element_of(lbl_info(1)), { Frame1, 6000, 600, 1215, 255 }, 27, {}, tahoma_8_25_bold, "最多子网数", cyan),
        label(element_of(lbl_info(2)), { Frame1, 6000, 960, 1215, 255 }, 28, {}, tahoma_8_25_bold, "最多主机数", cyan),
        label(element_of(lbl_info(3)), { Frame1, 3840, 960, 975, 255 }, 49, {}, tahoma_8_25_bold, "主机位数", cyan),

        label(element_of(sub_label2_0), { sub_mask_frame, 120, 240, 495, 255 }, 15, "主机"),
        label(element_of(sub_label2_1), { sub_mask_frame, 120, 600, 495, 255 }, 14, "掩码"),
        binary_box(sub_host_bin(0), 240, 13, "主机地址第 1 段二进制"),
        binary_box(sub_host_bin(1), 240, 12, "主机地址第 2 段二进制"),
        binary_box(sub_host_bin(2), 240, 11, "主机地址第 3 段二进制"),
        binary_box(sub_host_bin(3), 240, 10, "主机地址第 4 段二进制"),
        binary_box(sub_mask_bin(0), 600, 9, "掩码第 1 段二进制"),
        binary_box(sub_mask_bin(1), 600, 8, "掩码第 2 段二进制"),
        binary_box(sub_mask_bin(2), 600, 7, "掩码第 3 段二进制"),
        binary_box(sub_mask_bin(3), 600, 6, "掩码第 4 段二进制"),
        line(Line1_0, 960, 960, 5160, 960),
        line(Line1_1, 960, 1800, 5160, 1800),
        label(element_of(Label3_0), { sub_mask_frame, 120, 1080, 735, 255 }, 33, subnet_caption.view()),
        label(element_of(Label3_1), { sub_mask_frame, 120, 1440, 615, 255 }, 35, subnet_caption.view()),
        label(element_of(Label3_2), { sub_mask_frame, 120, 1920, 735, 255 }, 36, broadcast_caption.view()),
        label(element_of(Label3_3), { sub_mask_frame, 120, 2280, 735, 255 }, 41, broadcast_caption.view()),
        binary_box(txt_act_subnet(0), 1080, 29, "子网地址第 1 段二进制"),
        binary_box(txt_act_subnet(1), 1080, 30, "子网地址第 2 段二进制"),
        binary_box(txt_act_subnet(2), 1080, 31, "子网地址第 3 段二进制"),
        binary_box(txt_act_subnet(3), 1080, 32, "子网地址第 4 段二进制"),
        label(single(lbl_the_subnet, "lbl_the_subnet"), { sub_mask_frame, 1080, 1440, 2175, 255 }, 34, {},
            tahoma_9_75_bold, "子网地址"),
        binary_box(txt_broad_bin(0), 1920, 37, "广播地址第 1 段二进制"),
        binary_box(txt_broad_bin(1), 1920, 38, "广播地址第 2 段二进制"),
        binary_box(txt_broad_bin(2), 1920, 39, "广播地址第 3 段二进制"),
        binary_box(txt_broad_bin(3), 1920, 40, "广播地址第 4 段二进制"),
        label(single(lbl_the_broad, "lbl_the_broad"), { sub_mask_frame, 1080, 2280, 2175, 255 }, 42, {},
            tahoma_9_75_bold, "广播地址"),

        label(single(Label4, "Label4"), { Frame2, 120, 240, 1455, 255 }, 45, host_range_caption.view()),
        multi_line_box(single(txt_hosts, "txt_hosts"), { Frame2, 120, 480, 1575, 615 }, 46, "当前主机范围"),
        label(element_of(Label9_0), { Frame2, 120, 1200, 1455, 255 }, 54, "当前网络:       "),
        label(element_of(Label9_1), { Frame2, 120, 1680, 1455, 255 }, 56, mask_caption.view()),
        label(single(lbl_bonus, "lbl_bonus"), { Frame2, 120, 1440, 1575, 255 }, 55, "0.0.0.0", window_font,
            "当前网络地址"),
        label(single(lbl_bonus2, "lbl_bonus2"), { Frame2, 120, 1920, 1575, 255 }, 57, "0.0.0.0", window_font,
            "当前子网掩码"),
        label(single(Label8, "Label8"), { Frame2, 120, 2280, 1455, 255 }, 53, "注释到:"),
        label(single(Label7, "Label7"), { Frame2, 240, 2520, 1335, 255 }, 52, identity::contact_email),
    } };

    // "sub_address(2)": an element's name outside the program, written once for every element.
    struct ElementName {
        // at() stops the build if an array name plus "(n)" outgrows these 24 bytes.
        std::array<char, 24> text {};
        std::size_t size { 0 };
    };

    constexpr auto element_names = [] {
        std::array<ElementName, control_count> names {};
        for (const ControlLayout& layout : layout_data) {
            // A single control keeps an empty entry; display_name returns its layout name instead.
            if (layout.index < 0)
                continue;
            // Indexed by slot, not by row, so display_name reaches it straight from the id.
            ElementName& name = names.at(slot(layout.id));
            const auto append = [&](char character) { name.text.at(name.size++) = character; };
            for (const char character : layout.name)
                append(character);
            append('(');
            // Label9's element 1 becomes "Label9(1)".
            append(static_cast<char>('0' + layout.index));
            append(')');
        }
        return names;
    }();

}

// Run-time copies of the constant tables; the rest of the program reads these.
const WindowLayout window_layout = window_layout_data;
const std::array<ControlLayout, control_count> control_layouts = layout_data;

// "sub_address(2)" for an element, "Label5" for a single control. The view points into constant
// data that lasts the whole run.
std::string_view display_name(ControlId id)
{
    const ControlLayout& layout = layout_of(id);
    if (layout.index < 0)
        return layout.name;
    const ElementName& name = element_names[slot(id)];
    return { name.text.data(), name.size };
}

// A linear search in row order, comparing exactly, that returns the first match. "sub_address"
// without an index, or the name in another case, finds nothing.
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
    // Built on the first call only, as a function-local static. Controls whose kind takes focus
    // are sorted by tab_index, so focus moves in tab order, not row order. at() throws if more
    // than 23 rows take focus.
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
    // The span views the static array, which lasts the whole run.
    return order;
}

} // namespace kestrin
