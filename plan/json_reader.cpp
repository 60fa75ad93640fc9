#include "plan/json_reader.h"

#include "text/utf8.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/error.hpp>

#include <algorithm>
#include <vector>

namespace kestrin::plan::detail {

namespace {

    // How much of the text before the current piece is kept, to place a refusal at the start of the value
    // that caused it: longer than any string the reader keeps.
    constexpr std::size_t kept_history = std::size_t { 1 } << 15;

    // Longer than any number a document reads (a version).
    constexpr std::size_t longest_number = 64;

    // Deep enough for a web calculator's export, whose subnets nest one object a prefix length.
    constexpr std::size_t deepest_nesting = 64;

    struct TextPosition {
        std::size_t line { 1 };
        std::size_t column { 1 };
    };

    void move_past(TextPosition& position, std::string_view bytes)
    {
        const auto characters = [](std::string_view text) {
            return static_cast<std::size_t>(
                std::count_if(text.begin(), text.end(), [](char byte) { return !utf8::is_continuation(byte); }));
        };
        const std::size_t last_line_feed = bytes.rfind('\n');
        if (last_line_feed == std::string_view::npos) {
            position.column += characters(bytes);
            return;
        }
        position.line += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        position.column = 1 + characters(bytes.substr(last_line_feed + 1));
    }

    bool is_json_space(char byte)
    {
        return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
    }

    bool is_letter(char byte)
    {
        return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    }

    bool is_number_character(char byte)
    {
        return (byte >= '0' && byte <= '9') || byte == '-' || byte == '+' || byte == '.' || byte == 'e' || byte == 'E';
    }

    // The bytes a character takes by its first byte; 1 for a byte that cannot start one.
    std::size_t character_length(char first)
    {
        const auto byte = static_cast<unsigned char>(first);
        return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    }

    // Whether `bytes`, shorter than the character its first byte starts, can still become a valid one: with
    // the lowest or the highest continuation bytes after it, one of which every valid form allows.
    bool starts_character(std::string_view bytes)
    {
        const std::size_t length = character_length(bytes[0]);
        for (const char filler : { '\x80', '\xBF' }) {
            std::string whole(bytes);
            whole.resize(length, filler);
            if (utf8::valid_sequence_length(whole, 0) == length)
                return true;
        }
        return false;
    }

    // Where the valid UTF-8 of `bytes` ends, and whether what follows is a character cut short by the end
    // (else it is invalid, or there is nothing).
    struct Utf8Scan {
        std::size_t valid { 0 };
        bool cut { false };
    };

    Utf8Scan scan_utf8(std::string_view bytes)
    {
        std::size_t at = 0;
        while (at < bytes.size()) {
            if (static_cast<unsigned char>(bytes[at]) < 0x80) {
                ++at;
                continue;
            }
            const std::size_t length = utf8::valid_sequence_length(bytes, at);
            if (length == 0)
                return { at, bytes.size() - at < character_length(bytes[at]) && starts_character(bytes.substr(at)) };
            at += length;
        }
        return { at, false };
    }

    enum class Container {
        object,
        array
    };

    // What the reader last took: the parser's place in the grammar, for the reason of a syntax error.
    enum class Taken {
        nothing,
        opening, // a '{' or '['
        key,
        value
    };

    // Where a document's refusal goes: the first character of the value it took last.
    enum class Place {
        string_start, // the opening quote of the string or key that ends where the parser stopped
        number_start,
        literal_start, // the first letter of the true, false or null that ends at or before the stop
        stop, // where the parser stopped: a bracket
    };

} // namespace

std::string placed(std::size_t line, std::size_t column, std::string_view why)
{
    std::string text = "第 ";
    text += std::to_string(line);
    text += " 行第 ";
    text += std::to_string(column);
    text += " 列：";
    text += why;
    return text;
}

struct JsonReader::State {
    struct Handler {
        static constexpr std::size_t max_object_size = std::size_t(-1);
        static constexpr std::size_t max_array_size = std::size_t(-1);
        static constexpr std::size_t max_key_size = longest_string;
        static constexpr std::size_t max_string_size = longest_string;

        using error_code = boost::json::error_code;
        using string_view = boost::json::string_view;

        explicit Handler(State* state)
            : state_(state)
        {
        }

        bool on_document_begin(error_code&) { return true; }
        bool on_document_end(error_code&) { return true; }
        bool on_object_begin(error_code& error)
        {
            state_->opened(Container::object);
            return state_->take(state_->document_.begin_object(), Place::stop, error);
        }
        bool on_object_end(std::size_t, error_code& error)
        {
            state_->closed();
            return state_->take(state_->document_.end_object(), Place::stop, error);
        }
        bool on_array_begin(error_code& error)
        {
            state_->opened(Container::array);
            return state_->take(state_->document_.begin_array(), Place::stop, error);
        }
        bool on_array_end(std::size_t, error_code& error)
        {
            state_->closed();
            return state_->take(state_->document_.end_array(), Place::stop, error);
        }
        bool on_key_part(string_view part, std::size_t, error_code& error) { return gather(part, error); }
        bool on_key(string_view last, std::size_t, error_code& error)
        {
            std::string_view whole;
            if (!complete(last, whole, error))
                return false;
            state_->taken_ = Taken::key;
            return state_->take(state_->document_.key(whole), Place::string_start, error);
        }
        bool on_string_part(string_view part, std::size_t, error_code& error) { return gather(part, error); }
        bool on_string(string_view last, std::size_t, error_code& error)
        {
            std::string_view whole;
            if (!complete(last, whole, error))
                return false;
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.string(whole), Place::string_start, error);
        }
        // A number that runs past the end of a piece: where it starts is known only now, at the end of the piece
        // that holds its first part.
        bool on_number_part(string_view part, error_code&)
        {
            if (number_length_ == 0)
                state_->number_start_ = state_->position_of(state_->piece_start_ + state_->piece_.size() - part.size());
            number_length_ += part.size();
            return true;
        }
        bool on_int64(std::int64_t value, string_view last, error_code& error)
        {
            if (!number_done(last, error))
                return false;
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.integer(value), Place::number_start, error);
        }
        bool on_uint64(std::uint64_t, string_view last, error_code& error)
        {
            if (!number_done(last, error))
                return false;
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.scalar(JsonScalar::number), Place::number_start, error);
        }
        bool on_double(double, string_view last, error_code& error)
        {
            if (!number_done(last, error))
                return false;
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.scalar(JsonScalar::number), Place::number_start, error);
        }
        bool on_bool(bool, error_code& error)
        {
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.scalar(JsonScalar::boolean), Place::literal_start, error);
        }
        bool on_null(error_code& error)
        {
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.scalar(JsonScalar::null), Place::literal_start, error);
        }
        bool on_comment_part(string_view, error_code&) { return true; }
        bool on_comment(string_view, error_code&) { return true; }

    private:
        // A string that arrives in parts is put together here; one that arrives whole is read where it lies.
        bool gather(string_view part, error_code& error)
        {
            std::string& text = state_->string_;
            if (text.empty() && part.size() == 0)
                return true;
            if (text.size() + part.size() > longest_string)
                return state_->take(state_->document_.too_long(), Place::string_start, error);
            text.append(part.data(), part.size());
            return true;
        }
        bool number_done(string_view last, error_code& error)
        {
            const std::size_t length = number_length_ + last.size();
            number_length_ = 0;
            if (length <= longest_number) {
                state_->number_start_.reset();
                return true;
            }
            return state_->take("数字太长", Place::number_start, error);
        }

        // The whole string, given its last part.
        bool complete(string_view last, std::string_view& whole, error_code& error)
        {
            if (state_->string_.empty()) {
                if (last.size() > longest_string)
                    return state_->take(state_->document_.too_long(), Place::string_start, error);
                whole = { last.data(), last.size() };
                return true;
            }
            if (!gather(last, error))
                return false;
            last_string_.swap(state_->string_);
            state_->string_.clear();
            whole = last_string_;
            return true;
        }

        State* state_;
        std::string last_string_;
        std::size_t number_length_ { 0 };
    };

    State(JsonDocument& document)
        : document_(document)
        , parser_(options(), this)
    {
    }

    static boost::json::parse_options options()
    {
        boost::json::parse_options options;
        options.max_depth = deepest_nesting;
        return options;
    }

    void opened(Container container)
    {
        containers_.push_back(container);
        taken_ = Taken::opening;
    }
    void closed()
    {
        if (!containers_.empty())
            containers_.pop_back();
        taken_ = Taken::value;
    }

    bool take(Refusal refusal, Place place, boost::json::error_code& error)
    {
        if (!refusal)
            return true;
        document_refusal_ = std::move(refusal);
        place_ = place;
        error = boost::json::error::exception;
        return false;
    }

    [[nodiscard]] char byte_at(std::size_t offset) const
    {
        return offset >= piece_start_ ? piece_[offset - piece_start_] : history_[offset - history_start_];
    }
    [[nodiscard]] bool holds(std::size_t offset) const
    {
        return offset >= history_start_ && offset < piece_start_ + piece_.size();
    }
    // Up to four bytes from `offset`, for the character there, across the history's end.
    [[nodiscard]] std::string bytes_from(std::size_t offset) const
    {
        std::string bytes;
        for (std::size_t at = offset; at < offset + 4 && holds(at); ++at)
            bytes += byte_at(at);
        return bytes;
    }

    [[nodiscard]] TextPosition position_of(std::size_t offset) const
    {
        offset = std::max(offset, history_start_);
        TextPosition position = history_position_;
        const std::size_t in_history = std::min(offset, piece_start_) - history_start_;
        move_past(position, std::string_view(history_).substr(0, in_history));
        if (offset > piece_start_)
            move_past(position, piece_.substr(0, offset - piece_start_));
        return position;
    }

    [[nodiscard]] std::string refusal_at(std::size_t offset, std::string_view why) const
    {
        const TextPosition position = position_of(offset);
        return placed(position.line, position.column, why);
    }

    // The first character of the value the document refused, which ends (or is under way) at `stop`.
    [[nodiscard]] std::size_t start_of_refused(std::size_t stop) const
    {
        switch (place_) {
        case Place::string_start:
            // Inside a string every quote is escaped by an odd run of backslashes; the first one that is
            // not, going back, opened it.
            for (std::size_t at = stop; at > history_start_;) {
                --at;
                if (byte_at(at) != '"')
                    continue;
                std::size_t backslashes = 0;
                while (at - backslashes > history_start_ && byte_at(at - backslashes - 1) == '\\')
                    ++backslashes;
                if (backslashes % 2 == 0)
                    return at;
            }
            return stop;
        case Place::number_start: {
            std::size_t at = stop;
            while (at > history_start_ && is_number_character(byte_at(at - 1)))
                --at;
            return at;
        }
        case Place::literal_start: {
            // The parser stops at its first letter, or where a piece cut it, past it.
            std::size_t at = stop;
            while (at > history_start_ && is_letter(byte_at(at - 1)))
                --at;
            return at;
        }
        case Place::stop:
            break;
        }
        return stop;
    }

    // The character at `offset` as a refusal shows it: quoted where it can be shown, else nothing.
    [[nodiscard]] std::string shown_character(std::size_t offset) const
    {
        if (!holds(offset))
            return {};
        const std::string rest = bytes_from(offset);
        const std::size_t length = rest.empty() ? 0 : utf8::valid_sequence_length(rest, 0);
        const auto byte = static_cast<unsigned char>(rest[0]);
        if (length == 0 || (length == 1 && (byte <= 0x20 || byte == 0x7F)))
            return {};
        return "“" + rest.substr(0, length) + "”";
    }

    [[nodiscard]] std::optional<char> previous_nonspace(std::size_t offset) const
    {
        for (std::size_t at = offset; at > history_start_;) {
            --at;
            if (!is_json_space(byte_at(at)))
                return byte_at(at);
        }
        return std::nullopt;
    }

    // Why the text is not JSON at `offset`, from the parser's error and the reader's place in the grammar.
    [[nodiscard]] std::string syntax_reason(boost::json::error_code code, std::size_t offset) const
    {
        using boost::json::error;
        if (code == error::incomplete || !holds(offset))
            return "文件在这里意外结束";
        if (code == error::too_deep)
            return "嵌套太深";
        if (code == error::exponent_overflow)
            return "数字超出范围";
        if (code == error::expected_hex_digit || code == error::expected_utf16_escape
            || code == error::illegal_leading_surrogate || code == error::illegal_trailing_surrogate)
            return "无效的 \\u 转义";
        const auto byte = static_cast<unsigned char>(byte_at(offset));
        if (byte == '\n' || byte == '\r')
            return "字符串在行尾还没有结束（缺少“\"”）";
        if (byte < 0x20)
            return "字符串里不能有控制字符";
        if (byte >= 0x80 && utf8::valid_sequence_length(bytes_from(offset), 0) == 0)
            return "不是有效的 UTF-8";
        const std::optional<char> previous = previous_nonspace(offset);
        // The whole character after the backslash, so that the refusal stays valid UTF-8.
        if (previous == '\\') {
            const std::string rest = bytes_from(offset);
            return "无效的转义“\\" + rest.substr(0, utf8::valid_sequence_length(rest, 0)) + "”";
        }
        const std::string found = shown_character(offset);
        const auto expected = [&](std::string_view what) {
            std::string reason = "应为";
            reason += what;
            if (!found.empty())
                reason += "，遇到的是" + found;
            return reason;
        };
        const bool letter = is_letter(static_cast<char>(byte));
        if (containers_.empty())
            return letter || found.empty() ? std::string("不是 JSON") : "不是 JSON：开头是" + found;
        if (taken_ == Taken::key)
            return previous == ':' ? (letter ? std::string("无法识别的值") : expected("值")) : expected("“:”");
        if (containers_.back() == Container::object) {
            if (previous == '{')
                return expected("带引号的键或“}”");
            if (previous == ',')
                return expected("带引号的键");
            return expected("“,”或“}”");
        }
        if (previous == '[' || previous == ',')
            return letter ? std::string("无法识别的值") : expected(previous == '[' ? "值或“]”" : "值");
        return expected("“,”或“]”");
    }

    // Where the parser stops in a \u escape is not always its bad digit: the first character after "\u", near
    // `stop`, that is not a hexadecimal digit.
    [[nodiscard]] std::size_t bad_hex_digit(std::size_t stop) const
    {
        const auto hex = [](char byte) {
            return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
        };
        for (std::size_t back = 0; back <= 5 && stop >= history_start_ + back + 1; ++back) {
            const std::size_t escape = stop - back - 1;
            if (byte_at(escape) != '\\' || !holds(escape + 1) || byte_at(escape + 1) != 'u')
                continue;
            std::size_t digit = escape + 2;
            while (digit < escape + 6 && holds(digit) && hex(byte_at(digit)))
                ++digit;
            return digit;
        }
        return stop;
    }

    // A word the parser could not read (not true, false or null) is placed at its first letter: where a piece
    // ends inside it, the parser finds the fault at the letter or the space after the end.
    [[nodiscard]] std::size_t start_of_word(std::size_t stop) const
    {
        std::size_t start = stop;
        while (start > history_start_ && is_letter(byte_at(start - 1)))
            --start;
        std::size_t end = stop;
        while (end < stop + 5 && holds(end) && is_letter(byte_at(end)))
            ++end;
        std::string word;
        for (std::size_t at = start; at < end; ++at)
            word += byte_at(at);
        return word == "true" || word == "false" || word == "null" ? stop : start;
    }

    // Keeps the end of the piece just read as history and counts the lines of what falls out of it.
    void keep_history()
    {
        if (piece_.size() >= kept_history) {
            move_past(history_position_, history_);
            move_past(history_position_, piece_.substr(0, piece_.size() - kept_history));
            history_.assign(piece_.substr(piece_.size() - kept_history));
        } else {
            history_.append(piece_);
            if (history_.size() > kept_history) {
                const std::size_t dropped = history_.size() - kept_history;
                move_past(history_position_, std::string_view(history_).substr(0, dropped));
                history_.erase(0, dropped);
            }
        }
        history_start_ = piece_start_ + piece_.size() - history_.size();
        piece_start_ += piece_.size();
        piece_ = {};
    }

    // The bytes after those read are not UTF-8.
    bool not_utf8()
    {
        refuse(refusal_at(piece_start_, "不是有效的 UTF-8"));
        return false;
    }

    // Reads one piece of whole characters.
    bool feed(std::string_view bytes)
    {
        if (failed_)
            return false;
        // A byte-order mark before the text is read past, as RFC 8259 allows.
        constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
        if (!begun_ && bytes.starts_with(byte_order_mark))
            bytes.remove_prefix(byte_order_mark.size());
        begun_ = true;
        piece_ = bytes;
        if (!document_start_) {
            const auto first = std::find_if_not(bytes.begin(), bytes.end(), is_json_space);
            if (first != bytes.end())
                document_start_ = position_of(piece_start_ + static_cast<std::size_t>(first - bytes.begin()));
        }
        if (parser_.done()) {
            check_trailing(piece_start_);
        } else {
            boost::json::error_code error;
            const std::size_t used = parser_.write_some(true, bytes.data(), bytes.size(), error);
            if (error)
                failed_at(error, piece_start_ + used);
            else if (parser_.done())
                check_trailing(piece_start_ + used);
        }
        keep_history();
        return !failed_;
    }

    void refuse(std::string refusal)
    {
        refusal_ = std::move(refusal);
        failed_ = true;
    }

    // Whatever follows the value must be white space.
    void check_trailing(std::size_t from)
    {
        for (std::size_t at = from; at < piece_start_ + piece_.size(); ++at)
            if (!is_json_space(byte_at(at))) {
                refuse(refusal_at(at, "JSON 值之后还有多余的内容"));
                return;
            }
    }

    void failed_at(boost::json::error_code code, std::size_t stop)
    {
        if (document_refusal_) {
            if (place_ == Place::number_start && number_start_)
                refuse(placed(number_start_->line, number_start_->column, *document_refusal_));
            else
                refuse(refusal_at(start_of_refused(stop), *document_refusal_));
            return;
        }
        using boost::json::error;
        if (code == error::key_too_large || code == error::string_too_large) {
            place_ = Place::string_start;
            refuse(refusal_at(start_of_refused(stop), document_.too_long()));
            return;
        }
        if (code == error::expected_hex_digit)
            stop = bad_hex_digit(stop);
        else if (code != error::incomplete)
            stop = start_of_word(stop);
        refuse(refusal_at(stop, syntax_reason(code, stop)));
    }

    JsonDocument& document_;
    boost::json::basic_parser<Handler> parser_;
    std::string string_; // a string that arrived in parts, so far

    std::vector<Container> containers_;
    Taken taken_ { Taken::nothing };
    Refusal document_refusal_;
    Place place_ { Place::stop };

    std::string_view piece_; // the bytes being read, from offset piece_start_
    std::size_t piece_start_ { 0 };
    std::string history_; // the bytes before them, from offset history_start_
    std::size_t history_start_ { 0 };
    TextPosition history_position_;
    std::optional<TextPosition> document_start_; // the first character of the value

    std::string cut_; // a character cut by the end of the last piece, its continuation to come
    std::optional<TextPosition> number_start_; // where a number that runs past a piece's end starts
    bool begun_ { false }; // a byte-order mark may come first only
    bool failed_ { false };
    std::string refusal_;
};

JsonReader::JsonReader(JsonDocument& document)
    : state_(std::make_unique<State>(document))
{
}

JsonReader::~JsonReader() = default;

bool JsonReader::add(std::string_view bytes)
{
    State& state = *state_;
    if (state.failed_)
        return false;
    // Boost.JSON 1.81 misreads a character that the end of a piece cuts short (after "\xE5(" at the end it
    // takes the next piece's first byte as the third of one character): the reader checks the UTF-8 itself
    // and gives the parser valid characters only, each whole. A cut character waits for the rest.
    if (!state.cut_.empty()) {
        const std::size_t missing = character_length(state.cut_[0]) - state.cut_.size();
        const std::size_t taken = std::min(missing, bytes.size());
        state.cut_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (taken < missing && starts_character(state.cut_))
            return true;
        const std::string whole = std::move(state.cut_);
        state.cut_.clear();
        if (utf8::valid_sequence_length(whole, 0) != whole.size())
            return state.not_utf8();
        if (!state.feed(whole))
            return false;
    }
    const Utf8Scan scan = scan_utf8(bytes);
    if (scan.valid > 0 && !state.feed(bytes.substr(0, scan.valid)))
        return false;
    if (scan.valid == bytes.size())
        return true;
    if (!scan.cut)
        return state.not_utf8();
    state.cut_.assign(bytes.substr(scan.valid));
    return true;
}

Refusal JsonReader::finish()
{
    State& state = *state_;
    if (!state.failed_ && !state.cut_.empty())
        state.not_utf8();
    if (state.failed_)
        return state.refusal_;
    if (!state.document_start_)
        return placed(1, 1, "文件是空的");
    if (!state.parser_.done()) {
        boost::json::error_code error;
        state.parser_.write_some(false, nullptr, 0, error);
        if (error) {
            state.failed_at(error, state.piece_start_);
            return state.refusal_;
        }
    }
    if (Refusal refusal = state.document_.end_document()) {
        state.refuse(placed(state.document_start_->line, state.document_start_->column, *refusal));
        return state.refusal_;
    }
    return std::nullopt;
}

} // namespace kestrin::plan::detail
