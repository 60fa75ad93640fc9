#include "cidr/subnet_split.h"

#include <stdexcept>
#include <string>

namespace kestrin::cidr {

template<typename F>
BasicSubnetSplit<F>::BasicSubnetSplit(BasicBlock<F> network, int length)
    : network_(network_of(network))
    , length_(length)
{
    if (network.length < 0 || length < network.length || length > F::bits)
        throw std::invalid_argument(
            "cannot split a /" + std::to_string(network.length) + " into /" + std::to_string(length) + " subnets");
}

template class BasicSubnetSplit<Ipv4>;
template class BasicSubnetSplit<Ipv6>;

} // namespace kestrin::cidr
