/*
 * Reads one block of either family from a user's text. It trims the text, picks the family by a
 * colon or a leading digit, and passes it to an IPv4 reader built on the three written forms or to
 * an IPv6 reader that splits off a zone and a prefix length. Each step yields a Reading, a fault
 * or a value, and the first fault met is returned unchanged.
 */
#include "cidr/written_block.h"

#include "cidr/address_forms.h"
#include "cidr/classful.h"
#include "text/text_ops.h"

#include <algorithm>

namespace kestrin::cidr {

namespace {

    Reading<WrittenBlock> read_ipv4_block(std::string_view text, PlainAddress plain)
    {
        const auto read = read_ipv4_form(text);
        if (const auto* fault = std::get_if<BlockFault>(&read))
            return *fault;
        const Ipv4Form& form = std::get<Ipv4Form>(read);
        const std::uint32_t address = octets_value(form.octets);
        // Only natural_mask gives a plain address its class length; any other PlainAddress makes
        // it a /32. A written length or mask wins over both.
        const int natural = plain == PlainAddress::natural_mask ? natural_length(address) : Ipv4::bits;
        return WrittenBlock { Block4 { address, form.length.value_or(natural) }, {}, form.length.has_value() };
    }

    // A zone names an interface or its index: printable ASCII, not empty.
    bool is_zone(std::string_view zone)
    {
        // Space, control characters, DEL and a second '%' fail. Bytes from 0x80 up fail one test
        // or the other, whether char is signed or not.
        const auto printable = [](char c) { return c > ' ' && c < 0x7F && c != '%'; };
        return !zone.empty() && std::all_of(zone.begin(), zone.end(), printable);
    }

    // One to three digits, 0..128.
    Reading<int> ipv6_length(std::string_view digits)
    {
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_ascii_digit))
            return BlockFault::length_invalid;
        // Leading zeros are dropped, and at most four significant digits are summed, so the int
        // cannot overflow and 1000 or more still reads as over 128. "00129" gives 129 and
        // ipv6_length_over_128; "0064" gives 64 but fails the three-digit limit below.
        const std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
        int length = 0;
        for (const char digit : significant.substr(0, 4))
            length = length * 10 + (digit - '0');
        if (length > Ipv6::bits)
            return BlockFault::ipv6_length_over_128;
        if (digits.size() > 3)
            return BlockFault::length_invalid;
        return length;
    }

    Reading<WrittenBlock> read_ipv6_block(std::string_view text)
    {
        const std::size_t slash = text.find('/');
        std::string_view address_text = text.substr(0, slash);
        std::string_view zone;
        const std::size_t percent = address_text.find('%');
        if (percent != std::string_view::npos) {
            // The zone is a view into `text`, so the result's zone lives only as long as the
            // caller's text.
            zone = address_text.substr(percent + 1);
            address_text = address_text.substr(0, percent);
        }
        const auto address = read_ipv6(address_text);
        if (const auto* fault = std::get_if<BlockFault>(&address))
            return *fault;
        // "fe80::1%" has an empty zone and is refused, but only once the address has read.
        if (percent != std::string_view::npos && !is_zone(zone))
            return BlockFault::zone_invalid;
        Reading<int> length = Ipv6::bits;
        if (slash != std::string_view::npos)
            length = ipv6_length(text.substr(slash + 1));
        if (const auto* fault = std::get_if<BlockFault>(&length))
            return *fault;
        return WrittenBlock { Block6 { std::get<uint128>(address), std::get<int>(length) }, zone,
            slash != std::string_view::npos };
    }

}

Reading<WrittenBlock> read_any_block(std::string_view text, PlainAddress plain)
{
    text = trim_ascii_white_space(text);
    if (text.empty())
        return BlockFault::empty;
    if (text.find(':') != std::string_view::npos)
        return read_ipv6_block(text);
    if (!is_ascii_digit(text.front()))
        return BlockFault::not_an_address;
    return read_ipv4_block(text, plain);
}

} // namespace kestrin::cidr
