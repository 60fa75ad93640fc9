#include "app/shaped_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QStyle>
#include <QtMath>

#include <algorithm>

namespace kestrin {

namespace {

    // Lines kept for a font in each generation: a page of rows is about 150, and the pages shaped ahead of
    // the rows in sight about 600.
    constexpr qsizetype lines_kept = 4096;
    constexpr std::size_t fonts_kept = 8;

}

template<typename Value> const Value* ShapedText::Kept<Value>::find(const QString& key)
{
    if (const auto found = newer.constFind(key); found != newer.constEnd())
        return &*found;
    const auto old = older.find(key);
    if (old == older.end())
        return nullptr;
    Value value = std::move(*old);
    older.erase(old);
    return &insert(key, std::move(value));
}

template<typename Value> const Value& ShapedText::Kept<Value>::insert(const QString& key, Value value)
{
    if (newer.size() >= lines_kept) {
        older = std::move(newer);
        newer = {};
    }
    return *newer.insert(key, std::move(value));
}

ShapedText::Shaped& ShapedText::shaped_in(const QFont& font)
{
    for (Shaped& shaped : fonts_) {
        if (shaped.font == font)
            return shaped;
    }
    // A window draws in a few fonts; after changes of font, the old ones go.
    if (fonts_.size() >= fonts_kept)
        fonts_.clear();
    fonts_.push_back(Shaped { font, {}, {} });
    return fonts_.back();
}

const QStaticText& ShapedText::line(const QString& text, const QFont& font)
{
    Shaped& shaped = shaped_in(font);
    if (const QStaticText* found = shaped.lines.find(text))
        return *found;
    QStaticText line(text);
    line.setTextFormat(Qt::PlainText);
    line.prepare(QTransform(), font);
    ++lines_shaped_;
    return shaped.lines.insert(text, std::move(line));
}

const QString& ShapedText::elided(const QString& text, const QFont& font, int width)
{
    Shaped& shaped = shaped_in(font);
    const QString key = QString::number(width) + QLatin1Char('\n') + text;
    if (const QString* found = shaped.elided.find(key))
        return *found;
    return shaped.elided.insert(key, QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
}

const QStaticText& ShapedText::fitted(const QString& text, const QFont& font, int width)
{
    const QStaticText& whole = line(text, font);
    if (whole.size().width() <= width)
        return whole;
    // A copy: the cut text's reference holds only until the next call.
    const QString cut = elided(text, font, width);
    return line(cut, font);
}

void ShapedText::draw(QPainter& painter, const QRect& room, Qt::Alignment alignment, Qt::LayoutDirection direction,
    const QString& text, const QFont& font)
{
    if (text.isEmpty() || room.width() <= 0)
        return;
    const QStaticText& shaped = fitted(text, font, room.width());
    // As high as its lines, which a fallback font for some of its characters may make higher than the font's.
    const QSize size(std::min(qCeil(shaped.size().width()), room.width()), static_cast<int>(shaped.size().height()));
    if (painter.font() != font)
        painter.setFont(font);
    painter.drawStaticText(QStyle::alignedRect(direction, alignment, size, room).topLeft(), shaped);
}

void ShapedText::clear()
{
    fonts_.clear();
}

} // namespace kestrin
