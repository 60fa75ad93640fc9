// The window as the desktop draws it: run by ctest once for each style, palette, platform theme and scale
// factor (see CMakeLists.txt), it measures what the real widgets render. Texts on the layout's fixed
// colours must keep their contrast, every text must show whole, and the host range must break its lines
// only between its two addresses while its text stays the model's.
//
// The subnet list window must do the same in every one of these environments: its texts keep their
// contrast, selected or not, and every text shows whole, in the main window's font.
//
// The planner window too: each coloured row drawn on its colour's shade for the theme the user sees, its
// text, like every other text of the rows, the divisions and the side panel, at a contrast of 4.5:1 or
// more, also under the mouse; every cell's text inside its cell, every label of the divisions inside its
// bar or cell, the column titles and the side panel whole.
//
// Besides Qt's own variables the environment may set KESTRIN_LOOK_PALETTE=dark (the test sets a dark
// palette on the application) or KESTRIN_LOOK_PALETTE=desktop-dark (the desktop must supply a dark one),
// KESTRIN_LOOK_SCREENSHOT=FILE to save a picture of the window with an address typed,
// KESTRIN_LOOK_LIST_SCREENSHOT=FILE one of the subnet list and KESTRIN_LOOK_PLANNER_SCREENSHOT=FILE one of
// the planner on an office's plan (the user guide's pictures are these, under Fusion, light and dark).
#include "app/contrast.h"
#include "app/divisions_area.h"
#include "app/plan_table_model.h"
#include "app/subnet_list_window.h"
#include "app/text_boxes.h"
#include "app/window_builder.h"
#include "tests/qt/shown_planner.h"
#include "tests/qt/shown_window.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGlyphRun>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace kestrin;
using kestrin::testing::Window;

namespace {

QColor most_common_colour(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb most = 0;
    int count = 0;
    for (auto entry = counts.cbegin(); entry != counts.cend(); ++entry) {
        if (entry.value() > count) {
            most = entry.key();
            count = entry.value();
        }
    }
    return QColor(most);
}

// The background is the colour most pixels have; the text is the pixel that stands out from it most,
// which is the ink at the middle of a stroke (anti-aliased edges stand out less).
struct Rendered {
    QColor background;
    double text_contrast { 1.0 };
};

Rendered measure(const QImage& image)
{
    Rendered rendered { most_common_colour(image) };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            rendered.text_contrast
                = std::max(rendered.text_contrast, contrast_ratio(rendered.background, image.pixelColor(x, y)));
    }
    return rendered;
}

Rendered measure(QWidget* widget)
{
    return measure(widget->grab().toImage());
}

// The part of a widget's picture that a rectangle in the widget's own coordinates covers, at any scale.
QImage part_of(const QImage& drawn, const QRect& rect)
{
    const qreal ratio = drawn.devicePixelRatio();
    return drawn.copy(QRect(rect.topLeft() * ratio, rect.size() * ratio));
}

// The contrast a selection's text must have: the desktop keeps its own colours for it, which in several stock
// palettes (white on Fusion's or Adwaita's blue, 3.7 to 1) stand out less than 4.5 to 1, so as far as that
// pair allows, less what anti-aliasing takes from thin strokes.
double selection_contrast_required(const QWidget& widget)
{
    const QPalette::ColorGroup group = widget.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const double pair = contrast_ratio(
        widget.palette().color(group, QPalette::Highlight), widget.palette().color(group, QPalette::HighlightedText));
    return 0.8 * std::min(4.5, pair);
}

QList<ControlId> binary_boxes()
{
    QList<ControlId> boxes;
    for (int i = 0; i < 4; ++i)
        boxes << sub_host_bin(i) << sub_mask_bin(i) << txt_act_subnet(i) << txt_broad_bin(i);
    return boxes;
}

QByteArray name_of(ControlId id)
{
    return to_qstring(display_name(id)).toUtf8();
}

// On X11 without a window manager the window takes the input focus itself once it is mapped.
bool activate_mapped(Window& window)
{
    QWidget& frame = window.binding.window();
    if (!QTest::qWaitForWindowExposed(&frame))
        return false;
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    return QTest::qWaitForWindowActive(&frame);
}

// Keys go to the first octet box; the binding sends each to the box with the focus, as Qt does.
void type(Window& window, const QString& keys)
{
    QTest::keyClicks(window.box(sub_address(0)), keys);
}

// The characters at the box's left and right edges, as it last drew itself: a line edit works out how
// far it scrolls its text when it paints.
std::pair<int, int> shown_range(QLineEdit* box)
{
    static_cast<void>(box->grab());
    const int middle = box->height() / 2;
    return { box->cursorPositionAt(QPoint(0, middle)), box->cursorPositionAt(QPoint(box->width() - 1, middle)) };
}

// Whole: no character is scrolled out at either edge of the box.
bool shows_whole_text(QLineEdit* box)
{
    return shown_range(box) == std::pair { 0, static_cast<int>(box->text().size()) };
}

// The subnet list, opened by Ctrl+L from the main window, and drawn.
SubnetListWindow* open_list(Window& window, const QString& address, int length)
{
    type(window, address);
    window.model.move_scroll_bar(static_cast<std::int16_t>(length));
    if (!activate_mapped(window))
        return nullptr;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    SubnetListWindow* list = window.binding.subnet_list();
    if (list == nullptr || !QTest::qWaitForWindowExposed(list))
        return nullptr;
    return list;
}

// The rows of the table that show whole.
QList<int> rows_in_sight(const QTableView& table)
{
    QList<int> rows;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QRect rect = table.visualRect(table.model()->index(row, 0));
        if (rect.top() >= 0 && rect.bottom() < table.viewport()->height())
            rows << row;
    }
    return rows;
}

// Each cell's text fits where the style puts an item's text in the cell, in the cell's own font, so none is
// cut short with "…". `rect_of` gives a cell's rectangle, which is the view's own unless cells join columns.
QString cells_not_whole(const QTableView& table, const std::function<QRect(const QModelIndex&)>& rect_of = {})
{
    QStringList cut;
    for (const int row : rows_in_sight(table)) {
        for (int column = 0; column < table.model()->columnCount(); ++column) {
            const QModelIndex index = table.model()->index(row, column);
            QStyleOptionViewItem option;
            option.initFrom(table.viewport());
            const QVariant font = index.data(Qt::FontRole);
            option.font = font.isValid() ? font.value<QFont>().resolve(table.font()) : table.font();
            option.fontMetrics = QFontMetrics(option.font);
            option.rect = rect_of ? rect_of(index) : table.visualRect(index);
            option.text = index.data().toString();
            option.features = QStyleOptionViewItem::HasDisplay;
            option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            const QRect text = table.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &table);
            if (option.fontMetrics.horizontalAdvance(option.text) > text.width()
                || option.fontMetrics.height() > text.height())
                cut << QStringLiteral("row %1, column %2: \"%3\" needs %4 x %5, has %6 x %7")
                           .arg(row)
                           .arg(column)
                           .arg(option.text)
                           .arg(option.fontMetrics.horizontalAdvance(option.text))
                           .arg(option.fontMetrics.height())
                           .arg(text.width())
                           .arg(text.height());
        }
    }
    return cut.join(QStringLiteral("; "));
}

// A cell as the planner draws it: a root's summary reaches from its column to the last.
QRect planner_cell_rect(const PlanTableView& rows, const QModelIndex& index)
{
    QRect rect = rows.visualRect(index);
    if (index.column() == PlanTableModel::summary_column && rows.plan_model()->is_root_row(index.row()))
        rect.setRight(rows.visualRect(index.siblingAtColumn(rows.model()->columnCount() - 1)).right());
    return rect;
}

// A planner on the office's plan, active, with every row in sight and the plain row 10.0.7.0/24 selected.
std::unique_ptr<PlannerWindow> show_office_planner(plan::Plan plan)
{
    auto window = testing::show_planner(std::move(plan));
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    window->select_row(testing::row_of(window->document().plan(), "10.0.7.0/24"));
    QApplication::processEvents();
    return window;
}

// Each row of the planner in sight with text, cell by cell: its text's contrast, below what `required` asks of
// the row, and a coloured row not on its colour's shade in the theme. Empty when every cell is right.
QStringList planner_cells_off(const PlanTableView& rows, plan::Theme theme, const std::function<double(int)>& required)
{
    const plan::Plan& plan = rows.plan_model()->plan();
    const QImage drawn = rows.viewport()->grab().toImage();
    QStringList off;
    for (const int row : rows_in_sight(rows)) {
        const auto& colour = plan.labels(plan.node_at_row(static_cast<std::size_t>(row))).colour;
        const bool selected = rows.selectionModel()->isRowSelected(row);
        // A marked row is tinted with the selection's colour, over its own.
        const auto [marked_first, marked_count] = rows.marked_rows();
        const bool marked = row >= marked_first && row < marked_first + marked_count;
        for (int column = 0; column < rows.model()->columnCount(); ++column) {
            const QModelIndex index = rows.model()->index(row, column);
            if (index.data().toString().isEmpty())
                continue;
            const Rendered rendered = measure(part_of(drawn, planner_cell_rect(rows, index)));
            const QString where = QStringLiteral("row %1 (%2), column %3")
                                      .arg(row)
                                      .arg(index.siblingAtColumn(0).data().toString())
                                      .arg(column);
            if (colour && !selected && !marked) {
                const plan::Rgb shade = colour->background(theme);
                if (rendered.background != QColor(shade.red, shade.green, shade.blue))
                    off << where
                            + QStringLiteral(" is drawn on %1, not on its colour %2")
                                  .arg(rendered.background.name(), QColor(shade.red, shade.green, shade.blue).name());
            }
            if (rendered.text_contrast < required(row))
                off << where
                        + QStringLiteral(" has its text at a contrast of %1, below %2")
                              .arg(rendered.text_contrast, 0, 'f', 2)
                              .arg(required(row), 0, 'f', 2);
        }
    }
    return off;
}

// What a line of text in a font draws: per run, the face, its style and size, and every glyph with its place.
QStringList drawn_glyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(1'000'000);
    layout.endLayout();
    QStringList runs;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        QString drawn = QStringLiteral("%1 %2 %3px:").arg(face.familyName(), face.styleName()).arg(face.pixelSize());
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            drawn += QStringLiteral(" %1@%2,%3").arg(glyphs[i]).arg(positions[i].x()).arg(positions[i].y());
        runs << drawn;
    }
    return runs;
}

MultiLineBox* hosts_box(const Window& window)
{
    return dynamic_cast<MultiLineBox*>(window.binding.widget(ControlId::txt_hosts));
}

// The lines txt_hosts lays its text out in, as the characters each holds.
QStringList shown_lines(const Window& window)
{
    const QString text = hosts_box(window)->contents();
    QStringList lines;
    for (QTextBlock block = window.hosts()->document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << text.mid(block.position() + line.textStart(), line.textLength());
        }
    }
    return lines;
}

}

class WindowLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void texts_on_fixed_colours_keep_their_contrast();
    void binary_boxes_show_all_eight_digits_from_the_first();
    void a_long_text_shows_from_its_start_once_the_box_is_left();
    void every_text_shows_whole_in_the_layout();
    void controls_draw_their_text_in_the_faces_their_fonts_name();
    void host_range_breaks_only_between_its_addresses_data();
    void host_range_breaks_only_between_its_addresses();
    void host_range_text_leaves_the_box_as_the_model_holds_it();
    void subnet_list_texts_keep_their_contrast();
    void subnet_list_shows_every_text_whole();
    void planner_texts_keep_their_contrast();
    void planner_shows_every_text_whole();
};

// The environment must be the one the test is registered for: a style or theme that is not installed
// skips the whole run, with its reason; one that is installed but did not apply fails it.
void WindowLookTest::initTestCase()
{
    const QString style = qEnvironmentVariable("QT_STYLE_OVERRIDE");
    if (!style.isEmpty() && QApplication::style()->name().compare(style, Qt::CaseInsensitive) != 0)
        QSKIP(qPrintable(QStringLiteral("the Qt style %1 is not installed").arg(style)));

    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    if (theme == QStringLiteral("gtk3")) {
        const QDir themes(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes"));
        if (!QFileInfo::exists(themes.filePath(QStringLiteral("libqgtk3.so"))))
            QSKIP("the GTK 3 platform theme (qt6-gtk-platformtheme) is not installed");
    }

    const QString palette = qEnvironmentVariable("KESTRIN_LOOK_PALETTE");
    if (palette == QStringLiteral("dark")) {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(53, 53, 53));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(35, 35, 35));
        dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(53, 53, 53));
        dark.setColor(QPalette::ButtonText, Qt::white);
        dark.setColor(QPalette::Light, QColor(90, 90, 90));
        dark.setColor(QPalette::Midlight, QColor(70, 70, 70));
        dark.setColor(QPalette::Mid, QColor(45, 45, 45));
        dark.setColor(QPalette::Dark, QColor(25, 25, 25));
        dark.setColor(QPalette::Shadow, Qt::black);
        dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(QPalette::HighlightedText, Qt::black);
        QApplication::setPalette(dark);
    }
    if (palette.startsWith(QStringLiteral("dark")) || palette == QStringLiteral("desktop-dark")) {
        const QColor window = QApplication::palette().color(QPalette::Window);
        QVERIFY2(window.lightness() < 128,
            qPrintable(QStringLiteral("the palette is not dark: window colour %1").arg(window.name())));
    }

    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    if (!scale.isEmpty()) {
        Window window;
        QCOMPARE(window.binding.window().devicePixelRatio(), scale.toDouble());
    }
}

// Measured on what the widgets draw, so that a style painting its own colours over the palette is caught
// as surely as a palette that turns the text white.
void WindowLookTest::texts_on_fixed_colours_keep_their_contrast()
{
    Window window;
    type(window, QStringLiteral("192.168.1.77"));
    QVERIFY(activate_mapped(window));
    // For a look at the window in this environment.
    if (const QString screenshot = qEnvironmentVariable("KESTRIN_LOOK_SCREENSHOT"); !screenshot.isEmpty())
        QVERIFY(window.binding.window().grab().save(screenshot));

    QList<ControlId> fixed = binary_boxes();
    for (int i = 0; i < 4; ++i)
        fixed << lbl_info(i);
    for (const ControlId id : fixed) {
        const ControlLayout& layout = layout_of(id);
        QWidget* widget = window.binding.widget(id);
        QVERIFY2(!kestrin::testing::shown_text(widget).isEmpty(), name_of(id));
        const Rendered rendered = measure(widget);
        const QColor stored(layout.back_color->red, layout.back_color->green, layout.back_color->blue);
        QVERIFY2(rendered.background == stored,
            name_of(id) + " is drawn on " + rendered.background.name().toUtf8() + ", not " + stored.name().toUtf8());
        QVERIFY2(rendered.text_contrast >= 4.5,
            name_of(id) + " has its text at a contrast of " + QByteArray::number(rendered.text_contrast, 'f', 2));
    }

    // A selection in a binary box: its text against the selection's own colour.
    QLineEdit* box = window.box(sub_mask_bin(1));
    box->setFocus();
    box->selectAll();
    const Rendered selected = measure(box);
    QVERIFY2(selected.background != QColor(255, 255, 0), "the selection is not drawn");
    QVERIFY2(selected.text_contrast >= 4.5,
        "selected text has a contrast of " + QByteArray::number(selected.text_contrast, 'f', 2));
}

void WindowLookTest::binary_boxes_show_all_eight_digits_from_the_first()
{
    Window window;
    type(window, QStringLiteral("192.168.1.77"));

    for (const ControlId id : binary_boxes()) {
        QLineEdit* box = window.box(id);
        QCOMPARE(box->text().size(), 8);
        QVERIFY2(shows_whole_text(box), name_of(id) + " shows part of " + box->text().toUtf8());
    }
}

void WindowLookTest::a_long_text_shows_from_its_start_once_the_box_is_left()
{
    Window window;
    QVERIFY(activate_mapped(window));
    const QString pasted = QStringLiteral("12abcdefghijklmnopqrstuvwxyz");

    QLineEdit* octet = window.box(sub_address(1));
    QLineEdit* binary = window.box(sub_host_bin(2));
    for (QLineEdit* box : { octet, binary }) {
        box->setFocus();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), pasted);
        QVERIFY(shown_range(box).first > 0);
    }
    window.box(sub_address(0))->setFocus();
    for (QLineEdit* box : { octet, binary })
        QCOMPARE(shown_range(box).first, 0);
}

// Whatever the scale factor and style: every label's text fits inside the label, ink included, every
// single-line box shows all of its text, txt_hosts shows every line, and the controls keep their places.
void WindowLookTest::every_text_shows_whole_in_the_layout()
{
    Window window;
    type(window, QStringLiteral("255.255.255.254"));
    window.model.move_scroll_bar(31);
    QCOMPARE(window.binding.window().size(), QSize(521, 413));

    for (const ControlLayout& layout : control_layouts) {
        QWidget* widget = window.binding.widget(layout.id);
        if (layout.kind != ControlKind::line)
            QVERIFY2(widget->geometry()
                    == QRect(pixels(layout.left), pixels(layout.top), pixels(layout.width), pixels(layout.height)),
                name_of(layout.id));
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QString text = label->text();
            while (text.endsWith(u' '))
                text.chop(1);
            if (text.isEmpty())
                continue;
            // Laid out as the label draws it, from its top left corner: the ink of every glyph, from
            // whichever face it comes, must lie inside the label.
            QTextLayout line_layout(text, label->font());
            line_layout.beginLayout();
            QTextLine line = line_layout.createLine();
            line.setLineWidth(1'000'000);
            line.setPosition(QPointF(0, 0));
            line_layout.endLayout();
            QRectF ink;
            for (const QGlyphRun& run : line_layout.glyphRuns()) {
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype i = 0; i < glyphs.size(); ++i)
                    ink |= run.rawFont().boundingRect(glyphs[i]).translated(positions[i]);
            }
            ink.setWidth(std::max(ink.width(), line.naturalTextWidth()));
            QVERIFY2(QRectF(QPointF(0, 0), QSizeF(label->contentsRect().size())).contains(ink),
                name_of(layout.id) + " draws its text over x " + QByteArray::number(ink.left()) + " to "
                    + QByteArray::number(ink.right()) + ", y " + QByteArray::number(ink.top()) + " to "
                    + QByteArray::number(ink.bottom()));
        } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            if (!box->text().isEmpty())
                QVERIFY2(shows_whole_text(box), name_of(layout.id) + " shows part of " + box->text().toUtf8());
        }
    }

    QPlainTextEdit* hosts = window.hosts();
    QTextCursor first(hosts->document());
    QTextCursor last(hosts->document());
    last.movePosition(QTextCursor::End);
    const int top = hosts->cursorRect(first).top();
    const int bottom = hosts->cursorRect(last).bottom();
    QVERIFY2(top >= 0 && bottom < hosts->viewport()->height(),
        qPrintable(QStringLiteral("txt_hosts shows pixels %1 to %2 of its text in %3")
                       .arg(top)
                       .arg(bottom)
                       .arg(hosts->viewport()->height())));
    for (QTextBlock block = hosts->document()->begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            QVERIFY2(line.naturalTextWidth() <= line.width(),
                qPrintable(QStringLiteral("a line of txt_hosts needs %1 pixels, has %2")
                               .arg(line.naturalTextWidth())
                               .arg(line.width())));
        }
    }
}

// A control's font leaves out the families this desktop lacks (Qt would ask fontconfig about each before
// drawing with the next); it must draw Latin and Chinese glyph for glyph as the font with every family does.
void WindowLookTest::controls_draw_their_text_in_the_faces_their_fonts_name()
{
    Window window;
    type(window, QStringLiteral("192.168.1.77"));
    for (const ControlLayout& layout : control_layouts) {
        if (!layout.font)
            continue;
        QWidget* widget = window.binding.widget(layout.id);
        const QString text = kestrin::testing::shown_text(widget) + QStringLiteral(" C 类地址 到 0123456789 abc");
        QCOMPARE(drawn_glyphs(text, widget->font()), drawn_glyphs(text, stored_font(*layout.font)));
    }
}

void WindowLookTest::host_range_breaks_only_between_its_addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("mask_length");

    QTest::newRow("at start-up") << QString() << 16;
    QTest::newRow("short octets, class A") << "1.0.0.0" << 8;
    QTest::newRow("long octets") << "192.168.100.200" << 24;
    QTest::newRow("the longest addresses") << "255.255.255.254" << 31;
    QTest::newRow("a host on its own") << "172.16.5.4" << 32;
    QTest::newRow("mixed lengths") << "10.200.3.40" << 30;
}

// Each address stays whole on its line, and the second keeps its leading blank: a line after the first
// starts at "到" or at the blank before an address.
void WindowLookTest::host_range_breaks_only_between_its_addresses()
{
    QFETCH(QString, address);
    QFETCH(int, mask_length);
    Window window;
    type(window, address);
    window.model.move_scroll_bar(static_cast<std::int16_t>(mask_length));

    const QString text = window.text(ControlId::txt_hosts);
    const qsizetype to = text.indexOf(u'到');
    QVERIFY(to > 0);
    // The second address starts at its blank, one after the blank that follows "到".
    const qsizetype second = to + 2;
    QCOMPARE(text.mid(second - 1, 2), QStringLiteral("  "));
    const QStringList lines = shown_lines(window);
    QCOMPARE(lines.join(QString()), text);
    qsizetype start = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        start += lines[i - 1].size();
        QVERIFY2(start == to || start == second,
            qPrintable(QStringLiteral("a line starts at \"%1\": %2").arg(lines[i], lines.join(u'|'))));
    }
}

// What the binding reads back, what a copy gives and what a screen reader reads are the model's text, and a
// no-break space the user types stays one.
void WindowLookTest::host_range_text_leaves_the_box_as_the_model_holds_it()
{
    Window window;
    QVERIFY(activate_mapped(window));
    type(window, QStringLiteral("192.168.1.77"));
    MultiLineBox* box = hosts_box(window);
    const QString text = window.text(ControlId::txt_hosts);
    QVERIFY(text.contains(u' '));

    QCOMPARE(box->contents(), text);
    QCOMPARE(box->toPlainText(), text);
    box->selectAll();
    box->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(accessible->text(QAccessible::Value), text);
    QAccessibleTextInterface* reader = accessible->textInterface();
    QVERIFY(reader != nullptr);
    QCOMPARE(reader->text(0, reader->characterCount()), text);
    int start = 0;
    int end = 0;
    QCOMPARE(reader->textAtOffset(2, QAccessible::LineBoundary, &start, &end), text);

    // Right after a blank that shows as a no-break space, where a typed character would take its format.
    box->setFocus();
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(1);
    box->setTextCursor(cursor);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00A0"));
    QApplication::sendEvent(box, &commit);
    const QString typed = QString(text).insert(1, QChar::Nbsp);
    QCOMPARE(window.text(ControlId::txt_hosts), typed);
    QCOMPARE(box->contents(), typed);
    QCOMPARE(reader->text(0, reader->characterCount()), typed);
}

// Measured on what the table draws, row by row: a plain row, an alternate one, the selected one and the two
// marked ones; and the heading and the column titles.
void WindowLookTest::subnet_list_texts_keep_their_contrast()
{
    Window window;
    SubnetListWindow* list = open_list(window, QStringLiteral("192.168.1.77"), 28);
    QVERIFY(list != nullptr);
    QTableView& table = list->table();
    QCOMPARE(table.model()->rowCount(), 16);
    QCOMPARE(table.currentIndex().row(), 4);
    QCOMPARE(rows_in_sight(table).size(), 16);
    if (const QString screenshot = qEnvironmentVariable("KESTRIN_LOOK_LIST_SCREENSHOT"); !screenshot.isEmpty())
        QVERIFY(list->grab().save(screenshot));

    const double selection_required = selection_contrast_required(table);
    const QImage drawn = table.viewport()->grab().toImage();
    QColor selected_background;
    QColor plain_background;
    for (const int row : { 0, 1, 2, 4, 15 }) {
        for (int column = 0; column < table.model()->columnCount(); ++column) {
            const QModelIndex index = table.model()->index(row, column);
            if (index.data().toString().isEmpty())
                continue;
            const QRect cell = table.visualRect(index);
            const Rendered rendered = measure(part_of(drawn, cell));
            const double required = row == 4 ? selection_required : 4.5;
            QVERIFY2(rendered.text_contrast >= required,
                qPrintable(QStringLiteral("row %1, column %2 has its text at a contrast of %3, below %4")
                               .arg(row)
                               .arg(column)
                               .arg(rendered.text_contrast, 0, 'f', 2)
                               .arg(required, 0, 'f', 2)));
            (row == 4 ? selected_background : plain_background) = rendered.background;
        }
    }
    QVERIFY2(selected_background != plain_background, "the selected row is not drawn as selected");

    const Rendered heading = measure(&list->heading());
    QVERIFY2(heading.text_contrast >= 4.5,
        qPrintable(
            QStringLiteral("the heading has its text at a contrast of %1").arg(heading.text_contrast, 0, 'f', 2)));

    // Some styles dim the column titles on purpose (Adwaita draws them at half strength, 2.9 to 1): the titles
    // must stand out as far as those of a plain table in the same style, palette and font.
    QTableView plain;
    plain.setFont(table.font());
    plain.setModel(table.model());
    plain.resize(table.size());
    const double stock = measure(plain.horizontalHeader()).text_contrast;
    const double titles = measure(table.horizontalHeader()).text_contrast;
    QVERIFY2(titles >= 0.9 * std::min(4.5, stock),
        qPrintable(QStringLiteral("the column titles have a contrast of %1, a plain table's %2")
                       .arg(titles, 0, 'f', 2)
                       .arg(stock, 0, 'f', 2)));
}

// The main window's font; the heading on as many lines as it needs; the columns as wide as the widest texts
// that can stand in them and their titles, all in sight when the list opens.
void WindowLookTest::subnet_list_shows_every_text_whole()
{
    Window window;
    SubnetListWindow* list = open_list(window, QStringLiteral("255.255.255.254"), 32);
    QVERIFY(list != nullptr);
    QTableView& table = list->table();
    QCOMPARE(table.model()->rowCount(), 256);
    QCOMPARE(list->font(), window.binding.window().font());
    QCOMPARE(table.font(), window.binding.window().font());

    QLabel& heading = list->heading();
    QVERIFY(!heading.text().isEmpty());
    QVERIFY2(heading.heightForWidth(heading.contentsRect().width()) <= heading.contentsRect().height(),
        qPrintable(QStringLiteral("the heading needs %1 pixels, has %2")
                       .arg(heading.heightForWidth(heading.contentsRect().width()))
                       .arg(heading.contentsRect().height())));
    QHeaderView& titles = *table.horizontalHeader();
    for (int column = 0; column < titles.count(); ++column)
        QVERIFY2(titles.sectionSize(column) >= titles.sectionSizeHint(column), qPrintable(QString::number(column)));
    QCOMPARE(table.horizontalScrollBar()->maximum(), 0);

    // The last rows, "255.255.255.254/32" and the mark for all ones among them, then the first ones.
    QVERIFY(rows_in_sight(table).contains(255));
    QString cut = cells_not_whole(table);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QTest::keyClick(&table, Qt::Key_Home);
    QVERIFY(rows_in_sight(table).contains(0));
    cut = cells_not_whole(table);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

// Measured on what the planner draws: every coloured row on its colour's shade for the theme that the plain
// rows show (light shades on a light desktop, dark ones on a dark desktop), the texts of every row at 4.5:1 or
// more (the selected row's as far as the desktop's selection colours allow), again with the rows of a bar
// marked under the mouse; the labels of the divisions on their bars and cells, the one under the mouse among
// them; the side panel's texts.
void WindowLookTest::planner_texts_keep_their_contrast()
{
    const auto window = show_office_planner(testing::office_plan());
    QVERIFY(window != nullptr);
    PlanTableView& rows = window->rows();
    const plan::Plan& plan = window->document().plan();
    QCOMPARE(rows_in_sight(rows).size(), rows.model()->rowCount());
    if (const QString screenshot = qEnvironmentVariable("KESTRIN_LOOK_PLANNER_SCREENSHOT"); !screenshot.isEmpty())
        QVERIFY(window->grab().save(screenshot));

    const QModelIndex free_row = rows.model()->index(static_cast<int>(testing::row_of(plan, "10.0.15.64/26")), 0);
    const Rendered plain = measure(part_of(rows.viewport()->grab().toImage(), rows.visualRect(free_row)));
    const plan::Theme theme = plain.background.lightness() < 128 ? plan::Theme::dark : plan::Theme::light;
    const double selection_required = selection_contrast_required(rows);
    const auto required = [&](int row) { return rows.selectionModel()->isRowSelected(row) ? selection_required : 4.5; };
    QStringList off = planner_cells_off(rows, theme, required);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));

    DivisionsArea& divisions = rows.divisions();
    const auto labels_off = [&divisions](double hovered_required) {
        const QImage drawn = divisions.grab().toImage();
        QStringList off;
        for (const planner::Division& division : divisions.in_sight().divisions) {
            const auto room = divisions.label_room(division);
            // A cell that cannot be divided says so by its dimmed label, as a disabled button does.
            if (!room || !division.enabled)
                continue;
            const Rendered rendered = measure(part_of(drawn, room->rect));
            const double required
                = rendered.background == divisions.palette().color(QPalette::Highlight) ? hovered_required : 4.5;
            if (rendered.text_contrast < required)
                off << QStringLiteral("the division of %1 has its label at a contrast of %2 on %3")
                           .arg(testing::text_of(division.block))
                           .arg(rendered.text_contrast, 0, 'f', 2)
                           .arg(rendered.background.name());
        }
        return off;
    };
    off = labels_off(selection_required);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));

    // The mouse on the bar of 办公楼 marks the rows of its eight leaves, seven of them coloured.
    const auto bar = std::find_if(divisions.in_sight().divisions.begin(), divisions.in_sight().divisions.end(),
        [](const planner::Division& division) {
            return division.block == testing::block("10.0.0.0/21") && division.action == planner::DivisionAction::join;
        });
    QVERIFY(bar != divisions.in_sight().divisions.end());
    // Sent, not moved there: at twice the scale the window reaches past the offscreen screen, where the
    // platform drops a moved mouse.
    const QPoint on_bar = divisions.division_rect(*bar).center();
    QMouseEvent hover(
        QEvent::MouseMove, on_bar, divisions.mapToGlobal(on_bar), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&divisions, &hover);
    QCOMPARE(rows.marked_rows(), (std::pair<qint64, qint64>(1, 8)));
    off = planner_cells_off(rows, theme, required);
    QVERIFY2(off.isEmpty(), qPrintable(QStringLiteral("marked: ") + off.join(QStringLiteral("; "))));
    off = labels_off(selection_required);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&divisions, &leave);
    QCOMPARE(rows.marked_rows(), (std::pair<qint64, qint64>(0, 0)));

    // The side panel on a row with a name and a note, so that each of its boxes has text to measure.
    window->select_row(testing::row_of(plan, "10.0.4.0/24"));
    QApplication::processEvents();
    QDockWidget& panel = window->details_panel();
    for (const char* name : { "details_name", "details_report", "details_note" }) {
        QWidget* widget = panel.findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(widget != nullptr, name);
        const Rendered rendered = measure(widget);
        QVERIFY2(rendered.text_contrast >= 4.5,
            qPrintable(QStringLiteral("%1 has its text at a contrast of %2")
                           .arg(QString::fromLatin1(name))
                           .arg(rendered.text_contrast, 0, 'f', 2)));
    }
}

// Every cell's text inside its cell in its own font (a root's row is bold, and its summary reaches to the last
// column), IPv6 rows among them; the column titles whole; every label of the divisions inside its bar or
// cell, across it or along it, and not cut short; the side panel's block name whole.
void WindowLookTest::planner_shows_every_text_whole()
{
    plan::Plan plan = testing::office_plan();
    for (const plan::Edit& edit : { plan::Edit { plan::AddRoot { testing::block("2001:db8::/48") } },
             plan::Edit { plan::SetName { testing::block("2001:db8::/48"), "IPv6 实验网" } },
             plan::Edit { plan::DivideNibble { testing::block("2001:db8::/48") } },
             plan::Edit { plan::SetName { testing::block("2001:db8:0:f000::/52"), "测试床" } },
             plan::Edit { plan::SetNote { testing::block("2001:db8:0:f000::/52"), "一行备注" } } })
        QVERIFY(std::holds_alternative<plan::Change>(plan::apply(plan, edit)));
    const auto window = show_office_planner(std::move(plan));
    QVERIFY(window != nullptr);
    PlanTableView& rows = window->rows();
    QCOMPARE(rows_in_sight(rows).size(), rows.model()->rowCount());

    QString cut = cells_not_whole(rows, [&rows](const QModelIndex& index) { return planner_cell_rect(rows, index); });
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QHeaderView& titles = *rows.horizontalHeader();
    for (int column = 0; column < titles.count(); ++column)
        QVERIFY2(titles.sectionSize(column) >= titles.sectionSizeHint(column), qPrintable(QString::number(column)));

    // A label's ink, where the area draws it (turned along a bar where it runs along), must lie inside the
    // room within the division's border, and the label must show whole.
    const DivisionsArea& divisions = rows.divisions();
    const QFontMetrics metrics = divisions.fontMetrics();
    QStringList off;
    for (const planner::Division& division : divisions.in_sight().divisions) {
        const auto room = divisions.label_room(division);
        QVERIFY2(room, qPrintable(testing::text_of(division.block)));
        const QString label = to_qstring(division.label);
        const QSize reading = room->along ? room->rect.size().transposed() : room->rect.size();
        const QRect ink = metrics.tightBoundingRect(room->text).translated(room->baseline);
        if (room->text != label || !QRect(QPoint(0, 0), reading).contains(ink))
            off << QStringLiteral("the label \"%1\" of %2, drawn as \"%3\", has its ink at %4,%5 %6 x %7 in a room "
                                  "of %8 x %9%10")
                       .arg(label, testing::text_of(division.block), room->text)
                       .arg(ink.x())
                       .arg(ink.y())
                       .arg(ink.width())
                       .arg(ink.height())
                       .arg(reading.width())
                       .arg(reading.height())
                       .arg(room->along ? QStringLiteral(", along its bar") : QString());
    }
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));

    auto* name = window->details_panel().findChild<QLabel*>(QStringLiteral("details_name"));
    QVERIFY(name != nullptr && !name->text().isEmpty());
    QVERIFY2(
        name->fontMetrics().horizontalAdvance(name->text()) <= name->contentsRect().width(), qPrintable(name->text()));
}

QTEST_MAIN(WindowLookTest)
#include "window_look_test.moc"
