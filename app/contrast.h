// Contrast between two colours as WCAG defines it, for choosing the text colour that goes with a fixed
// background and for measuring what the window draws. Knows nothing of widgets.
#pragma once

#include <QColor>

namespace kestrin {

// 1 for the same colour, 21 for black on white.
[[nodiscard]] double contrast_ratio(const QColor& first, const QColor& second);

// Black or white, whichever stands out more on `background`.
[[nodiscard]] QColor readable_text_on(const QColor& background);

} // namespace kestrin
