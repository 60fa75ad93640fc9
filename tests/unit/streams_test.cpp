// The command line's streams: lines read across any chunking of the input, output handed on in pieces.
#include "cli/streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace kestrin::cli;

namespace {

// A read function that hands the text over at most `chunk` bytes at a time.
LineReader::Read in_chunks(std::string_view text, std::size_t chunk)
{
    return [text, chunk](char* data, std::size_t size) mutable {
        const std::size_t count = std::min({ size, chunk, text.size() });
        text.copy(data, count);
        text.remove_prefix(count);
        return ReadResult { count, 0 };
    };
}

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
        LineReader reader(in_chunks(input, chunk), 200'000);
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

// A line past the bound is kept only to the bound, however long it is and however it arrives, and the lines
// after it are read as ever.
TEST(LineReader, KeepsOnlyTheStartOfALineLongerThanItsBound)
{
    const std::string input = "short\n" + std::string(100'000, 'a') + "\r\n10.0.0.1\n" + std::string(11, 'b');
    for (const std::size_t chunk : { std::size_t { 1 }, std::size_t { 7 }, std::size_t { 70'000 } }) {
        SCOPED_TRACE(chunk);
        LineReader reader(in_chunks(input, chunk), 10);
        std::vector<std::pair<std::string, bool>> lines;
        while (const std::string* line = reader.next_line())
            lines.emplace_back(*line, reader.too_long());
        EXPECT_EQ(lines,
            (std::vector<std::pair<std::string, bool>> {
                { "short", false }, { "aaaaaaaaaa", true }, { "10.0.0.1", false }, { "bbbbbbbbbb", true } }));
        EXPECT_EQ(reader.line_number(), 4U);
    }
    LineReader exactly(read_from("0123456789\n"), 10);
    ASSERT_NE(exactly.next_line(), nullptr);
    EXPECT_FALSE(exactly.too_long());
}

// A read error is no end of the input: the lines before it are read, the line it cut is dropped, and the
// reader keeps the error to be reported.
TEST(LineReader, StopsAtAReadErrorAndKeepsIt)
{
    std::size_t reads = 0;
    LineReader reader([&reads](char* data, std::size_t) {
        if (++reads > 1)
            return ReadResult { 0, EIO };
        const std::string_view text = "10.0.0.1\n10.0.0.2\n10.0.";
        text.copy(data, text.size());
        return ReadResult { text.size(), 0 };
    });
    EXPECT_EQ(lines_of(reader), (std::vector<std::string> { "10.0.0.1", "10.0.0.2" }));
    EXPECT_EQ(reader.error(), EIO);
    EXPECT_EQ(reader.next_line(), nullptr);
    EXPECT_EQ(reads, 2U);

    LineReader whole(read_from("a\nb"));
    EXPECT_EQ(lines_of(whole), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(whole.error(), 0);
}
