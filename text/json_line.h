// Writes one JSON object on one line (JSON Lines), keys in the order the caller writes them: numbers as
// numbers, null for "none", strings escaped with invalid UTF-8 replaced by U+FFFD. Appends to a caller's
// buffer: the command line writes millions of lines and must not build a document per line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// `text` as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);

// A key as an object writes it: `"key":`, after a comma but for the first. Made when the program is
// compiled, from the program's own ASCII names, so that writing one is one append: a --print line has thirty
// keys, and a run a million lines (bench/cli).
class JsonKey {
public:
    template<std::size_t Size> consteval JsonKey(const char (&key)[Size]) // NOLINT: a literal is a key
    {
        static_assert(Size + 4 <= capacity, "a key of the program's own is short");
        text_[0] = ',';
        text_[1] = '"';
        for (std::size_t i = 0; i + 1 < Size; ++i)
            text_[2 + i] = key[i];
        text_[Size + 1] = '"';
        text_[Size + 2] = ':';
        // Held beyond the key's end: the quote that opens a string value.
        text_[Size + 3] = '"';
        size_ = Size + 3;
    }

    // `,"key":`, or `"key":` for the first key of an object; with `"` after it where a string follows.
    [[nodiscard]] constexpr std::string_view text(bool first, bool string_follows = false) const
    {
        const std::size_t size = size_ + (string_follows ? 1 : 0);
        return first ? std::string_view(text_.data() + 1, size - 1) : std::string_view(text_.data(), size);
    }

private:
    static constexpr std::size_t capacity = 40;
    std::array<char, capacity> text_ {};
    std::size_t size_ { 0 };
};

class JsonLine {
public:
    explicit JsonLine(std::string& out)
        : out_(out)
    {
        out_ += '{';
    }

    JsonLine& string(const JsonKey& key, std::string_view value)
    {
        append_key(key);
        append_json_string(out_, value);
        return *this;
    }
    // A string that the caller writes straight into the buffer (write(std::string&)); it must need no
    // escaping: digits, dots, slashes and ASCII letters, such as an address or a name of the program's.
    template<typename Write> JsonLine& plain_string(const JsonKey& key, Write&& write)
    {
        out_ += key.text(first_key_, true);
        first_key_ = false;
        write(out_);
        out_ += '"';
        return *this;
    }
    JsonLine& number(const JsonKey& key, std::uint64_t value);
    JsonLine& number(const JsonKey& key, const std::optional<std::int64_t>& value);
    // A string, or null when `value` is empty.
    JsonLine& string_or_null(const JsonKey& key, std::string_view value);
    JsonLine& null(const JsonKey& key)
    {
        append_key(key);
        out_.append("null", 4);
        return *this;
    }
    // A value the caller writes straight into the buffer (write(std::string&)) as JSON of its own, such as an
    // object of its own JsonLine's making.
    template<typename Write> JsonLine& value(const JsonKey& key, Write&& write)
    {
        append_key(key);
        write(out_);
        return *this;
    }

    // A list of strings, written by the caller between begin_list and end_list: each item goes straight
    // into the buffer through list_item, which returns it.
    JsonLine& begin_list(const JsonKey& key)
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
    void end() { out_.append("}\n", 2); }
    // Closes an object that is the value of another's key, on the same line.
    void end_inner() { out_ += '}'; }

private:
    void append_key(const JsonKey& key)
    {
        out_ += key.text(first_key_);
        first_key_ = false;
    }

    std::string& out_;
    bool first_key_ { true };
    bool first_item_ { true };
};

} // namespace kestrin
