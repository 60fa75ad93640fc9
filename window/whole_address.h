// A whole IPv4 address pasted into an octet box (cidr/address_forms.h reads it) spreads over the four
// octet boxes and the scroll bar, as if the user had typed each octet and moved the bar. Any other pasted
// text is the ordinary paste's, which this file leaves alone.
#pragma once

#include "cidr/address_forms.h"
#include "window/window_model.h"

namespace kestrin {

// Boxes 0 to 3 each take their octet as one edit (a change event where the text differs), then the scroll
// bar takes the mask length as one move. `box` keeps the focus, with the caret at the end of its new text.
void enter_whole_address(WindowModel& model, ControlId box, const WholeAddress& address);

// The address the program starts on: pasted into the first octet box, after which an address written
// without a mask takes its class's natural mask length, as it does on the command line. (Typed or pasted
// into the window, a class-A address keeps the mask length of the class before it.)
void enter_start_address(WindowModel& model, const WholeAddress& address);

} // namespace kestrin
