/*
 * Converts between character counts and UTF-16 code unit positions, counting a high surrogate
 * followed by a low one as a single character.
 */
#include "app/qt_text.h"

#include <algorithm>

namespace kestrin {

namespace {

    // A low surrogate that follows a high one continues the character before it.
    bool continues_character(const QString& text, qsizetype at)
    {
        return at > 0 && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate();
    }

}

int utf16_position(const QString& text, std::size_t characters)
{
    qsizetype at = 0;
    for (std::size_t counted = 0; at < text.size(); ++at) {
        if (continues_character(text, at))
            continue;
        // Example: in "a😀b" the emoji takes units 1 and 2, so unit 2 is skipped and character 2,
        // the b, starts at unit 3.
        if (counted++ == characters)
            return static_cast<int>(at);
    }
    return static_cast<int>(text.size());
}

std::size_t character_position(const QString& text, int position)
{
    std::size_t characters = 0;
    const qsizetype end = std::min<qsizetype>(position, text.size());
    for (qsizetype at = 0; at < end; ++at) {
        if (!continues_character(text, at))
            ++characters;
    }
    return characters;
}

} // namespace kestrin
