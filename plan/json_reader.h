// Reads JSON text as it arrives, in pieces of any size, and hands its values one by one to a document that
// knows what they mean (a plan file, a web calculator's export), so that memory holds what the document
// keeps and never a tree of the whole text. Says where and why in one line of Chinese: a line and a column
// counted in characters from 1, then the reason, for text that is not JSON and for a document's own
// refusals, which get the place of the value that caused them. What a value means is the document's; the
// reader knows no plan. Used by plan_file.cpp and import.cpp only: Boost.JSON stays inside json_reader.cpp.
#pragma once

#include "plan/labels.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::plan::detail {

// Why a document refuses a value, without where: the reader adds the place.
using Refusal = std::optional<std::string>;

enum class JsonScalar {
    number, // any number but an integer that fits 64 bits
    boolean,
    null
};

class JsonDocument {
public:
    virtual ~JsonDocument() = default;

    virtual Refusal begin_object() = 0;
    virtual Refusal end_object() = 0;
    virtual Refusal begin_array() = 0;
    virtual Refusal end_array() = 0;
    virtual Refusal key(std::string_view key) = 0;
    virtual Refusal string(std::string_view value) = 0;
    virtual Refusal integer(std::int64_t value) = 0;
    virtual Refusal scalar(JsonScalar kind) = 0;
    // The string or key under way is longer than any the reader keeps (longest_string): why it may not be.
    [[nodiscard]] virtual std::string too_long() const = 0;
    // After the whole value: what the document as a whole lacks, placed at its first character.
    virtual Refusal end_document() = 0;
};

// The longest string or key the reader keeps: a note of note_limit characters of four bytes each. A longer
// one is refused as it arrives, so that no string costs more memory than that.
inline constexpr std::size_t longest_string = 4 * note_limit;

// "第 3 行第 7 列：" and the reason.
[[nodiscard]] std::string placed(std::size_t line, std::size_t column, std::string_view why);

class JsonReader {
public:
    explicit JsonReader(JsonDocument& document);
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // The next bytes of the text; false once the text is refused (later bytes are ignored).
    bool add(std::string_view bytes);
    // The end of the text: nothing when it held one JSON value, which the document took whole.
    [[nodiscard]] Refusal finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace kestrin::plan::detail
