/*
 * Checks the text a user gives a block or a plan and says, in one line of Chinese, why it cannot
 * be kept. Names and titles must be valid UTF-8, hold at most name_limit characters and stay on
 * one line. Notes need only be valid UTF-8 within note_limit characters.
 */
#include "plan/labels.h"

#include "text/utf8.h"

#include <string>

namespace kestrin::plan {

namespace {

    // A line break of any kind that a text field or a terminal would break at.
    bool has_line_break(std::string_view text)
    {
        // line_refusal calls this only after text_refusal has found valid UTF-8, so searching for
        // whole multi-byte runs cannot match inside another character.
        return text.find_first_of("\n\r\v\f") != std::string_view::npos
            || text.find("\xC2\x85") != std::string_view::npos || text.find("\xE2\x80\xA8") != std::string_view::npos
            || text.find("\xE2\x80\xA9") != std::string_view::npos;
    }

    std::optional<std::string> text_refusal(std::string_view text, std::string_view what, std::size_t limit)
    {
        // Validity comes first, so character_count only ever counts valid UTF-8, and invalid text
        // is refused whatever its length.
        if (!utf8::is_valid(text))
            return std::string { what } + "不是有效的 UTF-8 文本";
        const std::size_t characters = utf8::character_count(text);
        // For example, a 201-character name gives "名称有 201 个字符，最多 200 个".
        if (characters > limit)
            return std::string { what } + "有 " + std::to_string(characters) + " 个字符，最多 " + std::to_string(limit)
                + " 个";
        return std::nullopt;
    }

    std::optional<std::string> line_refusal(std::string_view text, std::string_view what)
    {
        // The checks run in order (encoding, then length, then line breaks), and only the first
        // failing reason is returned.
        if (auto refusal = text_refusal(text, what, name_limit))
            return refusal;
        if (has_line_break(text))
            return std::string { what } + "只能有一行";
        return std::nullopt;
    }

} // namespace

std::optional<std::string> name_refusal(std::string_view name)
{
    return line_refusal(name, "名称");
}

std::optional<std::string> note_refusal(std::string_view note)
{
    return text_refusal(note, "备注", note_limit);
}

std::optional<std::string> title_refusal(std::string_view title)
{
    return line_refusal(title, "标题");
}

} // namespace kestrin::plan
