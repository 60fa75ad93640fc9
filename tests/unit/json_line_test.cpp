// One JSON object a line: values typed as JSON types, and every string escaped into valid JSON.
#include "text/json_line.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace kestrin;

// Each builder call returns the writer, so calls chain. An empty optional number and an empty
// string given to string_or_null both come out as null, and 4294967296 (2^32) prints as exact
// digits. The object's keys keep the order in which they were written.
TEST(JsonLine, WritesOneObjectOnOneLineInTheKeysOrder)
{
    std::string out;
    JsonLine json(out);
    json.string("text", "C 类地址")
        .number("count", std::uint64_t { 4294967296 })
        .number("none", std::optional<std::int64_t> {})
        .number("negative", std::optional<std::int64_t> { -5 })
        .string_or_null("rfc", "")
        .plain_string("address", [](std::string& s) { s += "10.0.0.1"; })
        .begin_list("zones");
    // list_item returns the output string, and raw JSON is appended to it; the writer puts in the
    // commas between items.
    json.list_item() += "\"a\"";
    json.list_item() += "\"b\"";
    // end() closes the object and adds the one line break. A list with no items comes out as [].
    json.end_list().begin_list("empty").end_list().end();
    EXPECT_EQ(out,
        "{\"text\":\"C 类地址\",\"count\":4294967296,\"none\":null,\"negative\":-5,\"rfc\":null,"
        "\"address\":\"10.0.0.1\",\"zones\":[\"a\",\"b\"],\"empty\":[]}\n");
    // A separate JSON parser has to accept the whole line, trailing break included.
    EXPECT_TRUE(nlohmann::json::accept(out));
}

TEST(AppendJsonString, EscapesWhatJsonRequiresAndReplacesInvalidUtf8)
{
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        { "", "\"\"" }, { "plain", "\"plain\"" }, { "a\"b\\c", "\"a\\\"b\\\\c\"" },
        { "\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\"" }, { std::string("\x01\x1F\x7F", 3), "\"\\u0001\\u001f\x7F\"" },
        { std::string("a\0b", 3), "\"a\\u0000b\"" }, { "到\xF0\x9F\x99\x82", "\"到\xF0\x9F\x99\x82\"" },
        { "\xFF"
          "1",
            "\"\xEF\xBF\xBD"
            "1\"" },
        { "\xE5\x88", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"" }, // one U+FFFD a byte, as everywhere in the program
    };
    for (const Case& c : cases) {
        // PrintToString shows unprintable input bytes readably in a failure's trace.
        SCOPED_TRACE(::testing::PrintToString(c.text));
        std::string out;
        append_json_string(out, c.text);
        EXPECT_EQ(out, c.json);
        EXPECT_TRUE(nlohmann::json::accept(out));
    }
}
