#include "cidr/subnet_split.h"

#include <stdexcept>
#include <string>

namespace kestrin::cidr {

SubnetSplit::SubnetSplit(Block network, int length)
    : network_(network_of(network))
    , length_(length)
{
    if (network.length < 0 || length < network.length || length > 32)
        throw std::invalid_argument(
            "cannot split a /" + std::to_string(network.length) + " into /" + std::to_string(length) + " subnets");
}

} // namespace kestrin::cidr
