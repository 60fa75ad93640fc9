// The command line's streams: lines read across any chunking of the input, output handed on in pieces.
#include "cli/streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrin::cli;

namespace {

std::vector<std::string> lines_of(LineReader& reader)
{
    std::vector<std::string> lines;
    while (const std::string* line = reader.next_line())
        lines.push_back(*line);
    return lines;
}

}

TEST(LineReader, ReadsTheSameLinesWhateverTheChunksAreAndKeepsALastLineWithoutALineFeed)
{
    const std::string input = "10.0.0.1\n\n# note\r\n" + std::string(100'000, '9') + "\nlast";
    const std::vector<std::string> expected = { "10.0.0.1", "", "# note\r", std::string(100'000, '9'), "last" };
    for (const std::size_t chunk : { std::size_t { 1 }, std::size_t { 3 }, std::size_t { 70'000 } }) {
        SCOPED_TRACE(chunk);
        std::string_view rest = input;
        LineReader reader([&rest, chunk](char* data, std::size_t size) {
            const std::size_t count = std::min({ size, chunk, rest.size() });
            rest.copy(data, count);
            rest.remove_prefix(count);
            return count;
        });
        EXPECT_EQ(lines_of(reader), expected);
        EXPECT_EQ(reader.line_number(), 5U);
        EXPECT_EQ(reader.next_line(), nullptr);
    }
    LineReader empty(read_from(""));
    EXPECT_EQ(empty.next_line(), nullptr);
    LineReader ends_with_line_feed(read_from("a\nb\n"));
    EXPECT_EQ(lines_of(ends_with_line_feed), (std::vector<std::string> { "a", "b" }));
}

TEST(Output, HandsOnLargePiecesAndDropsEverythingAfterAFailedWrite)
{
    std::vector<std::string> pieces;
    bool accept = true;
    {
        Output out(
            [&](std::string_view bytes) {
                pieces.emplace_back(bytes);
                return accept;
            },
            10);
        out.write("12345");
        EXPECT_TRUE(pieces.empty());
        out.write("67890ab");
        EXPECT_EQ(pieces, std::vector<std::string> { "1234567890ab" });
        accept = false;
        out.write("0123456789");
        EXPECT_TRUE(out.failed());
        out.write("0123456789");
        EXPECT_FALSE(out.flush());
    }
    EXPECT_EQ(pieces.size(), 2U);
}
