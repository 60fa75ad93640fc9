// Blocks read from the three written forms and written back compactly, against the plain reference.
#include "cidr/block_text.h"

#include "tests/support/reference_arithmetic.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace kestrin::cidr;
namespace reference = kestrin::reference;

TEST(ReadBlock, GivesAPlainAddressItsNaturalMaskOrOneAddress)
{
    // Each text is read twice, once giving a bare address its natural mask and once making it one
    // address; an explicit /length or dotted mask decides the length in both readings, so both
    // columns then agree.
    struct Case {
        std::string text;
        std::optional<Block4> natural;
        std::optional<Block4> single;
    };
    // In these cases the natural length follows the first octet: 10 and 126 give /8, 127 and 191
    // give /16, 192 and 255 give /24. Blanks around the text and leading zeros in octets are
    // accepted, while /0, /33, an octet of 300 and a mask whose ones are not contiguous are
    // refused in both readings.
    const std::vector<Case> cases = {
        { "10.0.0.1", Block4 { 0x0A000001, 8 }, Block4 { 0x0A000001, 32 } },
        { "126.255.255.255", Block4 { 0x7EFFFFFF, 8 }, Block4 { 0x7EFFFFFF, 32 } },
        { "127.0.0.1", Block4 { 0x7F000001, 16 }, Block4 { 0x7F000001, 32 } },
        { "191.1.2.3", Block4 { 0xBF010203, 16 }, Block4 { 0xBF010203, 32 } },
        { "192.168.1.77", Block4 { 0xC0A8014D, 24 }, Block4 { 0xC0A8014D, 32 } },
        { "255.255.255.255", Block4 { 0xFFFFFFFF, 24 }, Block4 { 0xFFFFFFFF, 32 } },
        { " 010.001.0.7/26 ", Block4 { 0x0A010007, 26 }, Block4 { 0x0A010007, 26 } },
        { "192.168.1.77 255.255.240.0", Block4 { 0xC0A8014D, 20 }, Block4 { 0xC0A8014D, 20 } },
        { "1.2.3.4/0", std::nullopt, std::nullopt },
        { "1.2.3.4/33", std::nullopt, std::nullopt },
        { "300.1.1.1", std::nullopt, std::nullopt },
        { "1.2.3.4 255.0.255.0", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_block(c.text, PlainAddress::natural_mask), c.natural);
        EXPECT_EQ(read_block(c.text, PlainAddress::single_address), c.single);
    }
}

// read_address trims blanks and a newline but refuses any mask, even one that names a single
// address, and an address of three octets.
TEST(ReadAddress, TakesAnAddressWithoutAMaskOnly)
{
    EXPECT_EQ(read_address("192.168.1.77"), 0xC0A8014Du);
    EXPECT_EQ(read_address(" 0.0.0.0\n"), 0u);
    EXPECT_EQ(read_address("192.168.1.77/32"), std::nullopt);
    EXPECT_EQ(read_address("192.168.1.77 255.255.255.255"), std::nullopt);
    EXPECT_EQ(read_address("192.168.1"), std::nullopt);
}

// Every octet value in every position, beside octets of one digit and of three, and random addresses, read
// back through the reader.
TEST(AppendDotted, WritesWhatTheReferenceWritesAndReadsBack)
{
    std::vector<std::uint32_t> addresses;
    // Puts each octet value into each of the four positions over a background of all 0x01 or all
    // 0xFF bytes, 2048 addresses in all; octet 7 at shift 8 over 0xFFFFFFFF gives 0xFFFF07FF.
    for (const std::uint32_t others : { 0x01010101u, 0xFFFFFFFFu }) {
        for (std::uint32_t octet = 0; octet < 256; ++octet) {
            for (int shift = 0; shift < 32; shift += 8)
                addresses.push_back((others & ~(0xFFu << shift)) | octet << shift);
        }
    }
    // A fixed seed makes the 2000 random addresses the same on every run.
    std::mt19937 random(5);
    for (int i = 0; i < 2000; ++i)
        addresses.push_back(static_cast<std::uint32_t>(random()));
    for (const std::uint32_t address : addresses) {
        const std::string text = dotted(address);
        ASSERT_EQ(text, reference::dotted(address));
        ASSERT_EQ(read_address(text), address);
        // The low five bits pick a length from 1 to 32, never 0, so 0x0A000001 gives 2; the
        // written block is expected to keep the address as given, host bits included.
        const int length = static_cast<int>(address % 32) + 1;
        ASSERT_EQ(block_text<Ipv4>({ address, length }), text + "/" + std::to_string(length));
    }
}

TEST(AppendHexAndDecimal, WriteFixedWidthUpperCaseHexAndPlainDecimal)
{
    const auto hex = [](std::uint32_t value) {
        std::string text;
        append_hex(text, value);
        return text;
    };
    // Hex is expected as 0x and eight upper-case digits, zero-padded; decimal appends to what the
    // string already holds and takes values past 32 bits.
    EXPECT_EQ(hex(0xC0A8014D), "0xC0A8014D");
    EXPECT_EQ(hex(0), "0x00000000");
    EXPECT_EQ(hex(0x0A000001), "0x0A000001");
    EXPECT_EQ(hex(0xFFFFFFFF), "0xFFFFFFFF");
    std::string text = "n=";
    append_decimal(text, 4294967296ULL);
    EXPECT_EQ(text, "n=4294967296");
}
