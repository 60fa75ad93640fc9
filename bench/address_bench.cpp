// Every conversion and routine of the address layer, one call per iteration. Inputs are built outside
// the timed loop and each answer is checked once before timing.
#include "bench/answer_check.h"
#include "window/ip_routines.h"
#include "window/number_text.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

using namespace kestrin;
using namespace kestrin::ip_routines;
using kestrin::bench::check;

namespace {

// signed_text gives 192 a leading space, as " 192"; bin_to_dotted's answer below shows the same
// spacing before each octet.
void BM_signed_text(benchmark::State& state)
{
    std::int16_t value = 192;
    check(signed_text(value), std::string(" 192"), "signed_text");
    for (auto _ : state) {
        // Passing the input through DoNotOptimize each round keeps the compiler from treating it
        // as a constant and folding the call out of the loop.
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(signed_text(value));
    }
}

void BM_plain_text_integer(benchmark::State& state)
{
    std::int16_t value = 255;
    check(plain_text(value), std::string("255"), "plain_text");
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(plain_text(value));
    }
}

// plain_text of a whole double, 16777214.0, gives "16777214", with no decimal point or fraction.
void BM_plain_text_real(benchmark::State& state)
{
    double value = 16777214.0;
    check(plain_text(value), std::string("16777214"), "plain_text");
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(plain_text(value));
    }
}

void BM_leading_value_octet(benchmark::State& state)
{
    std::string text = "192";
    check(leading_value(text), 192.0, "leading_value");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(leading_value(text));
    }
}

// A pasted string: the leading blank is skipped, the sign, fraction and exponent are read, so
// -12.5e1 becomes -125.0, and the trailing text is ignored.
void BM_leading_value_pasted(benchmark::State& state)
{
    std::string text = " -12.5e1 apples";
    check(leading_value(text), -125.0, "leading_value");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(leading_value(text));
    }
}

// 254.5 comes out as 254, not 255, so a half is not simply rounded up here.
void BM_round_to_int16(benchmark::State& state)
{
    double value = 254.5;
    check(round_to_int16(value), std::int16_t { 254 }, "round_to_int16");
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(round_to_int16(value));
    }
}

// hex_text writes capitals and no prefix: 192 is "C0".
void BM_hex_text(benchmark::State& state)
{
    std::int16_t value = 192;
    check(hex_text(value), std::string("C0"), "hex_text");
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(hex_text(value));
    }
}

void BM_bin_to_dec(benchmark::State& state)
{
    std::string text = "11000000";
    check(bin_to_dec(text), std::int16_t { 192 }, "bin_to_dec");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(bin_to_dec(text));
    }
}

// dec_to_bin keeps all eight digits: 168 is "10101000", with the bits for 128, 32 and 8 set.
void BM_dec_to_bin(benchmark::State& state)
{
    std::int16_t value = 168;
    check(dec_to_bin(value), std::string("10101000"), "dec_to_bin");
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(dec_to_bin(value));
    }
}

// One hex digit becomes four bits: C, twelve, is "1100".
void BM_hex_to_nibble(benchmark::State& state)
{
    std::string text = "C";
    check(hex_to_nibble(text), std::string("1100"), "hex_to_nibble");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(hex_to_nibble(text));
    }
}

// 26 bits fill three octets and two bits of the fourth, 11000000, so the mask ends in 192.
void BM_mask_from_bits(benchmark::State& state)
{
    std::int16_t length = 26;
    check(mask_from_bits(length), std::string("255.255.255.192"), "mask_from_bits");
    for (auto _ : state) {
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(mask_from_bits(length));
    }
}

// Thirty-two bits read in groups of eight, 11000000, 10101000, 00000001 and 01000001, give 192,
// 168, 1 and 65, each with a leading space as signed_text gives.
void BM_bin_to_dotted(benchmark::State& state)
{
    std::string text = "11000000101010000000000101000001";
    check(bin_to_dotted(text), std::string(" 192. 168. 1. 65"), "bin_to_dotted");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(bin_to_dotted(text));
    }
}

}

// Each routine is registered with no argument, so the library picks the iteration count and
// reports times in its default unit.
BENCHMARK(BM_signed_text);
BENCHMARK(BM_plain_text_integer);
BENCHMARK(BM_plain_text_real);
BENCHMARK(BM_leading_value_octet);
BENCHMARK(BM_leading_value_pasted);
BENCHMARK(BM_round_to_int16);
BENCHMARK(BM_hex_text);
BENCHMARK(BM_bin_to_dec);
BENCHMARK(BM_dec_to_bin);
BENCHMARK(BM_hex_to_nibble);
BENCHMARK(BM_mask_from_bits);
BENCHMARK(BM_bin_to_dotted);
