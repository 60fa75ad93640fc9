// The recalculation: every output of the window from the mask length, class_number and the four host
// octet cells. It reads back what it has just written, as the window's cells are its only working store,
// and it copies a host cell's characters whatever they are, so all positions count characters.
// A recalculation has 1 µs, and a keystroke with the recalculations it causes 3 µs (bench/window_bench): hence
// the texts built in place and the ASCII fast paths below. Measure before simplifying them.
#include "window/window_model.h"

#include "report/address_class.h"
#include "text/text_ops.h"
#include "text/utf8.h"
#include "window/ip_routines.h"
#include "window/number_text.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

    using namespace ip_routines;

    constexpr std::string_view zero = "0";
    constexpr std::string_view one = "1";

    // A short text built in place, so that a run allocates nothing for its working texts.
    template<std::size_t Capacity> class InlineText {
    public:
        void append(std::string_view part)
        {
            // Parts are single characters as a rule: a byte loop beats a call to memcpy here.
            for (const char byte : part)
                bytes_[size_++] = byte;
        }
        void drop_last() { --size_; }
        [[nodiscard]] std::string_view view() const { return { bytes_.data(), size_ }; }

    private:
        std::array<char, Capacity> bytes_;
        std::size_t size_ { 0 };
    };

    // The characters of one octet as a step sees them; each entry is one character of a cell or a literal.
    using OctetCharacters = std::array<std::string_view, 8>;
    // Eight characters of at most four bytes each.
    using OctetText = InlineText<32>;

    // The first eight characters of a text, completed with "0" characters; the recalculation writes exactly
    // eight into each octet cell it reads back this way.
    OctetCharacters characters_of(std::string_view text)
    {
        OctetCharacters characters;
        characters.fill(zero);
        const std::size_t ascii = static_cast<std::size_t>(
            std::find_if(text.begin(),
                text.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(text.size(), 8)),
                [](char c) { return static_cast<unsigned char>(c) >= 0x80; })
            - text.begin());
        // ASCII, the usual case, is sliced byte by byte; only the rest is decoded.
        std::size_t k = 0;
        for (; k < ascii; ++k)
            characters[k] = text.substr(k, 1);
        for (std::size_t offset = k; k < 8 && offset < text.size(); ++k) {
            const std::size_t next = utf8::next_boundary(text, offset);
            characters[k] = text.substr(offset, next - offset);
            offset = next;
        }
        return characters;
    }

    // The first eight characters of a guarded reading: the cell's text without blanks at its ends, followed
    // by "00000000".
    OctetCharacters guarded_reading(std::string_view cell_text)
    {
        return characters_of(trim_blanks(cell_text));
    }

    template<std::size_t Capacity> void append_joined(InlineText<Capacity>& out, const OctetCharacters& characters)
    {
        for (const std::string_view character : characters)
            out.append(character);
    }

    OctetText joined(const OctetCharacters& characters)
    {
        OctetText out;
        append_joined(out, characters);
        return out;
    }

    // 2 to the power `bits`, minus 2; a negative result becomes 0.
    double largest_count(int bits)
    {
        return std::max(std::ldexp(1.0, bits) - 2.0, 0.0);
    }

    // Four numbers of at most three digits, each with its blank and a ".".
    using DottedAccumulator = InlineText<24>;

    // Appends the dotted number of one octet text, and the "." that the accumulator puts after each.
    void append_dotted_octet(DottedAccumulator& accumulator, std::string_view octet)
    {
        accumulator.append(signed_text(bin_to_dec(octet)));
        accumulator.append(".");
    }

}

// The four cells of an octet row, from `first` on, joined as they stand.
std::string WindowModel::joined_cells(ControlId first) const
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += text(element(first, i));
    return out;
}

void WindowModel::scr_mask_bits_Change()
{
    ++recalculation_count_;

    // 1. Mask length and dotted mask.
    const std::int16_t mask_length = scroll_value();
    set_text(ControlId::lbl_mask_bits, signed_text(mask_length));
    set_text(ControlId::lbl_subnet_mask, mask_from_bits(mask_length));
    set_text(ControlId::lbl_bonus2, std::string(text(ControlId::lbl_subnet_mask)));

    // 2. Bit counts and mask kind.
    const auto subnet_bits = static_cast<std::int16_t>(mask_length - 8 * class_number());
    if (subnet_bits >= 0) {
        const auto host_bits = static_cast<std::int16_t>(32 - mask_length);
        set_text(lbl_info(0), signed_text(subnet_bits));
        set_text(lbl_info(1), plain_text(largest_count(subnet_bits)));
        const double max_hosts = largest_count(host_bits);
        set_text(lbl_info(3), plain_text(host_bits));
        set_text(lbl_info(2), plain_text(max_hosts));
        set_text(ControlId::lbl_sub2, mask_kind::subnetting);
    } else {
        for (const int index : { 0, 1, 2, 3 })
            set_text(lbl_info(index), "");
        set_text(ControlId::lbl_sub2, mask_kind::supernetting);
    }

    // 3. Mask octets, cut from a pattern whose first mask-length characters are ones.
    std::string pattern(54, '0');
    pattern.replace(
        0, static_cast<std::size_t>(mask_length), std::string(42, '1'), 0, static_cast<std::size_t>(mask_length));
    for (int i = 0; i < 4; ++i)
        set_text(sub_mask_bin(i), std::string_view(pattern).substr(static_cast<std::size_t>(8 * i), 8));

    // 4. Subnet octets: the host's character wherever the mask has a one.
    DottedAccumulator accumulator;
    for (int i = 0; i < 4; ++i) {
        const OctetCharacters host = guarded_reading(text(sub_host_bin(i)));
        const OctetCharacters mask = guarded_reading(text(sub_mask_bin(i)));
        OctetCharacters subnet;
        for (std::size_t k = 0; k < 8; ++k)
            subnet[k] = mask[k] == one ? host[k] : zero;
        const OctetText octet = joined(subnet);
        set_text(txt_act_subnet(i), octet.view());
        append_dotted_octet(accumulator, octet.view());
    }
    accumulator.drop_last();
    set_text(ControlId::lbl_the_subnet, accumulator.view());
    set_text(ControlId::lbl_bonus, accumulator.view());

    // 5. Broadcast octets: the subnet octet with a one wherever the mask has a zero.
    accumulator = {};
    for (int i = 0; i < 4; ++i) {
        const OctetCharacters mask = guarded_reading(text(sub_mask_bin(i)));
        OctetCharacters broadcast = guarded_reading(text(txt_act_subnet(i)));
        for (std::size_t k = 0; k < 8; ++k) {
            if (mask[k] == zero)
                broadcast[k] = one;
        }
        const OctetText octet = joined(broadcast);
        set_text(txt_broad_bin(i), octet.view());
        append_dotted_octet(accumulator, octet.view());
    }
    accumulator.drop_last();
    set_text(ControlId::lbl_the_broad, accumulator.view());

    // 6. Subnet check over the positions between the class's natural mask and the mask length. A position
    // past the end of the joined host text counts as not "0", so unwritten host cells read as ones here.
    if (subnet_bits > 0) {
        bool seen_zero = false;
        bool seen_other = false;
        // Walks the joined host text character by character without joining it.
        int cell = 0;
        std::string_view rest = text(sub_host_bin(0));
        const auto next_character = [&]() -> std::string_view {
            while (rest.empty() && cell < 3)
                rest = text(sub_host_bin(++cell));
            const std::string_view character = rest.substr(0, rest.empty() ? 0 : utf8::next_boundary(rest, 0));
            rest.remove_prefix(character.size());
            return character;
        };
        for (int k = 1; k <= 8 * class_number(); ++k)
            (void)next_character();
        for (int k = 8 * class_number() + 1; k <= mask_length; ++k) {
            if (next_character() == zero)
                seen_zero = true;
            else
                seen_other = true;
        }
        if (seen_other && !seen_zero)
            set_text(ControlId::lbl_sub2, mask_kind::all_ones);
        else if (seen_zero && !seen_other)
            set_text(ControlId::lbl_sub2, mask_kind::all_zeros);
    }

    // 7. Host range, from the joined subnet text read back. For a point-to-point /31 both addresses are
    // hosts, and a /32 is the one address itself; any other length runs from subnet + 1 to broadcast - 1.
    std::string range;
    if (mask_length >= 31) {
        range = bin_to_dotted(joined_cells(txt_act_subnet(0))) + " 到 ";
        range += bin_to_dotted(joined_cells(mask_length == 31 ? txt_broad_bin(0) : txt_act_subnet(0)));
    } else {
        std::array<OctetCharacters, 4> address;
        for (int i = 0; i < 4; ++i)
            address[static_cast<std::size_t>(i)] = characters_of(text(txt_act_subnet(i)));
        const auto character = [&address](int k) -> std::string_view& {
            return address[static_cast<std::size_t>((k - 1) / 8)][static_cast<std::size_t>((k - 1) % 8)];
        };
        const auto dotted = [&address] {
            InlineText<128> bits;
            for (const auto& octet : address)
                append_joined(bits, octet);
            return bin_to_dotted(bits.view());
        };
        for (int k = mask_length + 1; k <= 31; ++k)
            character(k) = zero;
        character(32) = one;
        range = dotted() + " 到 ";
        for (int k = mask_length + 1; k <= 31; ++k)
            character(k) = one;
        character(32) = zero;
        range += dotted();
    }
    set_text(ControlId::txt_hosts, range);
}

} // namespace kestrin
