// Lines of text shaped once and drawn many times: a cache of QStaticText by string and font, and the one way
// the planner draws a line of a cell, a division or a report in its room. A repaint then draws glyphs that are
// already placed, where QPainter::drawText and the style's item text shape the string with HarfBuzz again
// every time (three times a cell, for the item's size, its elision and its drawing). What a line says and
// where its room is are the caller's affair.
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;
class QRect;

namespace kestrin {

class ShapedText {
public:
    // The line in the font, shaped on first use. The reference holds until the next call.
    [[nodiscard]] const QStaticText& line(const QString& text, const QFont& font);
    // The text cut short with "…" to fit `width`, kept by width and text. The reference holds until the next
    // call.
    [[nodiscard]] const QString& elided(const QString& text, const QFont& font, int width);
    // The line cut short with "…" to fit `width`, or whole where it fits.
    [[nodiscard]] const QStaticText& fitted(const QString& text, const QFont& font, int width);
    // The line drawn in `room`, cut short to fit its width, placed by `alignment` as the style places an
    // item's text (vertically by the line's height, not its ink), in the painter's pen.
    void draw(QPainter& painter, const QRect& room, Qt::Alignment alignment, Qt::LayoutDirection direction,
        const QString& text, const QFont& font);
    void clear();
    // How many lines have been shaped so far: what a frame shaped, where the lines in it were not kept.
    [[nodiscard]] std::uint64_t lines_shaped() const { return lines_shaped_; }

private:
    // Two generations of each: when the newer is full it becomes the older, and what is found in the older
    // moves to the newer, so that the lines in sight stay shaped however far the rows are scrolled.
    template<typename Value> struct Kept {
        QHash<QString, Value> newer;
        QHash<QString, Value> older;
        [[nodiscard]] const Value* find(const QString& key);
        const Value& insert(const QString& key, Value value);
    };
    struct Shaped {
        QFont font;
        Kept<QStaticText> lines;
        Kept<QString> elided;
    };
    Shaped& shaped_in(const QFont& font);

    std::vector<Shaped> fonts_;
    std::uint64_t lines_shaped_ { 0 };
};

} // namespace kestrin
