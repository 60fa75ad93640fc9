/*
 * Keeps one table of light, dark and swatch shades for the twelve named colours, indexed by the
 * enum. Reading and writing a colour's text, choosing a theme's background and its text colour,
 * and matching imports all build on that table. Contrast uses WCAG relative luminance of
 * linearised sRGB channels. Nearness converts to CIELAB and compares with CIEDE2000 against all
 * three shades of every named colour.
 */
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
        // The table's rows follow the enum's order, so an enumerator's value is its row;
        // reordering either one breaks every lookup.
        return shades[static_cast<std::size_t>(colour)];
    }

    char lower(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    // Returns -1 for a character that is no hexadecimal digit, and read() rejects the text on it.
    int hex_value(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = lower(c);
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    }

    double linear(std::uint8_t channel)
    {
        // Undoes the sRGB transfer curve: channel 10 gives 10/255 ≈ 0.0392, which is under the
        // 0.04045 knee, so the result is 0.0392 / 12.92 ≈ 0.0030.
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
        // X and Z are divided by the D65 white point, so white gives x = y = z ≈ 1, which means
        // lightness 100 with a and b near 0.
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        // A cube root above (6/29)^3 and a straight line below it; both give 6/29 at the join, so
        // f is continuous.
        const auto f
            = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
        return { 116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z)) };
    }

    // CIEDE2000 (Sharma, Wu and Dalal's formulation): CIE76's plain distance takes saturated blue for
    // purple, which this one corrects.
    double distance(Lab p, Lab q)
    {
        constexpr double pi = 3.14159265358979323846;
        const auto degrees = [](double radians) { return radians * 180.0 / pi; };
        const auto radians = [](double degrees) { return degrees * pi / 180.0; };
        const double chroma_mean = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2.0;
        // g stretches a* for greyish colours: at a mean chroma of 0 it is 0.5, so a* grows by
        // half, and it tends to 0 for chromas far above 25.
        const double g
            = 0.5 * (1.0 - std::sqrt(std::pow(chroma_mean, 7) / (std::pow(chroma_mean, 7) + std::pow(25.0, 7))));
        const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
        const double c1 = std::hypot(a1, p.b), c2 = std::hypot(a2, q.b);
        const auto hue = [&degrees](double b, double a) {
            if (a == 0.0 && b == 0.0)
                return 0.0;
            const double h = degrees(std::atan2(b, a));
            return h < 0.0 ? h + 360.0 : h;
        };
        const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
        const double delta_l = q.lightness - p.lightness, delta_c = c2 - c1;
        double delta_h = 0.0;
        // When either chroma is 0 the hue difference stays 0; otherwise it is wrapped into [−180,
        // 180], so hues 350 and 10 differ by 20, not −340.
        if (c1 * c2 != 0.0) {
            delta_h = h2 - h1;
            if (delta_h > 180.0)
                delta_h -= 360.0;
            else if (delta_h < -180.0)
                delta_h += 360.0;
        }
        const double delta_big_h = 2.0 * std::sqrt(c1 * c2) * std::sin(radians(delta_h / 2.0));
        const double l_mean = (p.lightness + q.lightness) / 2.0, c_mean = (c1 + c2) / 2.0;
        // The mean hue also takes the short way round. For 350 and 10 the gap is 340 and the sum
        // 360 is not below 360, so the mean is (360 − 360) / 2 = 0. With a chroma of 0 the plain
        // sum is kept.
        double h_mean = h1 + h2;
        if (c1 * c2 != 0.0) {
            if (std::abs(h1 - h2) <= 180.0)
                h_mean /= 2.0;
            else
                h_mean = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
        }
        const double t = 1.0 - 0.17 * std::cos(radians(h_mean - 30.0)) + 0.24 * std::cos(radians(2.0 * h_mean))
            + 0.32 * std::cos(radians(3.0 * h_mean + 6.0)) - 0.20 * std::cos(radians(4.0 * h_mean - 63.0));
        // delta_theta peaks at 30 for a mean hue of 275 and fades within a few tens of degrees of
        // it; r_t then couples the chroma and hue terms only there.
        const double delta_theta = 30.0 * std::exp(-std::pow((h_mean - 275.0) / 25.0, 2));
        const double r_c = 2.0 * std::sqrt(std::pow(c_mean, 7) / (std::pow(c_mean, 7) + std::pow(25.0, 7)));
        const double s_l = 1.0 + 0.015 * std::pow(l_mean - 50.0, 2) / std::sqrt(20.0 + std::pow(l_mean - 50.0, 2));
        const double s_c = 1.0 + 0.045 * c_mean;
        const double s_h = 1.0 + 0.015 * c_mean * t;
        const double r_t = -std::sin(radians(2.0 * delta_theta)) * r_c;
        const double l = delta_l / s_l, c = delta_c / s_c, h = delta_big_h / s_h;
        return std::sqrt(l * l + c * c + h * h + r_t * c * h);
    }

} // namespace

std::string_view colour_name(NamedColour colour)
{
    return shades_of(colour).name;
}

std::optional<Colour> Colour::read(std::string_view text)
{
    // Seven characters starting with '#' are read as six hex digits, one pair per channel, so
    // "#1A2b3c" gives red 0x1a = 26, green 43 and blue 60.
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
        // Only the text side is lowered, because every name is lower case; ranges::equal also
        // requires equal lengths, so "Re" and "reds" fail.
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
    // Reached only for custom colours: each channel's high nibble and then its low nibble become
    // lower-case digits, and read() turns them back into the same value.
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
    // A tie goes to black.
    return contrast_ratio(behind, black) >= contrast_ratio(behind, white) ? black : white;
}

double relative_luminance(Rgb colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrast_ratio(Rgb a, Rgb b)
{
    const double first = relative_luminance(a), second = relative_luminance(b);
    // The 0.05 added to each side keeps the ratio finite: white on black gives (1 + 0.05) / (0 +
    // 0.05) = 21, and any colour with itself gives 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

NamedColour nearest_named(Rgb colour)
{
    const Lab target = lab_of(colour);
    // The strict < keeps the first of several equal distances, in named_colours order; grey
    // remains only if no distance falls below infinity.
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
