// Writes one JSON object on one line (JSON Lines), keys in the order the caller writes them: numbers as
// numbers, null for "none", strings escaped with invalid UTF-8 replaced by U+FFFD. Appends to a caller's
// buffer: the command line writes millions of lines and must not build a document per line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// `text` as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);

class JsonLine {
public:
    explicit JsonLine(std::string& out)
        : out_(out)
    {
        out_ += '{';
    }

    // Keys are the program's own ASCII names and are written as they are.
    JsonLine& string(std::string_view key, std::string_view value)
    {
        append_key(key);
        append_json_string(out_, value);
        return *this;
    }
    // A string that the caller writes straight into the buffer (write(std::string&)); it must need no
    // escaping: digits, dots, slashes and ASCII letters, such as an address or a name of the program's.
    template<typename Write> JsonLine& plain_string(std::string_view key, Write&& write)
    {
        append_key(key);
        out_ += '"';
        write(out_);
        out_ += '"';
        return *this;
    }
    JsonLine& number(std::string_view key, std::uint64_t value);
    JsonLine& number(std::string_view key, const std::optional<std::int64_t>& value);
    // A string, or null when `value` is empty.
    JsonLine& string_or_null(std::string_view key, std::string_view value);
    JsonLine& null(std::string_view key)
    {
        append_key(key);
        out_ += "null";
        return *this;
    }
    // A value the caller writes straight into the buffer (write(std::string&)) as JSON of its own, such as an
    // object of its own JsonLine's making.
    template<typename Write> JsonLine& value(std::string_view key, Write&& write)
    {
        append_key(key);
        write(out_);
        return *this;
    }

    // A list of strings, written by the caller between begin_list and end_list: each item goes straight
    // into the buffer through list_item, which returns it.
    JsonLine& begin_list(std::string_view key)
    {
        append_key(key);
        out_ += '[';
        first_item_ = true;
        return *this;
    }
    std::string& list_item()
    {
        if (!first_item_)
            out_ += ',';
        first_item_ = false;
        return out_;
    }
    JsonLine& end_list()
    {
        out_ += ']';
        return *this;
    }

    // Closes the object and the line.
    void end() { out_ += "}\n"; }
    // Closes an object that is the value of another's key, on the same line.
    void end_inner() { out_ += '}'; }

private:
    void append_key(std::string_view key)
    {
        if (!first_key_)
            out_ += ',';
        first_key_ = false;
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }

    std::string& out_;
    bool first_key_ { true };
    bool first_item_ { true };
};

} // namespace kestrin
