// Every benchmark checks its answer once before timing it: a fast wrong answer is no result.
#pragma once

#include <cstdlib>
#include <iostream>

namespace kestrin::bench {

// Says what went wrong, and stops.
inline void check(bool holds, const char* what)
{
    if (!holds) {
        std::cerr << what << '\n';
        std::abort();
    }
}

// `routine` is the name of what gave the answer.
template<typename T> void check(const T& actual, const T& expected, const char* routine)
{
    if (!(actual == expected)) {
        std::cerr << routine << " gave an unexpected answer\n";
        std::abort();
    }
}

} // namespace kestrin::bench
