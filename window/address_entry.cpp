// The octet boxes: the key filter, the selection on focus, and the change handler that caps an octet,
// writes its bits, classifies the first octet and recalculates.
#include "window/window_model.h"

#include "report/address_class.h"
#include "text/utf8.h"
#include "window/character_codes.h"
#include "window/ip_routines.h"
#include "window/number_text.h"

namespace kestrin {

void WindowModel::sub_address_KeyPress(std::int16_t Index, std::int32_t& KeyAscii)
{
    const std::string c = utf8::encode(static_cast<char32_t>(KeyAscii));
    if (c == ".") {
        auto next = static_cast<std::int16_t>(Index + 1);
        if (next > 3)
            next = 0;
        set_focus(sub_address(next));
        if (next == 0)
            fill_subnet_dropdowns();
    }
    if (c != "0" && leading_value(c) == 0 && KeyAscii != backspace_code)
        KeyAscii = 0;
}

void WindowModel::sub_address_GotFocus(std::int16_t Index)
{
    set_selection(sub_address(Index), 0, 3);
}

void WindowModel::sub_address_Change(std::int16_t Index)
{
    const ControlId box = sub_address(Index);

    // 1. Cap. The write raises this handler again, which finds 255 and does not cap twice.
    if (leading_value(text(box)) > 255)
        set_text(box, plain_text(std::int16_t { 255 }));

    // 2. Octet bits. Only pasted text can lead with a value below the 16-bit range; it counts as 0, as an
    // empty box does.
    const std::string_view octet_text = text(box).empty() ? std::string_view("0") : text(box);
    const std::int16_t octet = rounded_int16(leading_value(octet_text)).value_or(0);
    set_text(sub_host_bin(Index), ip_routines::dec_to_bin(octet));

    // 3. Class, from the first box only.
    if (Index == 0) {
        const std::int16_t previous = class_number_;
        const AddressClass address_class = classify(leading_value(text(sub_address(0))));
        set_text(ControlId::sub_class, address_class.text);
        class_number_ = address_class.number;
        if (class_number_ != previous)
            set_scroll_value(static_cast<std::int16_t>(8 * class_number_));
    }

    // 4.
    scr_mask_bits_Change();
}

// Runs when "." wraps the focus from the last octet box to the first, and does nothing: the window has no
// subnet drop-downs to fill. It stays as the one named place where a completed address could be acted on.
void WindowModel::fill_subnet_dropdowns() { }

} // namespace kestrin
