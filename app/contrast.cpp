/*
 * Converts each colour's sRGB channels to linear light and weights them into a relative luminance.
 * Two luminances are then compared as a ratio, and readable_text_on uses that ratio to pick black
 * or white.
 */
#include "app/contrast.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

    double linear(double channel)
    {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    }

    double relative_luminance(const QColor& colour)
    {
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    }

}

double contrast_ratio(const QColor& first, const QColor& second)
{
    const double one = relative_luminance(first);
    const double other = relative_luminance(second);
    // The 0.05 keeps black's zero luminance off the divisor: white on black gives 1.05 / 0.05 =
    // 21.
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

QColor readable_text_on(const QColor& background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // When both ratios are equal, black is chosen.
    return contrast_ratio(background, black) >= contrast_ratio(background, white) ? black : white;
}

} // namespace kestrin
