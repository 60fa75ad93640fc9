/*
 * Builds the table of hostile pastes once, on the first call to hostile_pastes, and keeps it in a
 * function-local static. Most rows come from kept, where the box keeps the pasted text, and
 * capped, where the box shows 255 with the invalid class. A few rows spell out their outcome
 * directly, and the whole-address row has none. short_hostile_paste_texts returns views into that
 * static table, so the views stay valid for the rest of the program.
 */
#include "tests/support/hostile_pastes.h"

namespace kestrin::testing {

namespace {

    // The class texts each outcome refers to by string_view; as literals they outlive every row
    // that points at them.
    constexpr std::string_view class_a = "A 类地址";
    constexpr std::string_view class_b = "B 类地址";
    constexpr std::string_view class_c = "C 类地址";
    constexpr std::string_view invalid_class = "无效的 IP 地址";

    // 1 << 20, that is 1,048,576 bytes.
    constexpr std::size_t megabyte = std::size_t { 1 } << 20;

    // Concatenates piece count times, used to build the megabyte rows.
    std::string repeated(std::string_view piece, std::size_t count)
    {
        std::string out;
        // Reserving the final size avoids repeated reallocation for the megabyte rows.
        out.reserve(piece.size() * count);
        for (std::size_t i = 0; i < count; ++i)
            out += piece;
        return out;
    }

    // The box keeps the text as pasted.
    HostilePaste kept(std::string name, std::string text, std::string_view bits, std::string_view class_text = class_a,
        std::int16_t class_number = 1)
    {
        // The shown text is copied before text is moved into the row.
        std::string shown = text;
        return { std::move(name), std::move(text),
            OctetPasteOutcome { std::move(shown), bits, class_text, class_number } };
    }

    // The box is capped to 255, which is no class of address.
    HostilePaste capped(std::string name, std::string text)
    {
        // 255 is the largest value the box takes, so its bits are 11111111 and it falls into the
        // invalid class with class number 3.
        return { std::move(name), std::move(text), OctetPasteOutcome { "255", "11111111", invalid_class, 3 } };
    }

    std::vector<HostilePaste> make_hostile_pastes()
    {
        // Bits are the rounded octet, but the class follows the value before rounding. For
        // example, 126.6 shows 01111111 (127) while staying class 1, because 126.6 is below 127.
        // 172 gives 10101100 and class 2, 200 gives 11001000 and class 3, and 1e2 gives 100, which
        // is 01100100.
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
            kept("1e2, an exponent", "1e2", "01100100"),
            kept("blanks around 12", " 12 ", "00001100"),
            kept("a tab before 7", "\t7", "00000111"),
            kept("a no-break space before 12", "\u00A012", "00000000"),
            kept("12abc", "12abc", "00001100"),
            kept("007, leading zeros", "007", "00000111"),
            kept("1.5, rounded to the even 2", "1.5", "00000010"),
            kept("255, the largest octet", "255", "11111111", invalid_class, 3),
            capped("256, one above", "256"),
            capped("300", "300"),
            capped("255.5, above 255 before rounding", "255.5"),
            kept("126.6, rounded for the bits but not for the class", "126.6", "01111111"),
            kept("full-width digits", "\uFF11\uFF12", "00000000"),
            kept("Chinese text", "\u5B50\u7F51\u63A9\u7801", "00000000"),
            kept("an emoji", "\U0001F642", "00000000"),
            kept("a NUL byte after 12",
                std::string("12\0"
                            "34",
                    5),
                "00001100"),
            kept("a line break after 200", "200\n100", "11001000", class_c, 3),
            { "invalid UTF-8 before 7",
                "\xFF"
                "7",
                OctetPasteOutcome { "\uFFFD"
                                    "7",
                    "00000000", class_a, 1 } },
            kept("a megabyte after 172", "172" + std::string(megabyte, 'x'), "10101100", class_b, 2),
            capped("a megabyte of digits", std::string(megabyte, '1')),
            { "a megabyte of invalid UTF-8", std::string(megabyte, '\xFF'),
                OctetPasteOutcome { repeated("\uFFFD", megabyte), "00000000", class_a, 1 } },
            kept("a megabyte of Chinese", repeated("\u5B50", megabyte / 3), "00000000"),
            // Not a whole address, for the x at its end: the box reads 192.168, up to the second dot.
            kept("an address, a megabyte of blanks and an x", "192.168.1.77" + std::string(megabyte, ' ') + "x",
                "11000000", class_c, 3),
            { "a whole address in a megabyte of blanks",
                std::string(megabyte / 2, ' ') + "192.168.1.77/26" + std::string(megabyte / 2, '\t'), std::nullopt },
        };
    }

}

const std::vector<HostilePaste>& hostile_pastes()
{
    // The table, megabyte rows included, is built on the first call only; later calls return the
    // same vector.
    static const std::vector<HostilePaste> pastes = make_hostile_pastes();
    return pastes;
}

std::vector<std::string_view> short_hostile_paste_texts()
{
    std::vector<std::string_view> texts;
    for (const HostilePaste& paste : hostile_pastes()) {
        // A view into the static table, valid for as long as the table itself.
        const std::string_view text = paste.text;
        // The needle is given an explicit length of 3 so that the NUL is searched for too, and the
        // 64 counts bytes. "12\0" "34" and the megabyte rows are left out, while "-32768.6" at 8
        // bytes stays in.
        if (!text.empty() && text.size() <= 64 && text.find_first_of(std::string_view("\n\r\0", 3)) == text.npos)
            texts.push_back(text);
    }
    return texts;
}

} // namespace kestrin::testing
