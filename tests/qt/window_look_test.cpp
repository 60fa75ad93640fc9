// The window as the desktop draws it: run by ctest once for each style, palette, platform theme and scale
// factor (see CMakeLists.txt), it measures what the real widgets render. Texts on the layout's fixed
// colours must keep their contrast, every text must show whole, and the host range must break its lines
// only between its two addresses while its text stays the model's.
//
// Besides Qt's own variables the environment may set KESTRIN_LOOK_PALETTE=dark (the test sets a dark
// palette on the application) or KESTRIN_LOOK_PALETTE=desktop-dark (the desktop must supply a dark one),
// and KESTRIN_LOOK_SCREENSHOT=FILE to save a picture of the window with an address typed.
#include "app/contrast.h"
#include "app/text_boxes.h"
#include "app/window_builder.h"
#include "tests/qt/shown_window.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QRawFont>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>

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

Rendered measure(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    Rendered rendered { most_common_colour(image) };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            rendered.text_contrast
                = std::max(rendered.text_contrast, contrast_ratio(rendered.background, image.pixelColor(x, y)));
    }
    return rendered;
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

QTEST_MAIN(WindowLookTest)
#include "window_look_test.moc"
