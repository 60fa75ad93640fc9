// The reservation rules: which addresses of a block a cloud (or the classic network and broadcast rule)
// keeps for itself, and so a row's usable range and count, and how far a block may be divided. Their names
// in the file and in the window's menu. A rule bounds only the smallest block: roots and other large blocks
// are never bounded. Knows no plan; plan.h applies a rule to its rows.
#pragma once

#include "cidr/block.h"
#include "plan/address_count.h"

#include <array>
#include <optional>
#include <string_view>

namespace kestrin::plan {

enum class Reservation {
    standard,
    aws,
    azure,
    gcp,
    oci
};

inline constexpr std::array<Reservation, 5> reservations { Reservation::standard, Reservation::aws, Reservation::azure,
    Reservation::gcp, Reservation::oci };

// "standard", "aws", "azure", "gcp", "oci": the file's form.
[[nodiscard]] std::string_view file_name(Reservation rule);
// The file's form back; nothing for any other text (letters must be lower case, as written).
[[nodiscard]] std::optional<Reservation> read_reservation(std::string_view text);
// 标准, AWS, Azure, GCP, OCI: the window's 规划 menu.
[[nodiscard]] std::string_view menu_name(Reservation rule);

// The longest prefix length the rule allows: 32, 28, 29, 29 and 30 in IPv4; 128 under the standard rule and
// 64 under the cloud rules in IPv6.
template<cidr::Family F> [[nodiscard]] int smallest_length(Reservation rule);

// The addresses of a block its rule leaves out of the usable range: in IPv4 the network and broadcast under
// the standard rule (none in a /31 or a /32, RFC 3021), the first four and the last under AWS and Azure, the
// network, gateway, second-to-last and broadcast under GCP, the first two and the last under OCI; in IPv6,
// under every rule, the Subnet-Router anycast address (none in a /127 or a /128), as --print has it. The
// length must be one the rule allows.
template<cidr::Family F> [[nodiscard]] int reserved_count(Reservation rule, int length);

template<cidr::Family F> struct Usable {
    typename F::Word first { 0 };
    typename F::Word last { 0 };
    AddressCount count; // last - first + 1

    friend bool operator==(const Usable&, const Usable&) = default;
};

// The usable range of a block (host bits ignored) under the rule. Throws std::invalid_argument when the
// block is smaller than the rule allows: a plan never holds one.
template<cidr::Family F> [[nodiscard]] Usable<F> usable(Reservation rule, cidr::Block<F> block);

} // namespace kestrin::plan
