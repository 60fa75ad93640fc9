/*
 * Builds one standard-error line from a reason and the user's text, quoting at most
 * quoted_characters characters of that text.
 */
#include "cli/messages.h"

#include "text/utf8.h"

namespace kestrin::cli {

std::string message(std::string_view reason, std::string_view text)
{
    std::string line = "kestrin: ";
    line.append(reason).append(" \"");
    const std::string_view quoted = utf8::first_characters(text, quoted_characters);
    line += utf8::one_line(quoted);
    // A prefix shorter than the text means the text was cut.
    if (quoted.size() < text.size())
        line += "…";
    line += '"';
    return line;
}

} // namespace kestrin::cli
