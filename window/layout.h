// The window as constant data: every control's kind, name, container, place, tab order, initial text,
// font, colours and accessible description, and the window's own properties. The toolkit binding draws
// the window from this table alone; the model takes its cells and initial contents from it. Holds no
// behaviour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrin {

// One identifier per control. Elements of a control array are consecutive, in index order, so that
// sub_address(i) and its kin are plain arithmetic; the layout table is in this order too.
enum class ControlId : std::uint8_t {
    Label5,
    ip_subnet_frame,
    Label6,
    Command2,
    sub_Label1,
    sub_address_0,
    sub_address_1,
    sub_address_2,
    sub_address_3,
    sub_class,
    Frame1,
    sub_mask_frame,
    Frame2,
    scr_mask_bits,
    lbl_sub2,
    Label1,
    lbl_mask_bits,
    lbl_subnet_mask,
    Label2_0,
    Label2_1,
    Label2_2,
    Label2_3,
    lbl_info_0,
    lbl_info_1,
    lbl_info_2,
    lbl_info_3,
    sub_label2_0,
    sub_label2_1,
    sub_host_bin_0,
    sub_host_bin_1,
    sub_host_bin_2,
    sub_host_bin_3,
    sub_mask_bin_0,
    sub_mask_bin_1,
    sub_mask_bin_2,
    sub_mask_bin_3,
    Line1_0,
    Line1_1,
    Label3_0,
    Label3_1,
    Label3_2,
    Label3_3,
    txt_act_subnet_0,
    txt_act_subnet_1,
    txt_act_subnet_2,
    txt_act_subnet_3,
    lbl_the_subnet,
    txt_broad_bin_0,
    txt_broad_bin_1,
    txt_broad_bin_2,
    txt_broad_bin_3,
    lbl_the_broad,
    Label4,
    txt_hosts,
    Label9_0,
    Label9_1,
    lbl_bonus,
    lbl_bonus2,
    Label8,
    Label7,
};

inline constexpr std::size_t control_count = static_cast<std::size_t>(ControlId::Label7) + 1;

[[nodiscard]] constexpr std::size_t slot(ControlId id)
{
    return static_cast<std::size_t>(id);
}

[[nodiscard]] constexpr ControlId element(ControlId first, int index)
{
    return static_cast<ControlId>(static_cast<int>(first) + index);
}

[[nodiscard]] constexpr ControlId sub_address(int index)
{
    return element(ControlId::sub_address_0, index);
}
[[nodiscard]] constexpr ControlId sub_host_bin(int index)
{
    return element(ControlId::sub_host_bin_0, index);
}
[[nodiscard]] constexpr ControlId sub_mask_bin(int index)
{
    return element(ControlId::sub_mask_bin_0, index);
}
[[nodiscard]] constexpr ControlId txt_act_subnet(int index)
{
    return element(ControlId::txt_act_subnet_0, index);
}
[[nodiscard]] constexpr ControlId txt_broad_bin(int index)
{
    return element(ControlId::txt_broad_bin_0, index);
}
[[nodiscard]] constexpr ControlId lbl_info(int index)
{
    return element(ControlId::lbl_info_0, index);
}

// The index of an octet box, or nothing for any other control.
[[nodiscard]] constexpr std::optional<std::int16_t> sub_address_index(ControlId id)
{
    if (id < ControlId::sub_address_0 || id > ControlId::sub_address_3)
        return std::nullopt;
    return static_cast<std::int16_t>(slot(id) - slot(ControlId::sub_address_0));
}

enum class ControlKind : std::uint8_t {
    label,
    text_box,
    scroll_bar,
    push_button,
    frame,
    line,
};

struct FontSpec {
    std::string_view face;
    double points;
    int weight; // 400 regular, 700 bold
};

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Places and sizes are in twips (15 to a pixel at 96 dots per inch), measured from the top-left corner
// of the container: the client area for window-level controls, the frame's outer corner otherwise.
struct ControlLayout {
    ControlId id;
    ControlKind kind;
    std::string_view name; // "sub_address" for every element of that array
    std::int16_t index; // the element's index, or -1 for a control that is no array element
    std::optional<ControlId> container; // nothing: the window's client area
    int left;
    int top;
    int width; // for a line: the end point's x
    int height; // for a line: the end point's y
    std::optional<int> tab_index; // lines have none
    bool tab_stop;
    std::string_view initial_text; // caption of a label or button; text of a text box
    std::optional<FontSpec> font; // nothing: the window's default font
    std::optional<Rgb> back_color; // nothing: the toolkit's default
    bool border; // text boxes only: a sunken single-line border
    bool multi_line; // text boxes only: wraps at its width, no scroll bars
    std::string_view accessible_name; // text boxes and the scroll bar: what they hold
    std::string_view accessible_description; // output labels: what they show
};

struct WindowLayout {
    std::string_view name;
    int client_width; // twips
    int client_height;
    std::string_view caption;
    std::string_view version_text;
};

inline constexpr int twips_per_pixel = 15;

// Twips to logical pixels, rounded to the nearest; Qt scales these for screens that are not at 96 dots per
// inch.
[[nodiscard]] constexpr int pixels(int twips)
{
    return (twips + twips_per_pixel / 2) / twips_per_pixel;
}

// The kinds of control that can hold the input focus, by a click or by Tab.
[[nodiscard]] constexpr bool takes_focus(ControlKind kind)
{
    return kind == ControlKind::text_box || kind == ControlKind::scroll_bar || kind == ControlKind::push_button;
}

inline constexpr std::int16_t mask_bits_minimum = 1;
inline constexpr std::int16_t mask_bits_maximum = 32;
inline constexpr std::int16_t mask_bits_initial = 16;

extern const WindowLayout window_layout;
extern const std::array<ControlLayout, control_count> control_layouts;

[[nodiscard]] inline const ControlLayout& layout_of(ControlId id)
{
    return control_layouts[slot(id)];
}
[[nodiscard]] inline ControlKind kind_of(ControlId id)
{
    return layout_of(id).kind;
}

// "sub_address(2)", "lbl_sub2": the name a control goes by outside the program.
[[nodiscard]] std::string_view display_name(ControlId id);
[[nodiscard]] std::optional<ControlId> control_named(std::string_view name);

// Controls that can hold the input focus (text boxes, the scroll bar, the button), in tab-index order,
// tab stops or not.
[[nodiscard]] std::span<const ControlId> focus_order();

} // namespace kestrin
