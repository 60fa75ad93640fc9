// A row's colour: one of twelve named colours, each with a shade for the light theme and one for the dark,
// or a custom `#rrggbb`. Reads and writes the file's form, picks black or white text by WCAG contrast, and
// finds the named colour nearest to any other (for imports). Knows no toolkit: the window turns an Rgb into
// its own colour type.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::plan {

enum class NamedColour {
    red,
    orange,
    yellow,
    green,
    teal,
    cyan,
    blue,
    indigo,
    purple,
    pink,
    brown,
    grey
};

inline constexpr std::array<NamedColour, 12> named_colours { NamedColour::red, NamedColour::orange, NamedColour::yellow,
    NamedColour::green, NamedColour::teal, NamedColour::cyan, NamedColour::blue, NamedColour::indigo,
    NamedColour::purple, NamedColour::pink, NamedColour::brown, NamedColour::grey };

// The colour's name as the file writes it: "red", "orange", ….
[[nodiscard]] std::string_view colour_name(NamedColour colour);

struct Rgb {
    std::uint8_t red { 0 };
    std::uint8_t green { 0 };
    std::uint8_t blue { 0 };

    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb black { 0, 0, 0 };
inline constexpr Rgb white { 255, 255, 255 };

enum class Theme {
    light,
    dark
};

class Colour {
public:
    constexpr Colour(NamedColour named)
        : named_ { named }
    {
    }
    [[nodiscard]] static constexpr Colour custom(Rgb rgb) { return Colour { std::nullopt, rgb }; }

    // A colour's name, or '#' and six hexadecimal digits; letters in either case. Nothing for any other text.
    [[nodiscard]] static std::optional<Colour> read(std::string_view text);

    // The canonical form: the name, or '#' and six lower-case digits.
    [[nodiscard]] std::string text() const;

    // The named colour, or nothing for a custom one.
    [[nodiscard]] constexpr std::optional<NamedColour> named() const { return named_; }

    // The row's background: the named colour's shade for the theme; a custom colour is itself in both.
    [[nodiscard]] Rgb background(Theme theme) const;
    // Black or white, whichever has the higher contrast with the background. Every named shade has at least
    // 4.5:1 with its text; a custom colour may have less.
    [[nodiscard]] Rgb text_on(Theme theme) const;

    friend constexpr bool operator==(const Colour&, const Colour&) = default;

private:
    constexpr Colour(std::optional<NamedColour> named, Rgb rgb)
        : named_ { named }
        , rgb_ { rgb }
    {
    }

    std::optional<NamedColour> named_;
    Rgb rgb_ {}; // a custom colour's value
};

// WCAG 2 relative luminance (sRGB) and the contrast ratio of two colours, from 1 to 21.
[[nodiscard]] double relative_luminance(Rgb colour);
[[nodiscard]] double contrast_ratio(Rgb a, Rgb b);

// The named colour that looks nearest: the least CIEDE2000 difference to its light shade, its dark shade or
// its plain swatch.
[[nodiscard]] NamedColour nearest_named(Rgb colour);

} // namespace kestrin::plan
