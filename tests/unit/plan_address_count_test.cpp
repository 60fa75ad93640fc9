// Exact address counts up to 2^128: sums and differences that reach the whole IPv6 space, and the ones that
// would pass it.
#include "plan/address_count.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrin::plan;
using kestrin::cidr::uint128;

// 2^128 is one past the largest uint128, so the whole space cannot sit in one word. The checks
// reach it from both sides: half + half, and all-ones + 1. word() fails on it, small() is empty
// for it but gives 4294967296 for 2^32, and it still orders above all-ones.
TEST(AddressCount, CountsUpToTheWholeSpace)
{
    const AddressCount whole = AddressCount::power_of_two(128);
    const AddressCount half = AddressCount::power_of_two(127);
    EXPECT_EQ(half + half, whole);
    EXPECT_EQ(whole - half, half);
    EXPECT_EQ(whole - AddressCount {}, whole);
    EXPECT_EQ((whole - AddressCount { 1 }).word(), ~uint128 { 0 });
    EXPECT_EQ(AddressCount { ~uint128 { 0 } } + AddressCount { 1 }, whole);
    EXPECT_EQ(whole.text(), "340282366920938463463374607431768211456");
    EXPECT_EQ(AddressCount::power_of_two(32).small(), 4294967296U);
    EXPECT_FALSE(whole.small());
    EXPECT_FALSE(whole.fits_word());
    EXPECT_LT(AddressCount { ~uint128 { 0 } }, whole);
    EXPECT_LT(AddressCount { 5 }, AddressCount { 6 });
}

// Each way past the range throws. Sums above 2^128, differences below zero and word() of the whole
// space throw overflow_error. An exponent above 128 throws invalid_argument instead.
TEST(AddressCount, RefusesToPassTheWholeSpaceOrZero)
{
    const AddressCount whole = AddressCount::power_of_two(128);
    EXPECT_THROW((void)(whole + AddressCount { 1 }), std::overflow_error);
    EXPECT_THROW((void)(whole + whole), std::overflow_error);
    EXPECT_THROW((void)(AddressCount { ~uint128 { 0 } } + AddressCount { 2 }), std::overflow_error);
    EXPECT_THROW((void)(AddressCount { 1 } - AddressCount { 2 }), std::overflow_error);
    EXPECT_THROW((void)whole.word(), std::overflow_error);
    EXPECT_THROW((void)AddressCount::power_of_two(129), std::invalid_argument);
}
