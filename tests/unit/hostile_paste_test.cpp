// Pastes that no key filter would let through, into each octet box of a window that already shows an
// address: the box keeps the text, is capped to 255, or the text counts as 0, and the whole window is
// recomputed from the octet that results.
#include "window_fixture.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

using namespace kestrin;
using namespace kestrin::testing;

namespace {

struct HostilePaste {
    std::string name;
    std::string pasted;
    std::string shown; // what the box holds afterwards
    std::string_view bits;
    std::string_view class_text; // when pasted into the first box
    std::int16_t class_number;
};

constexpr std::string_view class_a = "A 类地址";
constexpr std::string_view class_b = "B 类地址";
constexpr std::string_view class_c = "C 类地址";
constexpr std::string_view invalid_class = "无效的 IP 地址";

std::vector<HostilePaste> hostile_pastes()
{
    const auto kept = [](std::string name, std::string pasted, std::string_view bits,
                          std::string_view class_text = class_a, std::int16_t class_number = 1) {
        std::string shown = pasted;
        return HostilePaste { std::move(name), std::move(pasted), std::move(shown), bits, class_text, class_number };
    };
    const auto capped = [](std::string name, std::string pasted) {
        return HostilePaste { std::move(name), std::move(pasted), "255", "11111111", invalid_class, 3 };
    };
    const std::string megabyte(std::size_t { 1 } << 20, 'x');
    return {
        kept("the empty text", "", "00000000"),
        capped("10,000 nines", std::string(10'000, '9')),
        kept("10,000 zeros", std::string(10'000, '0'), "00000000"),
        kept("-1, the bits of its two's complement", "-1", "11111111"),
        kept("-32768.5, rounded to the even -32768", "-32768.5", "10000000"),
        kept("-32769, below the 16-bit range", "-32769", "00000000"),
        kept("-32768.6, rounded below the 16-bit range", "-32768.6", "00000000"),
        capped("1e400, infinity", "1e400"),
        kept("-1e400, minus infinity", "-1e400", "00000000"),
        kept("nan", "nan", "00000000"),
        kept("inf", "inf", "00000000"),
        kept("0x1F, read up to the x", "0x1F", "00000000"),
        kept("blanks around 12", " 12 ", "00001100"),
        kept("12abc", "12abc", "00001100"),
        capped("255.5, above 255 before rounding", "255.5"),
        kept("126.6, rounded for the bits but not for the class", "126.6", "01111111"),
        kept("full-width digits", "１２", "00000000"),
        kept("Chinese text", "子网掩码", "00000000"),
        kept("an emoji", "\xF0\x9F\x99\x82", "00000000"),
        kept("a NUL byte after 12",
            std::string("12\0"
                        "34",
                5),
            "00001100"),
        kept("a line break after 200", "200\n100", "11001000", class_c, 3),
        { "invalid UTF-8 before 7",
            "\xFF"
            "7",
            "\xEF\xBF\xBD"
            "7",
            "00000000", class_a, 1 },
        kept("a megabyte after 172", "172" + megabyte, "10101100", class_b, 2),
        capped("a megabyte of digits", std::string(std::size_t { 1 } << 20, '1')),
    };
}

std::uint32_t octet_value(std::string_view bits)
{
    return static_cast<std::uint32_t>(std::bitset<8>(std::string(bits)).to_ulong());
}

// " 10. 20. 30. 40": each number with its leading blank.
std::string dotted(std::uint32_t address)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += (shift < 24 ? ". " : " ") + std::to_string((address >> shift) & 0xFF);
    return out;
}

constexpr std::string_view typed_address = "10.20.30.40";
constexpr std::string_view typed_bits[] = { "00001010", "00010100", "00011110", "00101000" };
constexpr std::int16_t chosen_mask_length = 26;

} // namespace

TEST(HostilePaste, EachOctetBoxKeepsCapsOrCountsAsZeroAndTheWindowFollows)
{
    const std::vector<HostilePaste> pastes = hostile_pastes();
    for (int box = 0; box < 4; ++box) {
        for (const HostilePaste& p : pastes) {
            SCOPED_TRACE("sub_address(" + std::to_string(box) + "): " + p.name);
            WindowModel model;
            model.start();
            type(model, typed_address);
            drag_scroll_bar(model, chosen_mask_length);

            click_into(model, sub_address(box));
            model.set_selection(sub_address(box), 0, utf8::character_count(model.text(sub_address(box))));
            paste(model, p.pasted);

            // Not EXPECT_EQ, which would print a megabyte.
            EXPECT_TRUE(model.text(sub_address(box)) == p.shown)
                << "the box holds " << model.text(sub_address(box)).size() << " bytes, starting "
                << model.text(sub_address(box)).substr(0, 40);
            EXPECT_EQ(model.text(sub_host_bin(box)), p.bits);
            for (int other = 0; other < 4; ++other) {
                if (other != box) {
                    EXPECT_EQ(model.text(sub_host_bin(other)), typed_bits[other]);
                }
            }
            const bool first_box = box == 0;
            EXPECT_EQ(model.text(ControlId::sub_class), first_box ? p.class_text : class_a);
            EXPECT_EQ(model.class_number(), first_box ? p.class_number : 1);
            // Only a change of class moves the scroll bar, to the class's natural mask length.
            const std::int16_t expected_length
                = first_box && p.class_number != 1 ? static_cast<std::int16_t>(8 * p.class_number) : chosen_mask_length;
            ASSERT_EQ(model.scroll_value(), expected_length);

            std::uint32_t address = 0;
            for (int i = 0; i < 4; ++i)
                address = (address << 8) | octet_value(model.text(sub_host_bin(i)));
            const std::uint32_t mask = ~0u << (32 - expected_length);
            const std::uint32_t subnet = address & mask;
            const std::uint32_t broadcast = subnet | ~mask;
            EXPECT_EQ(model.text(ControlId::lbl_the_subnet), dotted(subnet));
            EXPECT_EQ(model.text(ControlId::lbl_the_broad), dotted(broadcast));
            EXPECT_EQ(model.text(ControlId::txt_hosts), dotted(subnet + 1) + " 到 " + dotted(broadcast - 1));
        }
    }
}
