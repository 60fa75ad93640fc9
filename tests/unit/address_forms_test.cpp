// The three written forms of an address: which texts are one, and what each octet and mask length reads as.
#include "cidr/address_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace kestrin;

namespace {

// expected is nullopt where the text must be rejected.
struct ReadCase {
    std::string text;
    std::optional<WholeAddress> expected;
};

// Builds the expected value: the four octet texts as written, leading zeros kept, and a mask
// length only where the text gives one.
WholeAddress address(
    std::string a, std::string b, std::string c, std::string d, std::optional<std::int16_t> mask_length = std::nullopt)
{
    return WholeAddress { { std::move(a), std::move(b), std::move(c), std::move(d) }, mask_length };
}

}

TEST(ReadWholeAddress, AcceptsTheThreeFormsAndNothingElse)
{
    const std::vector<ReadCase> cases = {
        { "192.168.1.77", address("192", "168", "1", "77") },
        { " \t192.168.1.77\r\n ", address("192", "168", "1", "77") },
        { "001.02.000.7", address("001", "02", "000", "7") },
        { "0.0.0.0", address("0", "0", "0", "0") },
        { "255.255.255.255", address("255", "255", "255", "255") },
        { "10.1.2.3/1", address("10", "1", "2", "3", 1) },
        { "10.1.2.3/32", address("10", "1", "2", "3", 32) },
        { " 10.1.2.3/08 ", address("10", "1", "2", "3", 8) },
        { "10.1.2.3 128.0.0.0", address("10", "1", "2", "3", 1) },
        { "10.1.2.3\t255.0.0.0", address("10", "1", "2", "3", 8) },
        { "10.1.2.3 \t  255.255.255.254 ", address("10", "1", "2", "3", 31) },
        { "10.1.2.3 255.255.255.255", address("10", "1", "2", "3", 32) },
        { "10.1.2.3 255.255.255.192", address("10", "1", "2", "3", 26) },
        { "10.1.2.3 255.255.255.000", address("10", "1", "2", "3", 24) },

        { "", std::nullopt },
        { "   ", std::nullopt },
        { "1.5", std::nullopt },
        { "1.2.3", std::nullopt },
        { "1.2.3.", std::nullopt },
        { "1.2.3.4.", std::nullopt },
        { "1.2.3.4.5", std::nullopt },
        { "300.1.1.1", std::nullopt },
        { "1.2.3.256", std::nullopt },
        { "0001.2.3.4", std::nullopt },
        { "1..3.4", std::nullopt },
        { "1. 2.3.4", std::nullopt },
        { "+1.2.3.4", std::nullopt },
        { "-1.2.3.4", std::nullopt },
        { "1.2.3.4x", std::nullopt },
        { "\xEF\xBC\x91.2.3.4", std::nullopt }, // a full-width digit one
        { "1.2.3.4/", std::nullopt },
        { "1.2.3.4/0", std::nullopt },
        { "1.2.3.4/33", std::nullopt },
        { "1.2.3.4/032", std::nullopt },
        { "1.2.3.4/-8", std::nullopt },
        { "1.2.3.4 /24", std::nullopt },
        { "1.2.3.4/ 24", std::nullopt },
        { "1.2.3.4/24 255.255.255.0", std::nullopt },
        { "1.2.3.4255.255.255.0", std::nullopt },
        { "1.2.3.4 255.0.255.0", std::nullopt },
        { "1.2.3.4 0.0.0.0", std::nullopt },
        { "1.2.3.4 255.255.255.256", std::nullopt },
        { "1.2.3.4 255.255.255", std::nullopt },
        { "1.2.3.4 255.255.255.0 1", std::nullopt },
        { "1.2.3.4\n255.255.255.0", std::nullopt },
        { "1.2.3.4 ", address("1", "2", "3", "4") },
    };
    for (const ReadCase& c : cases) {
        // PrintToString quotes the text, so blank and control characters show in a failure.
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(read_whole_address(c.text), c.expected);
    }
}

TEST(ReadWholeAddress, RejectsHugeTextsInOnePass)
{
    // 2^20 bytes of digits placed as a whole text, an octet or a prefix length must each be
    // rejected.
    const std::string megabyte(std::size_t { 1 } << 20, '9');
    EXPECT_EQ(read_whole_address(megabyte), std::nullopt);
    EXPECT_EQ(read_whole_address("1.2.3." + megabyte), std::nullopt);
    EXPECT_EQ(read_whole_address("1.2.3.4/" + megabyte), std::nullopt);
    EXPECT_EQ(read_whole_address("1.2.3.4" + std::string(std::size_t { 1 } << 20, ' ') + "x"), std::nullopt);
    // A separator of 2^20 tabs is still one run of blanks, so the mask is read and gives 8.
    EXPECT_EQ(read_whole_address("1.2.3.4" + std::string(std::size_t { 1 } << 20, '\t') + "255.0.0.0"),
        address("1", "2", "3", "4", 8));
    // Appended to a named string: GCC 12 warns, wrongly, of a copy out of bounds in the temporary's operator+.
    std::string blanks_first(std::size_t { 1 } << 20, ' ');
    // Leading blanks of the same length are trimmed like short ones.
    blanks_first += "1.2.3.4";
    EXPECT_EQ(read_whole_address(blanks_first), address("1", "2", "3", "4"));
}
