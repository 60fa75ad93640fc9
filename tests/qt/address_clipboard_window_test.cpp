// Addresses into and out of the real window: a whole address pasted into an octet box, by any of the
// user's ways to paste, leaves the window as a model that entered the same address holds it, while other
// pasted text keeps the ordinary paste; the copy menus and Ctrl+Shift+C put the results on the clipboard.
// Which texts are whole addresses, and what the results report says, is tested in tests/unit; here only
// that the input and the output go through the widgets.
#include "app/window_binding.h"
#include "tests/qt/event_probes.h"
#include "tests/qt/shown_window.h"
#include "tests/support/started_window.h"
#include "text/utf8.h"
#include "window/text_editing.h"
#include "window/whole_address.h"
#include "window/window_model.h"
#include "window/window_results.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include <string_view>

using namespace kestrin;

namespace {

using kestrin::testing::activate;
using kestrin::testing::KeyRecorder;
using kestrin::testing::open_context_menu;
using kestrin::testing::StartedWindow;
using kestrin::testing::Window;

// Typed one character at a time into whichever widget has the focus. After an address is typed
// this way, the focus is in the last octet box; the output-menu test checks the same thing.
constexpr std::string_view typed_address = "10.20.30.40";
constexpr std::int16_t chosen_mask_length = 26;

// The ways a user can paste. The data rows store the value as an int column and the tests cast it
// back. Only drop skips the click into the box.
enum class PastePath {
    ctrl_v,
    shift_insert,
    context_menu,
    middle_click,
    drop,
};

// Where two models differ: every cell, class_number, the focus and the focused box's selection.
QString model_differences(const WindowModel& actual, const WindowModel& expected)
{
    QStringList differences;
    // Frames and lines are not compared. Every other control is compared once, by value for the
    // scroll bar and by text for the rest.
    for (const ControlLayout& layout : control_layouts) {
        if (layout.kind == ControlKind::frame || layout.kind == ControlKind::line)
            continue;
        const QString name = to_qstring(display_name(layout.id));
        if (layout.kind == ControlKind::scroll_bar) {
            if (actual.scroll_value() != expected.scroll_value())
                differences << QStringLiteral("%1: %2, expected %3")
                                   .arg(name)
                                   .arg(actual.scroll_value())
                                   .arg(expected.scroll_value());
        } else if (actual.text(layout.id) != expected.text(layout.id)) {
            differences << QStringLiteral("%1: \"%2\", expected \"%3\"")
                               .arg(name, to_qstring(actual.text(layout.id)), to_qstring(expected.text(layout.id)));
        }
    }
    // class_number is compared on its own because no control's text is checked for it here.
    if (actual.class_number() != expected.class_number())
        differences
            << QStringLiteral("class_number: %1, expected %2").arg(actual.class_number()).arg(expected.class_number());
    // The selection is compared only when both models focus the same box. If the focus differs,
    // that one entry is reported and the selections are not compared.
    if (actual.focus() != expected.focus()) {
        differences << QStringLiteral("focus differs");
    } else if (const auto focus = actual.focus(); focus && actual.selection(*focus) != expected.selection(*focus)) {
        differences << QStringLiteral("selection: [%1, %2], expected [%3, %4]")
                           .arg(actual.selection(*focus).start)
                           .arg(actual.selection(*focus).length)
                           .arg(expected.selection(*focus).start)
                           .arg(expected.selection(*focus).length);
    }
    // An empty string means the models agree, which is what CHECK_SAME_MODEL tests for. Each
    // difference found is listed in the failure message at once.
    return differences.join(QStringLiteral("; "));
}

// The do/while makes the macro act as one statement. QVERIFY2 returns from the calling function on
// failure, so the macro belongs in void test functions.
#define CHECK_SAME_MODEL(actual, expected)                                                                             \
    do {                                                                                                               \
        const QString differences = model_differences(actual, expected);                                               \
        QVERIFY2(differences.isEmpty(), qPrintable(differences));                                                      \
    } while (false)

// The window and a started model without one, both given typed_address and the chosen mask length; the
// focus ends in the last octet box.
void prepare(Window& window, WindowModel& reference)
{
    // The focus widget is asked for again on each key, so every character goes wherever the window
    // has moved the focus by then.
    for (const char key : typed_address)
        QTest::keyClick(QApplication::focusWidget(), key);
    // The window's scroll bar takes the value directly, while the reference reaches the same
    // length through drag_scroll_bar.
    window.scroll_bar()->setValue(chosen_mask_length);

    type_text(reference, typed_address);
    drag_scroll_bar(reference, chosen_mask_length);
}

// A click into `box` in both, where it has not the focus yet; the caret of a box without a focus handler
// then goes to the end of its text in the window too, as click_into puts it.
void click_into_both(Window& window, WindowModel& reference, ControlId box)
{
    // The box already has the focus, so neither side is clicked again.
    if (window.model.focus() == box)
        return;
    QWidget* widget = window.binding.widget(box);
    // txt_hosts takes mouse clicks on its viewport. Ctrl+End then moves its caret to the end of
    // the whole document, matching click_into in the model.
    if (auto* hosts = qobject_cast<QPlainTextEdit*>(widget)) {
        QTest::mouseClick(hosts->viewport(), Qt::LeftButton, {}, hosts->viewport()->rect().center());
        QTest::keyClick(hosts, Qt::Key_End, Qt::ControlModifier);
    } else {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        // Octet boxes keep what the window's own click gives them; the data rows note a selection
        // of the first characters. Other boxes get End so the caret sits after their text.
        if (!sub_address_index(box))
            QTest::keyClick(widget, Qt::Key_End);
    }
    // The model is clicked into after the window, so both are compared from the same state.
    click_into(reference, box);
}

// Opens the box's standard context menu and triggers its action named edit-paste, which pastes the
// main clipboard. The menu is closed afterwards so it is not left as the active popup.
void paste_by_context_menu(QLineEdit* box)
{
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QAction* paste_action = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    QVERIFY(paste_action != nullptr);
    paste_action->trigger();
    menu->close();
}

// Drops `text` at the right end of the box, where Qt's own drop would insert it after the box's text.
void drop(QLineEdit* box, const QString& text)
{
    // A drop needs no clipboard, so the text goes to the box only through this mime data.
    QMimeData data;
    data.setText(text);
    // Three pixels from the right edge puts the drop after the box's text. For example, "1.2.3"
    // dropped on "20" shows "201.2.3".
    const QPointF at(box->width() - 3, box->height() / 2.0);
    // The drag enter is sent before the drop, in the same order as a real drag.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &dropped);
    // The drop must be accepted, or the box would show no change.
    QVERIFY(dropped.isAccepted());
}

// Pastes `text` into `box` by `path`; every path but a drop clicks into the box first.
void paste_into(Window& window, WindowModel& reference, ControlId box, PastePath path, const QString& text)
{
    QWidget* widget = window.binding.widget(box);
    // A drop leaves the focus where it was. This allows a drop into a box without the focus, which
    // the whole-address data row needs.
    if (path != PastePath::drop)
        click_into_both(window, reference, box);
    switch (path) {
    case PastePath::ctrl_v:
        // The clipboard is set right before the key. Text left over from an earlier test or row
        // therefore cannot reach the paste.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        break;
    case PastePath::shift_insert:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(widget, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PastePath::context_menu:
        QGuiApplication::clipboard()->setText(text);
        paste_by_context_menu(qobject_cast<QLineEdit*>(widget));
        break;
    case PastePath::middle_click:
        // A middle click pastes from the selection clipboard, not the main one. Its text goes
        // there instead.
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(widget, Qt::MiddleButton, {}, widget->rect().center());
        break;
    case PastePath::drop:
        drop(qobject_cast<QLineEdit*>(widget), text);
        break;
    }
}

// The model's results text as a QString, for comparison with what the copy actions leave on the
// clipboard.
QString all_results(const Window& window)
{
    return to_qstring(results_text(window.model));
}

}

// Each slot ending in _data supplies rows for the slot of the same name without it. QtTest runs
// the test once per row.
class AddressClipboardWindowTest : public QObject {
    Q_OBJECT

private slots:
    void pasted_whole_address_fills_the_window_data();
    void pasted_whole_address_fills_the_window();
    void other_pasted_text_keeps_the_ordinary_paste_data();
    void other_pasted_text_keeps_the_ordinary_paste();
    void whole_address_paste_is_not_undone_in_a_box();
    void output_menus_copy_all_results_and_addresses();
    void ctrl_shift_c_copies_all_results_wherever_the_focus_is_data();
    void ctrl_shift_c_copies_all_results_wherever_the_focus_is();
    void ctrl_c_in_an_octet_box_still_copies_its_selection();
};

void AddressClipboardWindowTest::pasted_whole_address_fills_the_window_data()
{
    // The box and the path are ints: the box is a sub_address index and the path a cast PastePath.
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("text");

    using enum PastePath;
    QTest::newRow("Ctrl+V, dotted, box 0") << 0 << int(ctrl_v) << "192.168.1.77";
    QTest::newRow("Ctrl+V, prefix length, box 1") << 1 << int(ctrl_v) << "172.16.5.9/20";
    QTest::newRow("Ctrl+V, mask and white space around, box 2")
        << 2 << int(ctrl_v) << " \t10.0.0.1 255.255.255.252\r\n";
    QTest::newRow("Ctrl+V, leading zeros, box 3") << 3 << int(ctrl_v) << "010.001.000.255/32";
    // Seventy thousand trailing spaces still count as white space around a whole address.
    QTest::newRow("Ctrl+V, padded past the large-paste size")
        << 0 << int(ctrl_v) << QStringLiteral("8.8.4.4") + QString(70'000, u' ');
    QTest::newRow("Shift+Insert") << 1 << int(shift_insert) << "192.0.2.1/24";
    QTest::newRow("context menu") << 2 << int(context_menu) << "198.51.100.7 255.255.255.128";
    QTest::newRow("middle click") << 3 << int(middle_click) << "203.0.113.9/30";
    QTest::newRow("drop into a box without the focus") << 1 << int(drop) << "100.64.0.1/10";
}

void AddressClipboardWindowTest::pasted_whole_address_fills_the_window()
{
    QFETCH(int, box);
    QFETCH(int, path);
    QFETCH(QString, text);
    const auto how = static_cast<PastePath>(path);
    // The selection clipboard exists only on some platforms, so the middle-click row is skipped
    // where there is none.
    if (how == PastePath::middle_click && !QGuiApplication::clipboard()->supportsSelection())
        QSKIP("this platform has no selection to paste from (tests/qt/window_x11_test.cpp pastes one)");
    // The row's text is read as a whole address, so the reference can be given the same address
    // directly. A row that does not read as one fails here rather than later.
    const auto address = read_whole_address(to_utf8(text));
    QVERIFY(address.has_value());
    Window window;
    QVERIFY(activate(window));
    StartedWindow reference;
    prepare(window, reference);
    QVERIFY(window.model.focus() != sub_address(box) || how != PastePath::drop);

    // The window gets the real paste, while the reference gets the whole address through
    // enter_whole_address. The comparison then shows that both routes end alike.
    paste_into(window, reference, sub_address(box), how, text);
    enter_whole_address(reference, sub_address(box), *address);

    CHECK_SAME_MODEL(window.model, reference);
    QLineEdit* pasted = window.box(sub_address(box));
    QCOMPARE(QApplication::focusWidget(), pasted);
    // After the paste the caret is at the end of the pasted box, with nothing selected.
    QCOMPARE(pasted->cursorPosition(), pasted->text().size());
    QVERIFY(!pasted->hasSelectedText());
    CHECK_MIRRORS_MODEL(window);
}

void AddressClipboardWindowTest::other_pasted_text_keeps_the_ordinary_paste_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    using enum PastePath;
    // Clicked into, an octet box has its first three characters selected, "20" here, which the paste replaces.
    const int second = static_cast<int>(sub_address(1));
    QTest::newRow("three octets") << second << int(ctrl_v) << "192.168.1"
                                  << "192.168.1";
    QTest::newRow("an octet above 255") << second << int(ctrl_v) << "192.168.1.256"
                                        << "192.168.1.256";
    QTest::newRow("prefix length 33") << second << int(shift_insert) << "10.0.0.1/33"
                                      << "10.0.0.1/33";
    QTest::newRow("a mask with a gap") << second << int(context_menu) << "10.0.0.1 255.0.255.0"
                                       << "10.0.0.1 255.0.255.0";
    QTest::newRow("a letter behind") << second << int(ctrl_v) << "10.0.0.1x"
                                     << "10.0.0.1x";
    QTest::newRow("full-width digits") << second << int(ctrl_v) << "１０.0.0.1"
                                       << "１０.0.0.1";
    // The pasted text is not shown as pasted; the box ends showing 255.
    QTest::newRow("an octet of four digits, capped") << second << int(ctrl_v) << "1000.0.0.1"
                                                     << "255";
    // Qt's own drop, at the end of the text.
    QTest::newRow("dropped three octets") << second << int(drop) << "1.2.3"
                                          << "201.2.3";
    // A whole address spreads over the octet boxes only.
    QTest::newRow("a whole address into a binary box") << int(sub_host_bin(0)) << int(ctrl_v) << "1.2.3.4"
                                                       << "000010101.2.3.4";
}

void AddressClipboardWindowTest::other_pasted_text_keeps_the_ordinary_paste()
{
    QFETCH(int, box);
    QFETCH(int, path);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const auto id = static_cast<ControlId>(box);
    const auto how = static_cast<PastePath>(path);
    Window window;
    QVERIFY(activate(window));
    StartedWindow reference;
    prepare(window, reference);

    paste_into(window, reference, id, how, text);
    // The driver's paste replaces the selection of the focused box; a drop is an edit of its own box.
    if (how == PastePath::drop)
        reference.edit_text(id, to_utf8(shown), utf8::character_count(to_utf8(shown)));
    else
        paste(reference, to_utf8(text));

    // The widget's visible text must equal the row's expected text, independent of how the model
    // stores it.
    QCOMPARE(kestrin::testing::shown_text(window.binding.widget(id)), shown);
    CHECK_SAME_MODEL(window.model, reference);
    CHECK_MIRRORS_MODEL(window);
}

// The paste edits four boxes at once, which no one box's undo can take back; Ctrl+Z there changes nothing.
void AddressClipboardWindowTest::whole_address_paste_is_not_undone_in_a_box()
{
    Window window;
    QVERIFY(activate(window));
    // Typing '7' first gives box 0 an undo step. Without it, Ctrl+Z doing nothing would prove
    // nothing.
    QTest::keyClick(window.box(sub_address(0)), '7');
    QVERIFY(window.box(sub_address(0))->isUndoAvailable());

    QGuiApplication::clipboard()->setText(QStringLiteral("192.168.1.77/26"));
    QTest::keyClick(window.box(sub_address(0)), Qt::Key_V, Qt::ControlModifier);
    // The whole address has replaced the typed '7', and box 0 shows its first octet.
    QCOMPARE(window.box(sub_address(0))->text(), QStringLiteral("192"));
    // The results and the recalculation count are snapshots. The Ctrl+Z below must leave both
    // exactly as they are.
    const std::string results = results_text(window.model);
    const auto recalculations = window.model.recalculation_count();

    QTest::keyClick(window.box(sub_address(0)), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.box(sub_address(0))->text(), QStringLiteral("192"));
    QCOMPARE(window.model.recalculation_count(), recalculations);
    QCOMPARE(results_text(window.model), results);
    CHECK_MIRRORS_MODEL(window);
}

void AddressClipboardWindowTest::output_menus_copy_all_results_and_addresses()
{
    Window window;
    QVERIFY(activate(window));
    for (const char key : std::string_view("192.168.1.77"))
        QTest::keyClick(QApplication::focusWidget(), key);
    window.scroll_bar()->setValue(26);
    const auto recalculations = window.model.recalculation_count();

    struct Compact {
        ControlId label;
        QString copied;
    };
    const Compact compact_copies[] = {
        { ControlId::lbl_the_subnet, QStringLiteral("192.168.1.64") },
        { ControlId::lbl_the_broad, QStringLiteral("192.168.1.127") },
        { ControlId::lbl_bonus, QStringLiteral("192.168.1.64") },
        { ControlId::lbl_subnet_mask, QStringLiteral("255.255.255.192") },
        { ControlId::lbl_bonus2, QStringLiteral("255.255.255.192") },
    };
    // A label without an entry has no compact copy, and the lookup gives nullptr for it.
    const auto compact_copy_of = [&](ControlId id) -> const Compact* {
        for (const Compact& compact : compact_copies) {
            if (compact.label == id)
                return &compact;
        }
        return nullptr;
    };

    std::size_t compact_labels = 0;
    for (const ControlLayout& layout : control_layouts) {
        // Output labels are the labels with an accessible description. txt_hosts is the only other
        // control checked.
        const bool output_label = layout.kind == ControlKind::label && !layout.accessible_description.empty();
        if (!output_label && layout.id != ControlId::txt_hosts)
            continue;
        const QByteArray name = to_qstring(display_name(layout.id)).toUtf8();

        // The clipboard is cleared first, so a copy left by the previous control cannot pass the
        // check.
        QGuiApplication::clipboard()->clear();
        QMenu* menu = open_context_menu(window.binding.widget(layout.id));
        QVERIFY2(menu != nullptr, name);
        QAction* copy_all = menu->findChild<QAction*>(QStringLiteral("copy-all-results"));
        QVERIFY2(copy_all != nullptr, name);
        // The copy-all action must be present on every output control, and its label must begin
        // with the expected text.
        QVERIFY2(copy_all->text().startsWith(QStringLiteral("复制全部结果")), name);
        copy_all->trigger();
        QVERIFY2(QGuiApplication::clipboard()->text() == all_results(window), name);

        QAction* compact = menu->findChild<QAction*>(QStringLiteral("copy-compact"));
        const Compact* expected = compact_copy_of(layout.id);
        // The compact copy action must exist exactly for the listed labels, and be missing
        // everywhere else.
        QVERIFY2((compact != nullptr) == (expected != nullptr), name);
        if (expected) {
            ++compact_labels;
            compact->trigger();
            QVERIFY2(QGuiApplication::clipboard()->text() == expected->copied,
                qPrintable(QStringLiteral("%1 copied \"%2\"").arg(name, QGuiApplication::clipboard()->text())));
        }
        menu->close();
    }
    // Every listed label was found among the layouts. A label dropped from the layouts would
    // otherwise go unnoticed.
    QCOMPARE(compact_labels, std::size(compact_copies));

    QCOMPARE(window.model.recalculation_count(), recalculations);
    // Opening the menus and copying leaves the focus in the last octet box where typing put it.
    QVERIFY(window.model.focus() == sub_address(3));
    CHECK_MIRRORS_MODEL(window);
}

void AddressClipboardWindowTest::ctrl_shift_c_copies_all_results_wherever_the_focus_is_data()
{
    QTest::addColumn<int>("control");

    // The second octet box is clicked into, which selects part of its text. Ctrl+Shift+C must
    // still copy the results, not that selection.
    QTest::newRow("octet box with a selection") << int(sub_address(1));
    QTest::newRow("binary box") << int(sub_mask_bin(2));
    QTest::newRow("txt_hosts") << int(ControlId::txt_hosts);
    QTest::newRow("scroll bar") << int(ControlId::scr_mask_bits);
}

void AddressClipboardWindowTest::ctrl_shift_c_copies_all_results_wherever_the_focus_is()
{
    QFETCH(int, control);
    const auto id = static_cast<ControlId>(control);
    Window window;
    QVERIFY(activate(window));
    StartedWindow reference;
    prepare(window, reference);
    // Only the scroll bar row reaches the else branch. It gets the focus directly, and the
    // reference is told the same.
    if (kind_of(id) == ControlKind::text_box) {
        click_into_both(window, reference, id);
    } else {
        window.scroll_bar()->setFocus(Qt::MouseFocusReason);
        reference.set_focus(id);
    }
    QWidget* focused = window.binding.widget(id);
    QCOMPARE(QApplication::focusWidget(), focused);
    // The models must agree before the key, so any difference afterwards comes from the key
    // itself.
    CHECK_SAME_MODEL(window.model, reference);
    const auto recalculations = window.model.recalculation_count();

    QGuiApplication::clipboard()->clear();
    // Recording starts on the focused control just before the key, so only this key press can be
    // seen.
    KeyRecorder recorder(focused);
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(QGuiApplication::clipboard()->text(), all_results(window));
    // The window's shortcut took the key: the control saw no key press, so the model saw none either.
    QVERIFY(!recorder.keys.contains(Qt::Key_C));
    CHECK_SAME_MODEL(window.model, reference);
    QCOMPARE(window.model.recalculation_count(), recalculations);
    CHECK_MIRRORS_MODEL(window);
}

// Plain Ctrl+C is not taken by the window's shortcut: the box copies its own selection.
void AddressClipboardWindowTest::ctrl_c_in_an_octet_box_still_copies_its_selection()
{
    Window window;
    QVERIFY(activate(window));
    StartedWindow reference;
    prepare(window, reference);
    click_into_both(window, reference, sub_address(1));
    QCOMPARE(window.box(sub_address(1))->selectedText(), QStringLiteral("20"));

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window.box(sub_address(1)), Qt::Key_C, Qt::ControlModifier);
    // The clipboard holds the box's selection rather than the results.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("20"));
    CHECK_SAME_MODEL(window.model, reference);
    CHECK_MIRRORS_MODEL(window);
}

// QTEST_MAIN gives the test a main function with a QApplication that runs every slot. The moc
// include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(AddressClipboardWindowTest)
#include "address_clipboard_window_test.moc"
