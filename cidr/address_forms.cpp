#include "cidr/address_forms.h"

#include "text/text_ops.h"

#include <algorithm>

namespace kestrin {

namespace {

    using cidr::BlockFault;

    [[nodiscard]] constexpr bool is_blank_or_tab(char c)
    {
        return c == ' ' || c == '\t';
    }

    // What may follow an address's last octet: its length, or the blanks before its mask.
    [[nodiscard]] constexpr bool ends_address(char c)
    {
        return c == '/' || is_blank_or_tab(c);
    }

    // The value of a run of digits, anything above 999 as 1000: every bound here is smaller.
    [[nodiscard]] int value_of(std::string_view digits)
    {
        int value = 0;
        for (const char c : digits)
            value = std::min(value * 10 + (c - '0'), 1000);
        return value;
    }

    // Reads forward through the text once; every reader stops at the end, so a huge or hostile paste costs
    // one pass at most.
    class Reader {
    public:
        explicit Reader(std::string_view text)
            : text_(text)
        {
        }

        [[nodiscard]] bool at_end() const { return position_ == text_.size(); }
        // The next character; the text's end reads as a blank, which ends an address.
        [[nodiscard]] char next() const { return at_end() ? ' ' : text_[position_]; }

        bool skip(char expected)
        {
            if (at_end() || text_[position_] != expected)
                return false;
            ++position_;
            return true;
        }

        // The run of ASCII digits here, however long; empty where there is none.
        std::string_view digits()
        {
            const std::size_t start = position_;
            while (!at_end() && is_ascii_digit(text_[position_]))
                ++position_;
            return text_.substr(start, position_ - start);
        }

        bool skip_blanks_and_tabs()
        {
            const std::size_t start = position_;
            while (!at_end() && is_blank_or_tab(text_[position_]))
                ++position_;
            return position_ > start;
        }

        // Four octets of one to three digits, each at most 255, joined by ".", and followed by the end, a
        // "/" or a blank.
        cidr::Reading<std::array<std::string_view, 4>> dotted()
        {
            std::array<std::string_view, 4> octets;
            for (std::size_t i = 0; i < 4; ++i) {
                const std::string_view octet = digits();
                if (octet.empty())
                    return next() == '.' || ends_address(next()) ? BlockFault::octet_count
                                                                 : BlockFault::octet_not_decimal;
                // What follows an octet before its value: "16909060" is too few octets, not one too large.
                if (i < 3 && !skip('.'))
                    return ends_address(next()) ? BlockFault::octet_count : BlockFault::octet_not_decimal;
                if (value_of(octet) > 255)
                    return BlockFault::octet_over_255;
                if (octet.size() > 3)
                    return BlockFault::octet_too_long;
                octets[i] = octet;
            }
            if (next() == '.')
                return BlockFault::octet_count;
            if (!ends_address(next()))
                return BlockFault::octet_not_decimal;
            return octets;
        }

    private:
        std::string_view text_;
        std::size_t position_ { 0 };
    };

    // The length of a mask whose 32 bits are ones followed by zeros: 0 for 0.0.0.0.
    [[nodiscard]] std::optional<int> mask_length_of(const std::array<std::string_view, 4>& octets)
    {
        std::uint32_t bits = 0;
        for (const std::string_view octet : octets)
            bits = (bits << 8) | static_cast<std::uint32_t>(value_of(octet));
        const std::uint32_t zeros = ~bits;
        if ((zeros & (zeros + 1)) != 0)
            return std::nullopt;
        int length = 0;
        for (std::uint32_t bit = std::uint32_t { 1 } << 31; (bits & bit) != 0; bit >>= 1)
            ++length;
        return length;
    }

}

cidr::Reading<Ipv4Form> read_ipv4_form(std::string_view text)
{
    text = trim_ascii_white_space(text);
    if (text.empty())
        return BlockFault::empty;
    Reader reader(text);
    const auto octets = reader.dotted();
    if (const auto* fault = std::get_if<BlockFault>(&octets))
        return *fault;
    Ipv4Form form { std::get<0>(octets), std::nullopt };
    if (reader.at_end())
        return form;

    if (reader.skip('/')) {
        const std::string_view length = reader.digits();
        if (length.empty() || !reader.at_end())
            return BlockFault::length_invalid;
        if (value_of(length) > 32)
            return BlockFault::ipv4_length_over_32;
        if (length.size() > 2)
            return BlockFault::length_invalid;
        form.length = value_of(length);
        return form;
    }

    reader.skip_blanks_and_tabs();
    if (reader.skip('/'))
        return BlockFault::blank_before_length;
    const auto mask = reader.dotted();
    if (const auto* fault = std::get_if<BlockFault>(&mask))
        return *fault;
    if (!reader.at_end())
        return BlockFault::trailing_text;
    form.length = mask_length_of(std::get<0>(mask));
    if (!form.length)
        return BlockFault::mask_not_contiguous;
    return form;
}

std::optional<WholeAddress> read_whole_address(std::string_view text)
{
    const auto read = read_ipv4_form(text);
    const auto* form = std::get_if<Ipv4Form>(&read);
    if (form == nullptr || form->length == 0)
        return std::nullopt;
    WholeAddress address;
    for (std::size_t i = 0; i < 4; ++i)
        address.octets[i] = std::string(form->octets[i]);
    if (form->length)
        address.mask_length = static_cast<std::int16_t>(*form->length);
    return address;
}

} // namespace kestrin
