// The character codes a key press carries that the window treats apart from ordinary characters. Which
// toolkit key gives which code is the binding's business (app/key_event_codes.h).
#pragma once

#include <cstdint>

namespace kestrin {

inline constexpr std::int32_t backspace_code = 8;

[[nodiscard]] constexpr bool is_control_code(std::int32_t code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

} // namespace kestrin
