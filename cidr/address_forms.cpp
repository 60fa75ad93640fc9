#include "cidr/address_forms.h"

#include "text/text_ops.h"

namespace kestrin {

namespace {

    [[nodiscard]] constexpr bool is_blank_or_tab(char c)
    {
        return c == ' ' || c == '\t';
    }

    // Reads forward through the text once; every reader fails without moving past the end, so a huge or
    // hostile paste costs one pass at most.
    class Reader {
    public:
        explicit Reader(std::string_view text)
            : text_(text)
        {
        }

        [[nodiscard]] bool at_end() const { return position_ == text_.size(); }

        bool skip(char expected)
        {
            if (at_end() || text_[position_] != expected)
                return false;
            ++position_;
            return true;
        }

        // A run of 1..max_digits ASCII digits, not followed by another digit.
        std::optional<std::string_view> digits(std::size_t max_digits)
        {
            const std::size_t start = position_;
            while (!at_end() && is_ascii_digit(text_[position_]) && position_ - start <= max_digits)
                ++position_;
            const std::size_t length = position_ - start;
            if (length == 0 || length > max_digits)
                return std::nullopt;
            return text_.substr(start, length);
        }

        // A decimal number of 1..max_digits digits within [minimum, maximum].
        std::optional<std::string_view> number(std::size_t max_digits, int minimum, int maximum)
        {
            const auto run = digits(max_digits);
            if (!run)
                return std::nullopt;
            const int value = value_of(*run);
            if (value < minimum || value > maximum)
                return std::nullopt;
            return run;
        }

        // Four octets of 1..3 digits joined by ".".
        std::optional<std::array<std::string_view, 4>> dotted()
        {
            std::array<std::string_view, 4> octets;
            for (std::size_t i = 0; i < 4; ++i) {
                if (i > 0 && !skip('.'))
                    return std::nullopt;
                const auto octet = number(3, 0, 255);
                if (!octet)
                    return std::nullopt;
                octets[i] = *octet;
            }
            return octets;
        }

        bool skip_blanks_and_tabs()
        {
            const std::size_t start = position_;
            while (!at_end() && is_blank_or_tab(text_[position_]))
                ++position_;
            return position_ > start;
        }

        [[nodiscard]] static int value_of(std::string_view digits)
        {
            int value = 0;
            for (const char c : digits)
                value = value * 10 + (c - '0');
            return value;
        }

    private:
        std::string_view text_;
        std::size_t position_ { 0 };
    };

    // The length of a mask whose 32 bits are ones followed by zeros, with at least one one.
    [[nodiscard]] std::optional<std::int16_t> mask_length_of(const std::array<std::string_view, 4>& octets)
    {
        std::uint32_t bits = 0;
        for (const std::string_view octet : octets)
            bits = (bits << 8) | static_cast<std::uint32_t>(Reader::value_of(octet));
        const std::uint32_t zeros = ~bits;
        if (bits == 0 || (zeros & (zeros + 1)) != 0)
            return std::nullopt;
        std::int16_t length = 0;
        for (std::uint32_t bit = std::uint32_t { 1 } << 31; (bits & bit) != 0; bit >>= 1)
            ++length;
        return length;
    }

}

std::optional<WholeAddress> read_whole_address(std::string_view text)
{
    Reader reader(trim_ascii_white_space(text));
    const auto octets = reader.dotted();
    if (!octets)
        return std::nullopt;

    WholeAddress address;
    for (std::size_t i = 0; i < 4; ++i)
        address.octets[i] = std::string((*octets)[i]);
    if (reader.at_end())
        return address;

    if (reader.skip('/')) {
        const auto length = reader.number(2, 1, 32);
        if (!length || !reader.at_end())
            return std::nullopt;
        address.mask_length = static_cast<std::int16_t>(Reader::value_of(*length));
        return address;
    }

    if (!reader.skip_blanks_and_tabs())
        return std::nullopt;
    const auto mask = reader.dotted();
    if (!mask || !reader.at_end())
        return std::nullopt;
    address.mask_length = mask_length_of(*mask);
    if (!address.mask_length)
        return std::nullopt;
    return address;
}

} // namespace kestrin
