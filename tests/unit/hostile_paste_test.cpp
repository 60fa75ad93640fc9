// Pastes that no key filter would let through, into each octet box of a window that already shows an
// address: the box keeps the text, is capped to 255, or the text counts as 0, and the whole window is
// recomputed from the octet that results.
#include "tests/support/hostile_pastes.h"
#include "tests/support/reference_arithmetic.h"
#include "tests/support/started_window.h"
#include "text/utf8.h"
#include "window/text_editing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace kestrin;
using namespace kestrin::testing;

namespace {

constexpr std::string_view typed_address_class = "A 类地址";

}

TEST(HostilePaste, EachOctetBoxKeepsCapsOrCountsAsZeroAndTheWindowFollows)
{
    for (int box = 0; box < 4; ++box) {
        for (const HostilePaste& p : hostile_pastes()) {
            if (!p.into_octet_box)
                continue;
            const OctetPasteOutcome& outcome = *p.into_octet_box;
            SCOPED_TRACE("sub_address(" + std::to_string(box) + "): " + p.name);
            StartedWindow model;
            type_text(model, hostile_paste_address);
            drag_scroll_bar(model, hostile_paste_mask_length);

            click_into(model, sub_address(box));
            model.set_selection(sub_address(box), 0, utf8::character_count(model.text(sub_address(box))));
            paste(model, p.text);

            // Not EXPECT_EQ, which would print a megabyte.
            EXPECT_TRUE(model.text(sub_address(box)) == outcome.shown)
                << "the box holds " << model.text(sub_address(box)).size() << " bytes, starting "
                << model.text(sub_address(box)).substr(0, 40);
            EXPECT_EQ(model.text(sub_host_bin(box)), outcome.bits);
            for (int other = 0; other < 4; ++other) {
                if (other != box) {
                    EXPECT_EQ(model.text(sub_host_bin(other)), hostile_paste_address_bits[other]);
                }
            }
            const bool first_box = box == 0;
            EXPECT_EQ(model.text(ControlId::sub_class), first_box ? outcome.class_text : typed_address_class);
            EXPECT_EQ(model.class_number(), first_box ? outcome.class_number : 1);
            // Only a change of class moves the scroll bar, to the class's natural mask length.
            const std::int16_t expected_length = first_box && outcome.class_number != 1
                ? static_cast<std::int16_t>(8 * outcome.class_number)
                : hostile_paste_mask_length;
            ASSERT_EQ(model.scroll_value(), expected_length);

            std::uint32_t address = 0;
            for (int i = 0; i < 4; ++i)
                address = (address << 8) | reference::octet_from_bits(model.text(sub_host_bin(i)));
            EXPECT_EQ(model.text(ControlId::lbl_the_subnet),
                reference::window_dotted(reference::subnet_of(address, expected_length)));
            EXPECT_EQ(model.text(ControlId::lbl_the_broad),
                reference::window_dotted(reference::broadcast_of(address, expected_length)));
            EXPECT_EQ(model.text(ControlId::txt_hosts), reference::window_host_range(address, expected_length));
        }
    }
}
