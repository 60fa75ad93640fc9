#include "cidr/subnet_split.h"

#include <stdexcept>
#include <string>

namespace kestrin::cidr {

namespace {

    // The lengths are checked before the network's mask is taken: a length beyond the family's is no mask.
    template<typename F> Block<F> checked_network(Block<F> network, int length)
    {
        if (network.length < 0 || length < network.length || length > F::bits)
            throw std::invalid_argument(
                "cannot split a /" + std::to_string(network.length) + " into /" + std::to_string(length) + " subnets");
        return network_of(network);
    }

}

template<typename F>
SubnetSplit<F>::SubnetSplit(Block<F> network, int length)
    : network_(checked_network(network, length))
    , length_(length)
{
}

template class SubnetSplit<Ipv4>;
template class SubnetSplit<Ipv6>;

} // namespace kestrin::cidr
