// Drives the real window through its widgets, as a user does, and checks that the widgets show what the
// model holds and that the user's input reaches the model as the model's events. The arithmetic itself is
// tested in tests/unit; here it only shows that the input went through.
#include "app/display_session.h"
#include "app/window_binding.h"
#include "tests/qt/event_probes.h"
#include "tests/qt/shown_window.h"
#include "window/window_model.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using namespace kestrin;

namespace {

using kestrin::testing::Deadline;
using kestrin::testing::Window;

using kestrin::testing::activate;
using kestrin::testing::shown_text;

// Key clicks go where the keyboard focus is, as a user's keys do.
void type(const QString& keys)
{
    // The focus widget is looked up again for every character, so when a key moves the focus (a
    // dot in an octet box does, as the address test shows), the following characters go to the new
    // box.
    for (QChar key : keys)
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
}

// The key goes to whichever widget holds the focus at the moment of the call; no text is attached
// beyond what QTest derives from the key itself.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Where Qt puts the caret in a single-line box or in txt_hosts, in characters.
int caret_of(QWidget* box)
{
    // A QLineEdit reports its caret directly; any other box handed in is taken to be a
    // QPlainTextEdit, whose caret is the position of its text cursor.
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->cursorPosition();
    return qobject_cast<QPlainTextEdit*>(box)->textCursor().position();
}

// Same split as caret_of: line edits answer for themselves, everything else is treated as a
// QPlainTextEdit and asked through its text cursor.
bool has_selection(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->hasSelectedText();
    return qobject_cast<QPlainTextEdit*>(box)->textCursor().hasSelection();
}

// A point on the box's first line where a click puts Qt's caret before character `position`; for
// txt_hosts in its viewport, which takes the mouse.
QPoint point_for_caret(QWidget* box, int position)
{
    // Scans the vertical middle of the line edit pixel by pixel from the left and returns the
    // first x that Qt maps to `position`, so the click lands at the leftmost pixel giving that
    // caret.
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        for (int x = 0; x < line->width(); ++x) {
            const QPoint point(x, line->height() / 2);
            if (line->cursorPositionAt(point) == position)
                return point;
        }
        // No pixel maps to the position: the default QPoint (0, 0) comes back, and a click there
        // hits the box's top-left corner.
        return {};
    }
    auto* text = qobject_cast<QPlainTextEdit*>(box);
    // A fresh cursor on the document is placed at `position` without moving the widget's own
    // caret.
    QTextCursor cursor(text->document());
    cursor.setPosition(position);
    // cursorRect is in viewport coordinates, which is why callers send the click to txt_hosts'
    // viewport and not to the widget itself.
    return text->cursorRect(cursor).center();
}

// Fills the slider option from the bar's own state so that the style's subControlRect computes the
// same rectangles the bar paints and hit-tests.
QStyleOptionSlider style_option(const QScrollBar& bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    // The horizontal flag is set whatever the orientation, so these helpers fit only a horizontal
    // bar; the tests use its left and right parts.
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    // sliderPosition and not just value is copied, so while a drag is held the rectangles follow
    // where the thumb stands.
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    return option;
}

// Returns one part of the bar (arrow, trough side, thumb or groove) as a rectangle in the bar's
// own coordinates, ready to use as a click position.
QRect part_of(const QScrollBar& bar, QStyle::SubControl part)
{
    const QStyleOptionSlider option = style_option(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

// The centre of the thumb if it stood at `value`.
QPoint thumb_centre_at(const QScrollBar& bar, int value)
{
    // The thumb's left edge can travel over the groove's width less the thumb's width;
    // sliderPositionFromValue maps `value` linearly across that span.
    const QRect groove = part_of(bar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = part_of(bar, QStyle::SC_ScrollBarSlider);
    // Example: bar range 1 to 32, groove at x 20 and 200 wide, thumb 20 wide: the span is 180, and
    // value 16 gives about 15 × 180 / 31 ≈ 87, so the left edge is at about 107 and the centre at
    // about 117.
    const int left = groove.left()
        + QStyle::sliderPositionFromValue(bar.minimum(), bar.maximum(), value, groove.width() - thumb.width());
    // The y coordinate is taken from the thumb as it stands now; only x depends on `value`.
    return { left + thumb.width() / 2, thumb.center().y() };
}

// Presses the thumb and moves it to where `value` lies, without letting go.
void drag_thumb(QScrollBar& bar, int value)
{
    // The press starts on the thumb's current centre, so the bar takes it as a grab of the slider
    // and not as a click in the trough.
    const QPoint from = part_of(bar, QStyle::SC_ScrollBarSlider).center();
    const QPoint to = thumb_centre_at(bar, value);
    QTest::mousePress(&bar, Qt::LeftButton, {}, from);
    // Four moves in equal steps instead of one jump; integer arithmetic still ends the fourth step
    // exactly on `to`, because (to − from) × 4 / 4 is exact.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(&bar, from + (to - from) * step / 4);
}

void release_thumb(QScrollBar& bar, int value)
{
    // Releases at the point for `value`; callers pass the same value as to drag_thumb so the
    // release does not move the thumb again.
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, thumb_centre_at(bar, value));
}

QAccessibleInterface* accessible(QWidget* widget)
{
    // Can be null when Qt has no interface for the widget; every_control_has_its_accessible_texts
    // checks that before using it.
    return QAccessible::queryAccessibleInterface(widget);
}

QRect in_pixels(int left, int top, int width, int height)
{
    // Each of the four layout numbers goes through pixels() on its own, so width and height are
    // converted directly and not derived from converted right and bottom edges.
    return { pixels(left), pixels(top), pixels(width), pixels(height) };
}

// Ways to move the scroll bar in scroll_bar_moves_by_one_and_not_past_its_ends; rows store them as
// int because QTest data columns need a registered type.
enum class ScrollAction {
    right_arrow,
    left_arrow,
    trough_right,
    // The key actions first click the thumb to give the bar the focus, then press an arrow key.
    right_key,
    left_key
};

}

// QtTest runs every private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix, which then runs once per row.
class WindowBindingTest : public QObject {
    Q_OBJECT

private slots:
    void starts_with_the_results_shown_and_the_focus_in_the_first_octet_box();
    void window_is_a_fixed_dialog_with_caption_and_icon();
    void controls_stand_where_the_layout_puts_them();
    void fonts_and_colours_follow_the_layout();
    void every_label_text_fits_its_width();
    void typing_an_address_and_moving_the_scroll_bar_shows_the_subnet();
    void octet_box_keys_go_through_the_key_filter_data();
    void octet_box_keys_go_through_the_key_filter();
    void keys_in_boxes_without_handler_reach_no_handler();
    void text_without_a_key_raises_the_change_only_data();
    void text_without_a_key_raises_the_change_only();
    void undo_raises_the_change();
    void input_method_commit_is_typed_character_by_character();
    void tab_and_shift_tab_visit_the_tab_stops_in_order();
    void click_into_an_octet_box_keeps_the_focus_handler_selection();
    void click_puts_the_caret_where_the_user_clicked_data();
    void click_puts_the_caret_where_the_user_clicked();
    void scroll_bar_moves_by_one_and_not_past_its_ends_data();
    void scroll_bar_moves_by_one_and_not_past_its_ends();
    void dragging_the_thumb_changes_the_value_once_on_release();
    void up_and_down_in_an_octet_box_move_the_mask_by_one_data();
    void up_and_down_in_an_octet_box_move_the_mask_by_one();
    void up_and_down_elsewhere_leave_the_mask_alone();
    void output_labels_can_be_selected_and_copied_without_focus();
    void every_control_has_its_accessible_texts();
    void exit_button_ends_the_program();
    void close_box_ends_the_program();
    void escape_ends_the_program_from_any_control_data();
    void escape_ends_the_program_from_any_control();
    void session_platform_prefers_xwayland_and_yields_to_the_user_data();
    void session_platform_prefers_xwayland_and_yields_to_the_user();
};

void WindowBindingTest::starts_with_the_results_shown_and_the_focus_in_the_first_octet_box()
{
    Window window;
    // The window must be shown and active before any key is sent, because type() and press() aim
    // at the focus widget; a failed activation ends the test there.
    QVERIFY(activate(window));

    for (int i = 0; i < 4; ++i) {
        // Both the typed octets and their binary rows start empty.
        QCOMPARE(window.box(sub_address(i))->text(), QString());
        QCOMPARE(window.box(sub_host_bin(i))->text(), QString());
    }
    // The bar starts at 16, which the mask label shows as 255.255.0.0.
    QCOMPARE(window.scroll_bar()->value(), 16);
    QCOMPARE(window.widget<QLabel>(ControlId::lbl_subnet_mask)->text(), QStringLiteral("255.255.0.0"));
    QVERIFY(window.widget<QLabel>(ControlId::lbl_bonus)->text() != QStringLiteral("0.0.0.0"));
    QVERIFY(window.widget<QLabel>(ControlId::lbl_bonus2)->text() != QStringLiteral("0.0.0.0"));
    // Focus in the first octet box is what lets the other tests start typing an address without
    // clicking first.
    QCOMPARE(QApplication::focusWidget(), window.box(sub_address(0)));
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::window_is_a_fixed_dialog_with_caption_and_icon()
{
    // Only window properties are read, so the window need not be activated here.
    Window window;
    QWidget& frame = window.binding.window();

    QCOMPARE(frame.windowTitle(), to_qstring(window_layout.caption));
    // 521 × 413 pixels, and equal minimum and maximum sizes keep the user from resizing it.
    QCOMPARE(frame.size(), QSize(521, 413));
    QCOMPARE(frame.minimumSize(), frame.maximumSize());
    const Qt::WindowFlags flags = frame.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The icon's pixels are decoded from the PNGs when the program is built: they must be the PNGs' own.
    for (const int size : { 16, 32 }) {
        // KESTRIN_ICON_DIR is pasted in front of the file name by string-literal concatenation; %1
        // becomes 16 or 32.
        const QImage png = QImage(QStringLiteral(KESTRIN_ICON_DIR "/kestrin-%1.png").arg(size));
        // Guards against a missing file, so the comparison below really checks pixels against a
        // loaded image.
        QVERIFY(!png.isNull());
        const QImage shown = frame.windowIcon().pixmap(size, size).toImage();
        QCOMPARE(shown.size(), QSize(size, size));
        // Both images are converted to the same premultiplied format first, so the comparison
        // checks pixels and not how the two images happen to be stored.
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            png.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

void WindowBindingTest::controls_stand_where_the_layout_puts_them()
{
    Window window;
    // Every entry of control_layouts is checked; `name` labels each failure with the control's
    // display name.
    for (const ControlLayout& layout : control_layouts) {
        const QByteArray name = to_qstring(display_name(layout.id)).toUtf8();
        QWidget* widget = window.binding.widget(layout.id);
        QVERIFY2(widget != nullptr, name);
        // A control without a container must sit directly on the window; one with a container must
        // have that container widget as its parent.
        QWidget* container = layout.container ? window.binding.widget(*layout.container) : &window.binding.window();
        QVERIFY2(widget->parentWidget() == container, name);
        QCOMPARE(widget->objectName(), to_qstring(display_name(layout.id)));

        // A line's layout keeps its two end points in the left/top and width/height fields instead
        // of a size.
        if (layout.kind == ControlKind::line) {
            const QRect ends(
                QPoint(pixels(layout.left), pixels(layout.top)), QPoint(pixels(layout.width), pixels(layout.height)));
            // normalized() swaps inverted corners, so a line given from right to left or bottom to
            // top still matches: end points (100, 40) and (10, 40) become a rectangle starting at
            // x 10.
            QVERIFY2(widget->geometry() == ends.normalized(), name);
        } else {
            QVERIFY2(widget->geometry() == in_pixels(layout.left, layout.top, layout.width, layout.height), name);
        }

        // Checks that each kind of control is built from the matching Qt class; a text box must be
        // a QPlainTextEdit when multi-line and a QLineEdit otherwise.
        const bool right_kind = [&] {
            switch (layout.kind) {
            case ControlKind::label:
                return qobject_cast<QLabel*>(widget) != nullptr;
            case ControlKind::text_box:
                return layout.multi_line ? qobject_cast<QPlainTextEdit*>(widget) != nullptr
                                         : qobject_cast<QLineEdit*>(widget) != nullptr;
            case ControlKind::scroll_bar:
                return qobject_cast<QScrollBar*>(widget) != nullptr;
            case ControlKind::push_button:
                return qobject_cast<QPushButton*>(widget) != nullptr;
            case ControlKind::frame:
                return qobject_cast<QGroupBox*>(widget) != nullptr;
            case ControlKind::line:
                return true;
            }
            // Reached only for a kind value outside the listed cases, which then fails the check.
            return false;
        }();
        QVERIFY2(right_kind, name);

        // Tab stops take focus by Tab and click; other controls for which takes_focus holds take
        // it by click only; the rest never take it.
        const Qt::FocusPolicy expected_policy = layout.tab_stop ? Qt::StrongFocus
            : takes_focus(layout.kind)                          ? Qt::ClickFocus
                                                                : Qt::NoFocus;
        QVERIFY2(widget->focusPolicy() == expected_policy, name);
    }

    for (int i = 0; i < 4; ++i)
        QVERIFY(window.box(sub_address(i))->maxLength() > 1'000'000);
    // txt_hosts wraps at its own width and has no scroll bars in either direction.
    QCOMPARE(window.hosts()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(window.hosts()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(window.hosts()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void WindowBindingTest::fonts_and_colours_follow_the_layout()
{
    Window window;
    const QFont octet_font = window.box(sub_address(0))->font();
    // 12-point bold for the octet boxes.
    QCOMPARE(octet_font.pointSizeF(), 12.0);
    QCOMPARE(octet_font.weight(), QFont::Bold);
    // QFontInfo reports the font actually resolved, so this checks that the fixed-pitch request
    // was met and not only asked for.
    QVERIFY(QFontInfo(octet_font).fixedPitch());
    QVERIFY(QFontInfo(window.box(sub_mask_bin(2))->font()).fixedPitch());
    QCOMPARE(window.box(sub_mask_bin(2))->font().pointSizeF(), 9.75);
    const QFont class_font = window.widget<QLabel>(ControlId::sub_class)->font();
    QCOMPARE(class_font.pointSizeF(), 9.75);
    // The class label keeps a proportional font at the same 9.75-point size as the binary boxes.
    QVERIFY(!QFontInfo(class_font).fixedPitch());

    const QColor cyan(0, 255, 255);
    const QColor yellow(255, 255, 0);
    for (int i = 0; i < 4; ++i) {
        QLabel* info = window.widget<QLabel>(lbl_info(i));
        // Without autoFillBackground the label would not paint its Window colour, so both the flag
        // and the cyan colour are checked.
        QVERIFY(info->autoFillBackground());
        QCOMPARE(info->palette().color(QPalette::Window), cyan);
        // element() is given the first id of each of the four binary rows and the column i.
        for (ControlId first : { ControlId::sub_host_bin_0, ControlId::sub_mask_bin_0, ControlId::txt_act_subnet_0,
                 ControlId::txt_broad_bin_0 }) {
            QLineEdit* box = window.box(element(first, i));
            QCOMPARE(box->palette().color(QPalette::Base), yellow);
            // Binary boxes are yellow and frameless, while the octet boxes checked below keep
            // their frame.
            QVERIFY(!box->hasFrame());
        }
        QVERIFY(window.box(sub_address(i))->hasFrame());
    }
    // Label1 is checked as a label that does not fill its own background.
    QVERIFY(!window.widget<QLabel>(ControlId::Label1)->autoFillBackground());
}

// The window's own font is small enough for the widths of the layout: no label's text, the banner and the
// contact address included, is cut off at its right edge.
void WindowBindingTest::every_label_text_fits_its_width()
{
    Window window;
    for (const ControlLayout& layout : control_layouts) {
        if (layout.kind != ControlKind::label)
            continue;
        auto* label = window.widget<QLabel>(layout.id);
        // Blanks at the end show nothing, whether or not they fit.
        QString text = label->text();
        // Trailing blanks are cut before measuring, since the layout's texts may end in spaces
        // that never show.
        while (text.endsWith(u' '))
            text.chop(1);
        const int needed = label->fontMetrics().horizontalAdvance(text);
        // contentsRect excludes the label's frame and margins, so the text must fit the width left
        // for it inside them.
        QVERIFY2(needed <= label->contentsRect().width(),
            qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                           .arg(label->objectName())
                           .arg(needed)
                           .arg(label->contentsRect().width())));
    }
}

void WindowBindingTest::typing_an_address_and_moving_the_scroll_bar_shows_the_subnet()
{
    Window window;
    QVERIFY(activate(window));

    // Each dot moves the focus to the next octet box, so the one string fills all four boxes.
    type(QStringLiteral("192.168.1.77"));
    QCOMPARE(window.box(sub_address(0))->text(), QStringLiteral("192"));
    QCOMPARE(window.box(sub_address(1))->text(), QStringLiteral("168"));
    QCOMPARE(window.box(sub_address(2))->text(), QStringLiteral("1"));
    QCOMPARE(window.box(sub_address(3))->text(), QStringLiteral("77"));
    // The bar moved from 16 to 24 as a result of the address alone, before any touch of the bar.
    QCOMPARE(window.scroll_bar()->value(), 24);
    CHECK_MIRRORS_MODEL(window);

    drag_thumb(*window.scroll_bar(), 26);
    release_thumb(*window.scroll_bar(), 26);
    QCOMPARE(window.scroll_bar()->value(), 26);
    // The expected texts keep a blank in front of each octet.
    QCOMPARE(window.widget<QLabel>(ControlId::lbl_the_subnet)->text(), QStringLiteral(" 192. 168. 1. 64"));
    QCOMPARE(window.widget<QLabel>(ControlId::lbl_the_broad)->text(), QStringLiteral(" 192. 168. 1. 127"));
    QCOMPARE(window.hosts()->toPlainText(), QStringLiteral(" 192. 168. 1. 65 到  192. 168. 1. 126"));
    QCOMPARE(window.widget<QLabel>(ControlId::lbl_sub2)->text(), QStringLiteral("Subnetting"));
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::octet_box_keys_go_through_the_key_filter_data()
{
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bits");

    // Turns a string into one key click per character, sent later to the first octet box.
    const auto clicks = [](const QString& text) {
        QTestEventList keys;
        keys.addKeyClicks(text);
        return keys;
    };
    QTest::newRow("digits pass") << clicks("192") << "192"
                                 << "11000000";
    QTest::newRow("above 255 is capped") << clicks("256") << "255"
                                         << "11111111";
    // Only digits pass: "1a b+-2Z" leaves "12", shown in binary as 00001100.
    QTest::newRow("letters, blank and signs are dropped") << clicks("1a b+-2Z") << "12"
                                                          << "00001100";
    QTestEventList enter = clicks("12");
    enter.addKeyClick(Qt::Key_Return);
    enter.addKeyClick(Qt::Key_Enter);
    enter.addKeyClick(Qt::Key_Escape);
    QTest::newRow("Enter and Escape are dropped") << enter << "12"
                                                  << "00001100";
    QTestEventList backspace = clicks("123");
    backspace.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("Backspace deletes") << backspace << "12"
                                       << "00001100";
    // "123", Left puts the caret before 3, Delete removes it, Home goes to the start and 0 is
    // typed: "012", still worth 12, so the bits do not change.
    QTestEventList edit = clicks("123");
    edit.addKeyClick(Qt::Key_Left);
    edit.addKeyClick(Qt::Key_Delete);
    edit.addKeyClick(Qt::Key_Home);
    edit.addKeyClicks("0");
    QTest::newRow("keys without a code edit as usual") << edit << "012"
                                                       << "00001100";
}

void WindowBindingTest::octet_box_keys_go_through_the_key_filter()
{
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);
    QFETCH(QString, bits);
    Window window;
    QVERIFY(activate(window));

    // The events go straight to the first octet box, which already has the focus after activation.
    keys.simulate(window.box(sub_address(0)));
    QCOMPARE(window.box(sub_address(0))->text(), text);
    QCOMPARE(window.box(sub_host_bin(0))->text(), bits);
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::keys_in_boxes_without_handler_reach_no_handler()
{
    Window window;
    QVERIFY(activate(window));
    // The count taken here must stay the same through every key sent to the two boxes below.
    const auto recalculations = window.model.recalculation_count();

    // The third binary mask row starts at 00000000 with 16 mask bits.
    QLineEdit* binary = window.box(sub_mask_bin(2));
    QTest::mouseClick(binary, Qt::LeftButton, {}, binary->rect().center());
    QCOMPARE(QApplication::focusWidget(), binary);
    // The click left the caret under the mouse; End has no character code and moves it as usual.
    press(Qt::Key_End);
    type(QStringLiteral("1x"));
    press(Qt::Key_Return);
    press(Qt::Key_Backspace);
    // Trace: End then "1x" gives "000000001x", Return adds nothing, Backspace removes the x;
    // letters are not dropped here as in an octet box.
    QCOMPARE(binary->text(), QStringLiteral("000000001"));

    QPlainTextEdit* hosts = window.hosts();
    const QString range = hosts->toPlainText();
    // The click goes to the viewport because that is where a QPlainTextEdit takes the mouse.
    QTest::mouseClick(hosts->viewport(), Qt::LeftButton, {}, hosts->viewport()->rect().center());
    QCOMPARE(QApplication::focusWidget(), hosts);
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Return);
    type(QStringLiteral("ab"));
    // Ctrl+End reaches the end of the range and Return adds no line break, so only "ab" is
    // appended.
    QCOMPARE(hosts->toPlainText(), range + "ab");

    QCOMPARE(window.model.recalculation_count(), recalculations);
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::text_without_a_key_raises_the_change_only_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bits");

    // Paste arrives as text without a character key; the cap to 255 still applies.
    QTest::newRow("Ctrl+V of 300 is capped") << "300" << int(Qt::Key_V) << int(Qt::ControlModifier) << "255"
                                             << "11111111";
    QTest::newRow("Shift+Insert of 300 is capped") << "300" << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "255"
                                                   << "11111111";
    // Pasted letters and dots are kept in the box; the binary row shows 12 for "12x" and 2 for
    // "1.5".
    QTest::newRow("pasted letters stay") << "12x" << int(Qt::Key_V) << int(Qt::ControlModifier) << "12x"
                                         << "00001100";
    QTest::newRow("a pasted dot stays") << "1.5" << int(Qt::Key_V) << int(Qt::ControlModifier) << "1.5"
                                        << "00000010";
}

void WindowBindingTest::text_without_a_key_raises_the_change_only()
{
    QFETCH(QString, clipboard);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, bits);
    Window window;
    QVERIFY(activate(window));
    // "10." puts the focus in the second octet box, where the paste goes.
    type(QStringLiteral("10."));
    QCOMPARE(QApplication::focusWidget(), window.box(sub_address(1)));

    QGuiApplication::clipboard()->setText(clipboard);
    press(static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.box(sub_address(1))->text(), text);
    QCOMPARE(window.box(sub_host_bin(1))->text(), bits);
    // A pasted dot does not move the focus as a typed one does.
    QCOMPARE(QApplication::focusWidget(), window.box(sub_address(1)));
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::undo_raises_the_change()
{
    Window window;
    QVERIFY(activate(window));
    type(QStringLiteral("1.7"));
    // The dot moved the focus, so 7 sits in the second box and its binary row reads 00000111.
    QCOMPARE(window.box(sub_host_bin(1))->text(), QStringLiteral("00000111"));

    // Undo in the second box takes back the typed 7; the emptied box then reads as zero in binary.
    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.box(sub_address(1))->text(), QString());
    QCOMPARE(window.box(sub_host_bin(1))->text(), QStringLiteral("00000000"));
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::input_method_commit_is_typed_character_by_character()
{
    Window window;
    QVERIFY(activate(window));

    // A preedit string is only being composed, so the box text stays empty.
    QInputMethodEvent composing(QStringLiteral("1"), {});
    QApplication::sendEvent(window.box(sub_address(0)), &composing);
    QCOMPARE(window.box(sub_address(0))->text(), QString());

    QInputMethodEvent commit;
    // The commit string behaves like typed keys: the x is dropped and the dot moves on, leaving 12
    // in the first box and 3 in the second, which then has the focus.
    commit.setCommitString(QStringLiteral("1x2.3"));
    QApplication::sendEvent(window.box(sub_address(0)), &commit);
    QCOMPARE(window.box(sub_address(0))->text(), QStringLiteral("12"));
    QCOMPARE(window.box(sub_address(1))->text(), QStringLiteral("3"));
    QCOMPARE(QApplication::focusWidget(), window.box(sub_address(1)));
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::tab_and_shift_tab_visit_the_tab_stops_in_order()
{
    Window window;
    QVERIFY(activate(window));
    // A leading dot moves from the first box to the second without typing there, so the second box
    // holds "0001".
    type(QStringLiteral(".0001"));
    QCOMPARE(window.box(sub_address(1))->text(), QStringLiteral("0001"));

    // The Tab order runs octet boxes 2 and 3, txt_hosts, then wraps to boxes 0 and 1.
    const QList<QWidget*> forward { window.box(sub_address(2)), window.box(sub_address(3)), window.hosts(),
        window.box(sub_address(0)), window.box(sub_address(1)) };
    for (QWidget* expected : forward) {
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
        CHECK_MIRRORS_MODEL(window);
    }
    // Tab selects the whole text, and the octet box's focus handler then its first three characters.
    QCOMPARE(window.box(sub_address(1))->selectedText(), QStringLiteral("000"));

    // Shift+Tab visits the same stops in reverse, starting again from the second box.
    const QList<QWidget*> backward { window.box(sub_address(0)), window.hosts(), window.box(sub_address(3)),
        window.box(sub_address(2)), window.box(sub_address(1)) };
    for (QWidget* expected : backward) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), expected);
        CHECK_MIRRORS_MODEL(window);
    }
    // Two more steps back, from the second box through the first to txt_hosts.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), window.hosts());
    // Entering txt_hosts by Shift+Tab leaves its whole text selected.
    QCOMPARE(window.hosts()->textCursor().selectionStart(), 0);
    QCOMPARE(window.hosts()->textCursor().selectionEnd(), window.hosts()->toPlainText().size());
}

void WindowBindingTest::click_into_an_octet_box_keeps_the_focus_handler_selection()
{
    Window window;
    QVERIFY(activate(window));
    type(QStringLiteral(".0001"));

    // The press puts Qt's caret after the second digit; the end of the click brings back the selection of
    // the box's focus handler.
    QLineEdit* second = window.box(sub_address(1));
    // The first click puts the focus in box 0, so the next click moves it into box 1 and runs that
    // box's focus handler.
    QTest::mouseClick(window.box(sub_address(0)), Qt::LeftButton);
    QTest::mouseClick(second, Qt::LeftButton, {}, point_for_caret(second, 2));
    QCOMPARE(QApplication::focusWidget(), second);
    QCOMPARE(second->selectedText(), QStringLiteral("000"));
    QCOMPARE(second->selectionStart(), 0);
    type(QStringLiteral("2"));
    // The click left "000" of "0001" selected, so typing 2 replaces it: "21".
    QCOMPARE(second->text(), QStringLiteral("21"));
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::click_puts_the_caret_where_the_user_clicked_data()
{
    QTest::addColumn<int>("box");

    // After typing "12" the first box keeps the focus, so this row clicks into a box that is
    // focused already.
    QTest::newRow("octet box that has the focus") << int(sub_address(0));
    QTest::newRow("binary box") << int(sub_host_bin(0));
    QTest::newRow("txt_hosts") << int(ControlId::txt_hosts);
}

void WindowBindingTest::click_puts_the_caret_where_the_user_clicked()
{
    QFETCH(int, box);
    const auto id = static_cast<ControlId>(box);
    Window window;
    QVERIFY(activate(window));
    // "12" gives the clicked box at least two characters, which the click at caret 1 needs.
    type(QStringLiteral("12"));
    QWidget* widget = window.binding.widget(id);
    const QString before = shown_text(widget);
    QVERIFY(before.size() >= 2);
    const auto recalculations = window.model.recalculation_count();

    auto* hosts = qobject_cast<QPlainTextEdit*>(widget);
    // txt_hosts is clicked on its viewport, any other box on itself.
    QTest::mouseClick(hosts ? hosts->viewport() : widget, Qt::LeftButton, {}, point_for_caret(widget, 1));
    QCOMPARE(QApplication::focusWidget(), widget);
    QVERIFY(window.model.focus() == id);
    QCOMPARE(caret_of(widget), 1);
    QVERIFY(!has_selection(widget));

    type(QStringLiteral("3"));
    // Example for the first octet box: "12" becomes "132".
    QCOMPARE(shown_text(widget), QString(before).insert(1, u'3'));
    CHECK_MIRRORS_MODEL(window);
    // Only the octet box recalculates, for its own edit.
    QCOMPARE(window.model.recalculation_count() - recalculations, sub_address_index(id) ? 1u : 0u);
}

void WindowBindingTest::scroll_bar_moves_by_one_and_not_past_its_ends_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("expected");

    using enum ScrollAction;
    // The bar ranges from 1 to 32; every action moves it by one, and at either end the move is
    // refused.
    QTest::newRow("right arrow") << 16 << int(right_arrow) << 17;
    QTest::newRow("left arrow") << 16 << int(left_arrow) << 15;
    QTest::newRow("trough right of the thumb") << 16 << int(trough_right) << 17;
    QTest::newRow("right arrow at 32") << 32 << int(right_arrow) << 32;
    QTest::newRow("left arrow at 1") << 1 << int(left_arrow) << 1;
    QTest::newRow("right key") << 16 << int(right_key) << 17;
    QTest::newRow("left key at 1") << 1 << int(left_key) << 1;
}

void WindowBindingTest::scroll_bar_moves_by_one_and_not_past_its_ends()
{
    QFETCH(int, start);
    QFETCH(int, action);
    QFETCH(int, expected);
    Window window;
    QVERIFY(activate(window));
    // The start value is set through the model, and the next check shows it reached the widget.
    window.model.move_scroll_bar(static_cast<std::int16_t>(start));
    QScrollBar& bar = *window.scroll_bar();
    QCOMPARE(bar.value(), start);
    const auto recalculations = window.model.recalculation_count();

    switch (static_cast<ScrollAction>(action)) {
    case ScrollAction::right_arrow:
        QTest::mouseClick(&bar, Qt::LeftButton, {}, part_of(bar, QStyle::SC_ScrollBarAddLine).center());
        break;
    case ScrollAction::left_arrow:
        QTest::mouseClick(&bar, Qt::LeftButton, {}, part_of(bar, QStyle::SC_ScrollBarSubLine).center());
        break;
    case ScrollAction::trough_right:
        // A click in the trough right of the thumb moves by one step, the same as the right arrow.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, part_of(bar, QStyle::SC_ScrollBarAddPage).center());
        break;
    case ScrollAction::right_key:
    case ScrollAction::left_key:
        // A click on the thumb gives the bar the focus and moves nothing.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, part_of(bar, QStyle::SC_ScrollBarSlider).center());
        QCOMPARE(QApplication::focusWidget(), &bar);
        QVERIFY(window.model.focus() == ControlId::scr_mask_bits);
        // With the focus on the bar, Right raises the value and Left lowers it.
        press(static_cast<ScrollAction>(action) == ScrollAction::right_key ? Qt::Key_Right : Qt::Key_Left);
        break;
    }
    QCOMPARE(bar.value(), expected);
    // One recalculation when the value changed, none when an end stopped the move.
    QCOMPARE(window.model.recalculation_count() - recalculations, expected == start ? 0u : 1u);
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::up_and_down_in_an_octet_box_move_the_mask_by_one_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");

    for (int box = 0; box < 4; ++box) {
        // Each of the four octet boxes gets an Up and a Down row starting from 16.
        const QByteArray name = "sub_address(" + QByteArray::number(box) + ") ";
        QTest::newRow(name + "up") << box << int(Qt::Key_Up) << int(Qt::NoModifier) << 16 << 17;
        QTest::newRow(name + "down") << box << int(Qt::Key_Down) << int(Qt::NoModifier) << 16 << 15;
    }
    // The keypad modifier must not change what Up does.
    QTest::newRow("keypad up") << 1 << int(Qt::Key_Up) << int(Qt::KeypadModifier) << 20 << 21;
    QTest::newRow("up at 32") << 2 << int(Qt::Key_Up) << int(Qt::NoModifier) << 32 << 32;
    QTest::newRow("down at 1") << 3 << int(Qt::Key_Down) << int(Qt::NoModifier) << 1 << 1;
    // From 2, Down still reaches 1; from 1 it cannot move further.
    QTest::newRow("down at 2") << 0 << int(Qt::Key_Down) << int(Qt::NoModifier) << 2 << 1;
}

void WindowBindingTest::up_and_down_in_an_octet_box_move_the_mask_by_one()
{
    QFETCH(int, box);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, start);
    QFETCH(int, expected);
    Window window;
    QVERIFY(activate(window));
    // The full address gives every box text, so a kept selection and kept text are both visible.
    type(QStringLiteral("10.200.30.4"));
    window.model.move_scroll_bar(static_cast<std::int16_t>(start));
    // Tab into the box: its focus handler selects the first three characters.
    QLineEdit* octet = window.box(sub_address(box));
    // TabFocusReason makes the focus handler run as it does for Tab, selecting the first three
    // characters.
    octet->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), octet);
    const QString text = octet->text();
    const QString selected = octet->selectedText();
    const int selection_start = octet->selectionStart();
    // The model's own record of the selection is taken too, so the check covers both the widget
    // and the model.
    const TextSelection model_selection = window.model.selection(sub_address(box));
    const auto recalculations = window.model.recalculation_count();

    press(static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.model.scroll_value(), expected);
    QCOMPARE(window.scroll_bar()->value(), expected);
    QCOMPARE(window.model.recalculation_count() - recalculations, expected == start ? 0u : 1u);
    QCOMPARE(QApplication::focusWidget(), octet);
    QVERIFY(window.model.focus() == sub_address(box));
    // Up and Down move only the mask: the box's text, selection and focus stay as they were.
    QCOMPARE(octet->text(), text);
    QCOMPARE(octet->selectedText(), selected);
    QCOMPARE(octet->selectionStart(), selection_start);
    QVERIFY(window.model.selection(sub_address(box)) == model_selection);
    CHECK_MIRRORS_MODEL(window);
}

// txt_hosts and the binary boxes keep what Up and Down do there; the scroll bar moves by them as before.
void WindowBindingTest::up_and_down_elsewhere_leave_the_mask_alone()
{
    Window window;
    QVERIFY(activate(window));
    // One multi-line box and two binary rows, each reached by a click; txt_hosts is clicked on its
    // viewport.
    for (const ControlId id : { ControlId::txt_hosts, sub_host_bin(2), txt_broad_bin(0) }) {
        QWidget* widget = window.binding.widget(id);
        QTest::mouseClick(widget == window.hosts() ? window.hosts()->viewport() : widget, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), widget);
        const auto recalculations = window.model.recalculation_count();
        press(Qt::Key_Up);
        press(Qt::Key_Down);
        // The bar stays at its start of 16 after Up and Down in each of these boxes.
        QCOMPARE(window.model.scroll_value(), 16);
        QCOMPARE(window.model.recalculation_count(), recalculations);
        QCOMPARE(QApplication::focusWidget(), widget);
    }
}

void WindowBindingTest::dragging_the_thumb_changes_the_value_once_on_release()
{
    Window window;
    QVERIFY(activate(window));
    QScrollBar& bar = *window.scroll_bar();
    const auto recalculations = window.model.recalculation_count();

    drag_thumb(bar, 24);
    // While the thumb is held over 24 the value still reads 16, and nothing is recalculated.
    QCOMPARE(bar.value(), 16);
    QCOMPARE(window.model.recalculation_count(), recalculations);
    release_thumb(bar, 24);
    QCOMPARE(bar.value(), 24);
    // The release sets 24 with exactly one recalculation.
    QCOMPARE(window.model.recalculation_count(), recalculations + 1);
    // The mask-bits label shows the new value with a leading blank.
    QCOMPARE(window.widget<QLabel>(ControlId::lbl_mask_bits)->text(), QStringLiteral(" 24"));
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::output_labels_can_be_selected_and_copied_without_focus()
{
    Window window;
    QVERIFY(activate(window));
    QLabel* mask = window.widget<QLabel>(ControlId::lbl_subnet_mask);
    const auto recalculations = window.model.recalculation_count();

    // Press, move and release across the whole width select the label's text with the mouse.
    QTest::mousePress(mask, Qt::LeftButton, {}, QPoint(1, mask->height() / 2));
    QTest::mouseMove(mask, QPoint(mask->width() - 1, mask->height() / 2));
    QTest::mouseRelease(mask, Qt::LeftButton, {}, QPoint(mask->width() - 1, mask->height() / 2));
    QCOMPARE(mask->selectedText(), mask->text());
    // Selecting in the label leaves the focus in the first octet box.
    QCOMPARE(QApplication::focusWidget(), window.box(sub_address(0)));

    // The clipboard is cleared first, so the text found afterwards can only come from the copy.
    QGuiApplication::clipboard()->clear();
    QContextMenuEvent menu_request(QContextMenuEvent::Mouse, QPoint(5, 5), mask->mapToGlobal(QPoint(5, 5)));
    // The test expects the label's menu to stand as the active popup once sendEvent returns.
    QApplication::sendEvent(mask, &menu_request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    // The copy entry is found by the object name Qt gives it in its standard context menu.
    QAction* copy = menu->findChild<QAction*>(QStringLiteral("edit-copy"));
    QVERIFY(copy != nullptr);
    copy->trigger();
    menu->close();
    // The copy gives the label's text, 255.255.0.0.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("255.255.0.0"));

    QCOMPARE(window.model.recalculation_count(), recalculations);
    QVERIFY(window.model.focus() == sub_address(0));
    CHECK_MIRRORS_MODEL(window);
}

void WindowBindingTest::every_control_has_its_accessible_texts()
{
    Window window;
    QVERIFY(activate(window));
    // With "10" in the first box, the class label's description depends on the typed address.
    type(QStringLiteral("10"));
    // The address type follows the address on the next turn of the event loop.
    QCoreApplication::processEvents();

    for (const ControlLayout& layout : control_layouts) {
        const QByteArray name = to_qstring(display_name(layout.id)).toUtf8();
        QAccessibleInterface* control = accessible(window.binding.widget(layout.id));
        QVERIFY2(control != nullptr, name);
        // What is checked depends on the kind: labels by name and description, text boxes by name
        // and value, the bar by its current value, buttons by name.
        switch (layout.kind) {
        case ControlKind::label:
            QVERIFY2(control->text(QAccessible::Name) == window.text(layout.id), name);
            QVERIFY2(control->text(QAccessible::Description)
                    == (layout.id == ControlId::sub_class ? QStringLiteral("地址类型: 私有地址 (RFC 1918)")
                                                          : to_qstring(layout.accessible_description)),
                name);
            break;
        case ControlKind::text_box:
            QVERIFY2(control->text(QAccessible::Name) == to_qstring(layout.accessible_name), name);
            QVERIFY2(control->text(QAccessible::Value) == window.text(layout.id), name);
            break;
        case ControlKind::scroll_bar:
            QVERIFY2(control->text(QAccessible::Name) == to_qstring(layout.accessible_name), name);
            QVERIFY2(control->valueInterface()->currentValue().toInt() == window.model.scroll_value(), name);
            break;
        case ControlKind::push_button:
            QVERIFY2(control->text(QAccessible::Name) == window.text(layout.id), name);
            break;
        case ControlKind::frame:
        case ControlKind::line:
            break;
        }
    }
}

void WindowBindingTest::exit_button_ends_the_program()
{
    Window window;
    QVERIFY(activate(window));
    type(QStringLiteral("10"));
    const auto recalculations = window.model.recalculation_count();

    QPushButton* exit = window.widget<QPushButton>(ControlId::Command2);
    // The click is queued, so it runs only once exec below has started the event loop it is meant
    // to end.
    QTimer::singleShot(0, exit, [exit] { QTest::mouseClick(exit, Qt::LeftButton); });
    const Deadline deadline;
    // exec returns 0 when the click ends the loop.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(window.model.ended());
    QVERIFY(!window.binding.window().isVisible());
    // Ending the program recalculates nothing.
    QCOMPARE(window.model.recalculation_count(), recalculations);
}

void WindowBindingTest::close_box_ends_the_program()
{
    Window window;
    QVERIFY(activate(window));
    const auto recalculations = window.model.recalculation_count();

    // close() runs inside the loop; closing the only window ends exec with 0.
    QTimer::singleShot(0, &window.binding.window(), [&window] { window.binding.window().close(); });
    const Deadline deadline;
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!window.binding.window().isVisible());
    // The close box ends the program without the model's end, unlike the exit button and Escape.
    QVERIFY(!window.model.ended());
    QCOMPARE(window.model.recalculation_count(), recalculations);
}

void WindowBindingTest::escape_ends_the_program_from_any_control_data()
{
    QTest::addColumn<int>("control");
    QTest::newRow("sub_address(2)") << int(sub_address(2));
    QTest::newRow("txt_hosts") << int(ControlId::txt_hosts);
    QTest::newRow("sub_host_bin(1)") << int(sub_host_bin(1));
    QTest::newRow("scr_mask_bits") << int(ControlId::scr_mask_bits);
}

void WindowBindingTest::escape_ends_the_program_from_any_control()
{
    QFETCH(int, control);
    Window window;
    QVERIFY(activate(window));
    type(QStringLiteral("10"));
    QWidget* widget = window.binding.widget(static_cast<ControlId>(control));
    // MouseFocusReason gives each control the focus as a click would.
    widget->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), widget);
    const auto recalculations = window.model.recalculation_count();
    const QString text = window.text(sub_address(0));

    // Escape is queued to run inside the event loop, sent to whatever widget then holds the focus.
    QTimer::singleShot(0, widget, [] { press(Qt::Key_Escape); });
    const Deadline deadline;
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(window.model.ended());
    QVERIFY(!window.binding.window().isVisible());
    QCOMPARE(window.model.recalculation_count(), recalculations);
    // The first box's text is read before and after Escape and must match.
    QCOMPARE(window.text(sub_address(0)), text);
}

void WindowBindingTest::session_platform_prefers_xwayland_and_yields_to_the_user_data()
{
    QTest::addColumn<QString>("qt_qpa_platform");
    QTest::addColumn<QString>("wayland_display");
    QTest::addColumn<QString>("x_display");
    QTest::addColumn<QString>("session_type");
    QTest::addColumn<QStringList>("arguments");
    // Each row gives the environment values and the command-line arguments; `expected` is the
    // platform list that platform_for_session should return.
    QTest::addColumn<QString>("expected"); // empty: Qt's own choice

    QTest::newRow("X11 session") << ""
                                 << ""
                                 << ":0"
                                 << "x11" << QStringList {} << "";
    QTest::newRow("no display") << ""
                                << ""
                                << ""
                                << "" << QStringList {} << "";
    // With both a Wayland and an X display, xcb comes first and wayland second.
    QTest::newRow("Wayland with XWayland") << ""
                                           << "wayland-0"
                                           << ":1"
                                           << "wayland" << QStringList {} << "xcb;wayland";
    // Without an X display, wayland is tried first and xcb second.
    QTest::newRow("Wayland without XWayland") << ""
                                              << "wayland-0"
                                              << ""
                                              << "wayland" << QStringList {} << "wayland;xcb";
    QTest::newRow("session type only") << ""
                                       << ""
                                       << ":1"
                                       << "wayland" << QStringList {} << "xcb;wayland";
    // A platform the user set through QT_QPA_PLATFORM or a -platform or --platform option leaves
    // the choice to Qt.
    QTest::newRow("QT_QPA_PLATFORM") << "wayland"
                                     << "wayland-0"
                                     << ":1"
                                     << "wayland" << QStringList {} << "";
    QTest::newRow("-platform") << ""
                               << "wayland-0"
                               << ":1"
                               << "" << QStringList { "-platform", "wayland" } << "";
    QTest::newRow("--platform") << ""
                                << "wayland-0"
                                << ":1"
                                << "" << QStringList { "--platform", "wayland" } << "";
    // "-platformpluginpath" is not "-platform", so the program still chooses, as if the user had
    // set no platform.
    QTest::newRow("other options") << ""
                                   << "wayland-0"
                                   << ":1"
                                   << "" << QStringList { "-platformpluginpath", "/tmp", "wayland" } << "xcb;wayland";
}

void WindowBindingTest::session_platform_prefers_xwayland_and_yields_to_the_user()
{
    QFETCH(QString, qt_qpa_platform);
    QFETCH(QString, wayland_display);
    QFETCH(QString, x_display);
    QFETCH(QString, session_type);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const std::string platform = qt_qpa_platform.toStdString();
    const std::string wayland = wayland_display.toStdString();
    const std::string x = x_display.toStdString();
    const std::string session = session_type.toStdString();
    // The strings are collected first; the pointers below point into them.
    std::vector<std::string> argument_texts;
    for (const QString& argument : arguments)
        argument_texts.push_back(argument.toStdString());
    // The pointers come from c_str() of the elements of argument_texts, so that vector must not
    // grow or change while they are used.
    std::vector<const char*> argument_pointers;
    for (const std::string& argument : argument_texts)
        argument_pointers.push_back(argument.c_str());

    const auto chosen = platform_for_session(
        { .qt_qpa_platform = platform, .wayland_display = wayland, .x_display = x, .session_type = session },
        argument_pointers);
    // An empty optional becomes an empty string here, which matches the rows that expect Qt's own
    // choice.
    QCOMPARE(QString::fromStdString(chosen.value_or(std::string {})), expected);
}

// QTEST_MAIN creates the QApplication and runs every test slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WindowBindingTest)
#include "window_binding_test.moc"
