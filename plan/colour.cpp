#include "plan/colour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrin::plan {

namespace {

    struct Shades {
        std::string_view name;
        Rgb light; // behind black text in a light theme
        Rgb dark; // behind white text in a dark theme
        Rgb swatch; // the plain colour, which imports are matched against too
    };

    // Each shade is chosen for a contrast of at least 4.5:1 with its text (WCAG AA); a test checks all 24.
    constexpr std::array<Shades, 12> shades { {
        { "red", { 0xfe, 0xca, 0xca }, { 0xb9, 0x1c, 0x1c }, { 0xef, 0x44, 0x44 } },
        { "orange", { 0xfe, 0xd7, 0xaa }, { 0xc2, 0x41, 0x0c }, { 0xf9, 0x73, 0x16 } },
        { "yellow", { 0xfe, 0xf0, 0x8a }, { 0xa1, 0x62, 0x07 }, { 0xea, 0xb3, 0x08 } },
        { "green", { 0xbb, 0xf7, 0xd0 }, { 0x15, 0x80, 0x3d }, { 0x22, 0xc5, 0x5e } },
        { "teal", { 0x99, 0xf6, 0xe4 }, { 0x0f, 0x76, 0x6e }, { 0x14, 0xb8, 0xa6 } },
        { "cyan", { 0xa5, 0xf3, 0xfc }, { 0x0e, 0x74, 0x90 }, { 0x06, 0xb6, 0xd4 } },
        { "blue", { 0xbf, 0xdb, 0xfe }, { 0x1d, 0x4e, 0xd8 }, { 0x3b, 0x82, 0xf6 } },
        { "indigo", { 0xc7, 0xd2, 0xfe }, { 0x43, 0x38, 0xca }, { 0x63, 0x66, 0xf1 } },
        { "purple", { 0xe9, 0xd5, 0xff }, { 0x7e, 0x22, 0xce }, { 0xa8, 0x55, 0xf7 } },
        { "pink", { 0xfb, 0xcf, 0xe8 }, { 0xbe, 0x18, 0x5d }, { 0xec, 0x48, 0x99 } },
        { "brown", { 0xe7, 0xd3, 0xc1 }, { 0x7c, 0x4a, 0x2d }, { 0x92, 0x63, 0x3f } },
        { "grey", { 0xe5, 0xe7, 0xeb }, { 0x4b, 0x55, 0x63 }, { 0x6b, 0x72, 0x80 } },
    } };

    const Shades& shades_of(NamedColour colour)
    {
        return shades[static_cast<std::size_t>(colour)];
    }

    char lower(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    int hex_value(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = lower(c);
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    }

    double linear(std::uint8_t channel)
    {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    }

    struct Lab {
        double lightness, a, b;
    };

    // CIELAB under D65, from sRGB.
    Lab lab_of(Rgb colour)
    {
        const double r = linear(colour.red), g = linear(colour.green), b = linear(colour.blue);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        const auto f
            = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
        return { 116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z)) };
    }

    double distance(Lab p, Lab q)
    {
        return std::hypot(p.lightness - q.lightness, p.a - q.a, p.b - q.b);
    }

} // namespace

std::string_view colour_name(NamedColour colour)
{
    return shades_of(colour).name;
}

std::optional<Colour> Colour::read(std::string_view text)
{
    if (text.size() == 7 && text[0] == '#') {
        std::array<int, 6> digits {};
        for (std::size_t i = 0; i < digits.size(); ++i) {
            digits[i] = hex_value(text[i + 1]);
            if (digits[i] < 0)
                return std::nullopt;
        }
        const auto channel
            = [&digits](std::size_t i) { return static_cast<std::uint8_t>(digits[i] * 16 + digits[i + 1]); };
        return custom({ channel(0), channel(2), channel(4) });
    }
    for (const NamedColour colour : named_colours) {
        const std::string_view name = colour_name(colour);
        if (std::ranges::equal(name, text, [](char a, char b) { return a == lower(b); }))
            return Colour { colour };
    }
    return std::nullopt;
}

std::string Colour::text() const
{
    if (named_)
        return std::string { colour_name(*named_) };
    constexpr std::string_view digits = "0123456789abcdef";
    std::string out = "#";
    for (const std::uint8_t channel : { rgb_.red, rgb_.green, rgb_.blue }) {
        out += digits[channel >> 4];
        out += digits[channel & 0xF];
    }
    return out;
}

Rgb Colour::background(Theme theme) const
{
    if (!named_)
        return rgb_;
    return theme == Theme::light ? shades_of(*named_).light : shades_of(*named_).dark;
}

Rgb Colour::text_on(Theme theme) const
{
    const Rgb behind = background(theme);
    return contrast_ratio(behind, black) >= contrast_ratio(behind, white) ? black : white;
}

double relative_luminance(Rgb colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrast_ratio(Rgb a, Rgb b)
{
    const double first = relative_luminance(a), second = relative_luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

NamedColour nearest_named(Rgb colour)
{
    const Lab target = lab_of(colour);
    NamedColour nearest = NamedColour::grey;
    double best = std::numeric_limits<double>::infinity();
    for (const NamedColour candidate : named_colours) {
        const Shades& shade = shades_of(candidate);
        for (const Rgb reference : { shade.light, shade.dark, shade.swatch }) {
            const double d = distance(target, lab_of(reference));
            if (d < best) {
                best = d;
                nearest = candidate;
            }
        }
    }
    return nearest;
}

} // namespace kestrin::plan
