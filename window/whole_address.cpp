#include "window/whole_address.h"

#include "text/utf8.h"

namespace kestrin {

void enter_whole_address(WindowModel& model, ControlId box, const WholeAddress& address)
{
    for (int i = 0; i < 4; ++i) {
        const std::string& octet = address.octets[static_cast<std::size_t>(i)];
        model.edit_text(sub_address(i), octet, utf8::character_count(octet));
    }
    if (address.mask_length)
        model.move_scroll_bar(*address.mask_length);
    if (model.ended())
        return;
    // Focus is already here for a paste; set_focus is a no-op then, and its selection is replaced below.
    model.set_focus(box);
    model.set_selection(box, utf8::character_count(model.text(box)), 0);
}

void enter_start_address(WindowModel& model, const WholeAddress& address)
{
    enter_whole_address(model, sub_address(0), address);
    if (!address.mask_length)
        model.move_scroll_bar(static_cast<std::int16_t>(8 * model.class_number()));
}

} // namespace kestrin
