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

    bool is_number_character(char byte)
    {
        return (byte >= '0' && byte <= '9') || byte == '-' || byte == '+' || byte == '.' || byte == 'e' || byte == 'E';
    }

    // The length of the valid UTF-8 character that starts `bytes`, or 0.
    std::size_t utf8_character_length(std::string_view bytes)
    {
        if (bytes.empty())
            return 0;
        const auto lead = static_cast<unsigned char>(bytes[0]);
        const std::size_t length = lead < 0x80 ? 1
            : lead >= 0xC2 && lead < 0xE0      ? 2
            : lead >= 0xE0 && lead < 0xF0      ? 3
            : lead >= 0xF0 && lead < 0xF5      ? 4
                                               : 0;
        if (length == 0 || bytes.size() < length)
            return 0;
        for (std::size_t i = 1; i < length; ++i)
            if (!utf8::is_continuation(bytes[i]))
                return 0;
        const auto second = static_cast<unsigned char>(bytes.size() > 1 ? bytes[1] : 0);
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90)
            || (lead == 0xF4 && second >= 0x90))
            return 0;
        return length;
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
        stop, // where the parser stopped: a bracket, a literal's first letter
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
        bool on_number_part(string_view, error_code&) { return true; }
        bool on_int64(std::int64_t value, string_view, error_code& error)
        {
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.integer(value), Place::number_start, error);
        }
        bool on_uint64(std::uint64_t, string_view, error_code& error)
        {
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.scalar(JsonScalar::number), Place::number_start, error);
        }
        bool on_double(double, string_view, error_code& error)
        {
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.scalar(JsonScalar::number), Place::number_start, error);
        }
        bool on_bool(bool, error_code& error)
        {
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.scalar(JsonScalar::boolean), Place::stop, error);
        }
        bool on_null(error_code& error)
        {
            state_->taken_ = Taken::value;
            return state_->take(state_->document_.scalar(JsonScalar::null), Place::stop, error);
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
    // The bytes from `offset` to the end of the current piece, or of the history where it lies there.
    [[nodiscard]] std::string_view bytes_from(std::size_t offset) const
    {
        return offset >= piece_start_ ? piece_.substr(offset - piece_start_)
                                      : std::string_view(history_).substr(offset - history_start_);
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
        const std::string_view rest = bytes_from(offset);
        const std::size_t length = utf8_character_length(rest);
        const auto byte = static_cast<unsigned char>(rest[0]);
        if (length == 0 || (length == 1 && (byte <= 0x20 || byte == 0x7F)))
            return {};
        return "“" + std::string(rest.substr(0, length)) + "”";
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
        if (byte >= 0x80 && utf8_character_length(bytes_from(offset)) == 0)
            return "不是有效的 UTF-8";
        const std::optional<char> previous = previous_nonspace(offset);
        // The whole character after the backslash, so that the refusal stays valid UTF-8.
        if (previous == '\\')
            return "无效的转义“\\"
                + std::string(bytes_from(offset).substr(0, utf8_character_length(bytes_from(offset)))) + "”";
        const std::string found = shown_character(offset);
        const auto expected = [&](std::string_view what) {
            std::string reason = "应为";
            reason += what;
            if (!found.empty())
                reason += "，遇到的是" + found;
            return reason;
        };
        const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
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
    // A byte-order mark before the text is read past, as RFC 8259 allows.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (state.piece_start_ == 0 && bytes.starts_with(byte_order_mark))
        bytes.remove_prefix(byte_order_mark.size());
    state.piece_ = bytes;
    if (!state.document_start_) {
        const auto first = std::find_if_not(bytes.begin(), bytes.end(), is_json_space);
        if (first != bytes.end())
            state.document_start_
                = state.position_of(state.piece_start_ + static_cast<std::size_t>(first - bytes.begin()));
    }
    if (state.parser_.done()) {
        state.check_trailing(state.piece_start_);
    } else {
        boost::json::error_code error;
        const std::size_t used = state.parser_.write_some(true, bytes.data(), bytes.size(), error);
        if (error)
            state.failed_at(error, state.piece_start_ + used);
        else if (state.parser_.done())
            state.check_trailing(state.piece_start_ + used);
    }
    state.keep_history();
    return !state.failed_;
}

Refusal JsonReader::finish()
{
    State& state = *state_;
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
