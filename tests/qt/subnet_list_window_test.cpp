// The subnet list window through the real widgets: what it lists against plain 32-bit arithmetic and the
// CIDR layer, how it opens (Ctrl+L and the output menus, one window only), how it follows the main window
// (on the next turn of the event loop, once for many changes), the class A /30 list of 4,194,304 rows,
// copying rows, Esc, and the address type that the address class names. What the list holds row by row is
// tested without Qt in tests/unit/subnet_list_test.cpp.
#include "app/subnet_list_window.h"
#include "app/window_binding.h"
#include "cidr/block_text.h"
#include "cidr/subnet_split.h"
#include "tests/qt/event_probes.h"
#include "tests/qt/shown_window.h"
#include "tests/support/reference_arithmetic.h"
#include "window/subnet_list.h"
#include "window/window_results.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <cstdint>

using namespace kestrin;
using kestrin::testing::activate;
using kestrin::testing::Deadline;
using kestrin::testing::KeyRecorder;
using kestrin::testing::open_context_menu;
using kestrin::testing::Window;
namespace reference = kestrin::reference;

namespace {

// Sends the key to whichever widget holds the focus now, so a test reaches the control a user
// would type into rather than a named one.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// The address typed key by key from the first octet box, then the mask length on the scroll bar.
void enter(Window& window, const QString& address, int length)
{
    // Tab focus is used so that the line edit selects its text on entry; the typed characters then
    // replace what the first box held instead of adding to it.
    window.box(sub_address(0))->setFocus(Qt::TabFocusReason);
    for (const QChar key : address)
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    // The mask length goes in through the scroll bar's value, not by typing, so every call leaves
    // the scroll bar at exactly the given length.
    window.scroll_bar()->setValue(length);
}

// Qt counts a window as active while a window of its own is, so this asks for the window itself.
bool holds_the_focus(QWidget& window)
{
    // Both checks are needed: the application's active window alone can name the main window while
    // the list has the platform focus, and the reverse.
    return QApplication::activeWindow() == &window && QGuiApplication::focusWindow() == window.windowHandle();
}

// Back to a window, as a click on it does.
bool activate_again(QWidget& window)
{
    window.activateWindow();
    // qWaitFor keeps the event loop turning until the window holds the focus or the wait times
    // out, and the false result on timeout is what callers turn into a failed QVERIFY.
    return QTest::qWaitFor([&window] { return holds_the_focus(window); });
}

// Ctrl+L in the main window, wherever its focus is.
SubnetListWindow* open_list(Window& window)
{
    // The main window is made active again first, because after an earlier list or menu the key
    // would otherwise go to another window.
    if (!activate_again(window.binding.window()))
        return nullptr;
    press(Qt::Key_L, Qt::ControlModifier);
    // The binding gives the list only after Ctrl+L has created or shown it; a null here, or a list
    // that never takes the focus, makes the whole call return null.
    SubnetListWindow* list = window.binding.subnet_list();
    if (list == nullptr || !QTest::qWaitFor([list] { return holds_the_focus(*list); }))
        return nullptr;
    return list;
}

QString cell(const SubnetListWindow& list, int row, SubnetColumn column)
{
    // Reads the shown text with the default display role, the same text a user sees in the cell.
    const QAbstractItemModel& rows = *list.table().model();
    return rows.data(rows.index(row, static_cast<int>(column))).toString();
}

QList<int> selected_rows(const SubnetListWindow& list)
{
    QList<int> rows;
    // selectedRows counts a row only when every column of it is selected, so a row with a single
    // selected cell would be left out of the result.
    for (const QModelIndex& index : list.table().selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

// The rows in sight, from the first whose top shows to the last whose bottom does.
std::pair<int, int> rows_in_sight(const SubnetListWindow& list)
{
    const QTableView& table = list.table();
    // Probes two pixels in from the viewport's edges, so a row cut off at the top or the bottom is
    // not counted as the first or last in sight.
    const int height = table.viewport()->height();
    const QModelIndex top = table.indexAt(QPoint(2, 1));
    const QModelIndex bottom = table.indexAt(QPoint(2, height - 2));
    // When the rows end above the bottom probe, indexAt finds nothing there, and the model's last
    // row is taken as the last in sight.
    return { top.row(), bottom.isValid() ? bottom.row() : table.model()->rowCount() - 1 };
}

bool in_sight(const SubnetListWindow& list, int row)
{
    // Only the first column's rectangle is checked; for the vertical test the row's top and bottom
    // are the same in every column.
    const QRect rect = list.table().visualRect(list.table().model()->index(row, 0));
    // A row counts only when it lies wholly inside the viewport: top at or below zero and bottom
    // above the viewport's height.
    return rect.top() >= 0 && rect.bottom() < list.table().viewport()->height();
}

// What the window counts for an address and a mask length, in plain arithmetic: the class network's length,
// the rows the list has and the row of the address.
struct Expected {
    int natural;
    std::uint32_t network;
    // One row when the length is not longer than natural, else two to the power of the extra bits.
    int rows;
    // Zero-based row of the subnet that holds the address.
    int current;
};

Expected expected_for(std::uint32_t address, int length)
{
    const int natural = 8 * reference::class_number_of(reference::octet_of(address, 0));
    const std::uint32_t network = reference::subnet_of(address, natural);
    // A length at or below the class length does not split the class network, so the list has a
    // single row and it is the current one.
    if (length <= natural)
        return { natural, network, 1, 0 };
    return { natural, network, 1 << (length - natural), static_cast<int>((address - network) >> (32 - length)) };
}

// A row as the list's copy writes it, from plain arithmetic.
QString expected_line(std::uint32_t subnet, int length, const QString& mark)
{
    // Builds subnet/length, first host, last host and broadcast separated by tabs, then the mark
    // and a newline; the copy writes one such line per row.
    const reference::HostRange hosts = reference::host_range(subnet, length);
    return QString::fromStdString(reference::dotted(subnet) + "/" + std::to_string(length) + "\t"
               + reference::dotted(hosts.first) + "\t" + reference::dotted(hosts.last) + "\t"
               + reference::dotted(reference::broadcast_of(subnet, length)) + "\t")
        + mark + u'\n';
}

// The mark of row 0 when the class network is split, and of that row only.
const QString all_zeros = QStringLiteral("警告!子网 - 全为0");
// The mark of the last row of a split class network; the other rows carry an empty mark.
const QString all_ones = QStringLiteral("无效子网 - 全为1");

QMenu* open_list_menu(SubnetListWindow& list)
{
    QWidget* viewport = list.table().viewport();
    // A synthetic context-menu request at a point near the viewport's top left, in local and
    // global coordinates, as a right click there would send.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &request);
    // The menu is found as the active popup; if the window opens none, the cast gives null and the
    // caller's QVERIFY fails.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

int list_windows()
{
    // topLevelWidgets also returns hidden windows, so a list that was closed and then replaced by
    // a new one would still raise this count above one.
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->objectName() == QLatin1String("subnet_list") ? 1 : 0;
    return count;
}

// One entry for each data row of the event-loop test, naming how the main window's address or mask
// length is changed.
enum class Change {
    typed_octet,
    pasted_address,
    up_key,
    down_key,
    scroll_bar_arrow,
};

}

class SubnetListWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void list_agrees_with_plain_arithmetic_and_the_cidr_layer_data();
    void list_agrees_with_plain_arithmetic_and_the_cidr_layer();
    void every_output_menu_opens_the_list();
    void ctrl_l_opens_the_list_from_anywhere_without_reaching_the_model_data();
    void ctrl_l_opens_the_list_from_anywhere_without_reaching_the_model();
    void opening_again_raises_the_one_list();
    void list_follows_the_window_on_the_next_turn_of_the_event_loop_data();
    void list_follows_the_window_on_the_next_turn_of_the_event_loop();
    void many_changes_update_the_list_once();
    void class_a_at_30_lists_every_subnet_to_the_last();
    void ctrl_c_and_the_menu_copy_selected_rows_with_the_heading();
    void copy_all_is_disabled_beyond_the_row_limit_data();
    void copy_all_is_disabled_beyond_the_row_limit();
    void escape_closes_the_list_and_not_the_program();
    void escape_in_the_main_window_ends_the_program_and_the_list();
    void closing_the_main_window_closes_the_list();
    void screen_reader_reads_the_heading_and_the_cells();
    void address_class_names_the_address_type_data();
    void address_class_names_the_address_type();
};

// Runs after every test function and every data row, so a copy check never sees text left on the
// clipboard by an earlier one.
void SubnetListWindowTest::cleanup()
{
    QGuiApplication::clipboard()->clear();
}

void SubnetListWindowTest::list_agrees_with_plain_arithmetic_and_the_cidr_layer_data()
{
    // Each row pairs an address with one of five mask lengths worked out from that address's own
    // class length.
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("length");

    const struct {
        const char* name;
        const char* address;
    } addresses[] = {
        { "class A", "10.20.30.40" },
        { "class B", "172.16.5.4" },
        { "class C", "192.168.1.77" },
        { "loopback", "127.0.0.1" },
        { "224 and up", "224.1.2.3" },
    };
    for (const auto& address : addresses) {
        // The class length comes from the first octet through the same reference arithmetic the
        // expectations use, so "natural" and "longer" are relative to each address's class.
        const int natural = 8 * reference::class_number_of(QString(address.address).section(u'.', 0, 0).toUInt());
        const struct {
            const char* name;
            int length;
        } lengths[] = { { "natural", natural }, { "longer", natural + 3 }, { "shorter", natural - 5 }, { "/31", 31 },
            { "/32", 32 } };
        // Rows are named "class A, natural" and so on, one for each address and length pair.
        for (const auto& length : lengths)
            QTest::addRow("%s, %s", address.name, length.name) << QString(address.address) << length.length;
    }
}

void SubnetListWindowTest::list_agrees_with_plain_arithmetic_and_the_cidr_layer()
{
    QFETCH(QString, address);
    QFETCH(int, length);
    Window window;
    QVERIFY(activate(window));
    enter(window, address, length);
    SubnetListWindow* list = open_list(window);
    QVERIFY(list != nullptr);

    // The typed text is read back through the CIDR layer so the expectation starts from the same
    // 32-bit value the window worked with.
    const auto typed = cidr::read_address(address.toStdString());
    QVERIFY(typed.has_value());
    const Expected expected = expected_for(*typed, length);
    const QAbstractItemModel& rows = *list->table().model();
    QCOMPARE(rows.rowCount(), expected.rows);
    QCOMPARE(rows.columnCount(), subnet_column_count);
    QCOMPARE(list->table().currentIndex().row(), expected.current);
    QCOMPARE(selected_rows(*list), QList<int> { expected.current });
    QVERIFY(in_sight(*list, expected.current));
    QCOMPARE(list->heading().text(), to_qstring(subnet_list_of(window.model).heading()));
    QVERIFY(list->heading().text().contains(
        QString::fromStdString(reference::dotted(expected.network) + "/" + std::to_string(expected.natural))));

    // Only a length longer than the class length splits the class network; otherwise the list's
    // single row is the address's own subnet at the given length.
    const bool split = length > expected.natural;
    const std::uint32_t first = split ? expected.network : reference::subnet_of(*typed, length);
    // The CIDR layer splits a block of length min(length, natural) into subnets of the given
    // length, giving the second, independent source for the subnet column.
    const cidr::SubnetSplit<cidr::Ipv4> cidr_split({ first, std::min(length, expected.natural) }, length);
    const int last = expected.rows - 1;
    // Checks the two ends, the current row and their neighbours; a single-row list has last 0, so
    // rows 1 and -1 are skipped and row 0 is checked more than once.
    for (const int row : { 0, 1, expected.current, last - 1, last }) {
        if (row < 0 || row > last)
            continue;
        // The shift is done in 64 bits because 32 - length can reach 32 and a row offset can
        // overflow 32 bits before the sum wraps back to an address.
        const auto subnet = static_cast<std::uint32_t>(first + (std::uint64_t(row) << (32 - length)));
        QCOMPARE(to_qstring(cidr::block_text(cidr_split[static_cast<std::uint64_t>(row)])),
            cell(*list, row, SubnetColumn::subnet));
        // An unsplit list carries no marks; a split one marks only row 0 with all-zeros and the
        // last row with all-ones.
        const QString mark = !split ? QString() : row == 0 ? all_zeros : row == last ? all_ones : QString();
        QStringList cells;
        for (int column = 0; column < subnet_column_count; ++column)
            cells << cell(*list, row, static_cast<SubnetColumn>(column));
        // The row's cells joined by tabs, with a newline, must equal the line built by plain
        // arithmetic, so the column order is subnet, first host, last host, broadcast, mark.
        QCOMPARE(cells.join(u'\t') + u'\n', expected_line(subnet, length, mark));
    }
}

void SubnetListWindowTest::every_output_menu_opens_the_list()
{
    Window window;
    QVERIFY(activate(window));
    enter(window, QStringLiteral("192.168.1.77"), 26);
    // Taken after entering the address, so the final check shows that opening the list from any
    // menu does not recalculate.
    const auto recalculations = window.model.recalculation_count();

    int menus = 0;
    for (const ControlLayout& layout : control_layouts) {
        // A label counts as an output when it has an accessible description; txt_hosts is added by
        // id because it is not a label.
        const bool output_label = layout.kind == ControlKind::label && !layout.accessible_description.empty();
        if (!output_label && layout.id != ControlId::txt_hosts)
            continue;
        const QByteArray name = to_qstring(display_name(layout.id)).toUtf8();
        // Any list left from the previous menu is closed first, so each entry has to show the
        // window again rather than find it already visible.
        if (SubnetListWindow* open = window.binding.subnet_list())
            open->close();
        QMenu* menu = open_context_menu(window.binding.widget(layout.id));
        QVERIFY2(menu != nullptr, name);
        QAction* entry = menu->findChild<QAction*>(QStringLiteral("subnet-list"));
        QVERIFY2(entry != nullptr, name);
        QVERIFY2(entry->text().startsWith(QStringLiteral("子网列表…")), name);
        entry->trigger();
        menu->close();
        QVERIFY2(window.binding.subnet_list() != nullptr && window.binding.subnet_list()->isVisible(), name);
        QCOMPARE(window.binding.subnet_list()->list().row_count(), 4u);
        ++menus;
    }
    // Thirteen controls must carry the entry, and all of them reuse a single list window.
    QCOMPARE(menus, 13);
    QCOMPARE(list_windows(), 1);
    QCOMPARE(window.model.recalculation_count(), recalculations);
}

void SubnetListWindowTest::ctrl_l_opens_the_list_from_anywhere_without_reaching_the_model_data()
{
    QTest::addColumn<int>("control");
    QTest::newRow("octet box with a selection") << int(sub_address(1));
    QTest::newRow("binary box") << int(sub_mask_bin(2));
    QTest::newRow("txt_hosts") << int(ControlId::txt_hosts);
    QTest::newRow("scroll bar") << int(ControlId::scr_mask_bits);
    QTest::newRow("Exit button") << int(ControlId::Command2);
}

void SubnetListWindowTest::ctrl_l_opens_the_list_from_anywhere_without_reaching_the_model()
{
    QFETCH(int, control);
    Window window;
    QVERIFY(activate(window));
    enter(window, QStringLiteral("10.1.2.3"), 20);
    // The data column holds the control's id as an int, cast back here to reach its widget.
    QWidget* focused = window.binding.widget(static_cast<ControlId>(control));
    focused->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused);
    // Lets pending updates from entering the address and moving the focus finish, so the text,
    // results and count taken next are settled.
    QCoreApplication::processEvents();
    const std::string results = results_text(window.model);
    const auto recalculations = window.model.recalculation_count();
    const QString text = kestrin::testing::shown_text(focused);

    // The recorder notes the keys that reach the focused control; the check below shows that
    // Ctrl+L stops at the window's shortcut.
    KeyRecorder recorder(focused);
    QTest::keyClick(focused, Qt::Key_L, Qt::ControlModifier);

    QVERIFY(window.binding.subnet_list() != nullptr);
    QVERIFY(window.binding.subnet_list()->isVisible());
    QCOMPARE(window.binding.subnet_list()->list().row_count(), 4096u);
    QVERIFY(!recorder.keys.contains(Qt::Key_L));
    QCOMPARE(kestrin::testing::shown_text(focused), text);
    QCOMPARE(window.model.recalculation_count(), recalculations);
    QCOMPARE(results_text(window.model), results);
    CHECK_MIRRORS_MODEL(window);
}

void SubnetListWindowTest::opening_again_raises_the_one_list()
{
    Window window;
    SubnetListWindow* first = open_list(window);
    QVERIFY(first != nullptr);

    // Back to the main window, so the menu below is opened while the list exists but does not hold
    // the focus.
    QVERIFY(activate_again(window.binding.window()));
    QVERIFY(!holds_the_focus(*first));
    QMenu* menu = open_context_menu(window.binding.widget(ControlId::lbl_the_subnet));
    QVERIFY(menu != nullptr);
    menu->findChild<QAction*>(QStringLiteral("subnet-list"))->trigger();
    menu->close();
    // The entry hands back the same list and moves the focus to it rather than opening a second
    // window.
    QCOMPARE(window.binding.subnet_list(), first);
    QVERIFY(QTest::qWaitFor([first] { return holds_the_focus(*first); }));

    first->close();
    // A closed list is shown again as the same object, not replaced by a new one.
    QCOMPARE(open_list(window), first);
    QVERIFY(first->isVisible());
    first->showMinimized();
    QVERIFY(first->isMinimized());
    // Ctrl+L also restores a minimized list.
    QCOMPARE(open_list(window), first);
    QVERIFY(!first->isMinimized());
    QCOMPARE(list_windows(), 1);
}

void SubnetListWindowTest::list_follows_the_window_on_the_next_turn_of_the_event_loop_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("length");

    // From 192.168.1.77/26.
    QTest::newRow("typed octet") << int(Change::typed_octet) << "192.168.1.200" << 26;
    // The clipboard text carries a length after the slash, and the paste sets both the address and
    // the mask length from it.
    QTest::newRow("pasted whole address") << int(Change::pasted_address) << "10.1.2.3" << 30;
    // Up in an octet box raises the mask length by one, from 26 to 27, and leaves the address as
    // it was.
    QTest::newRow("Up") << int(Change::up_key) << "192.168.1.77" << 27;
    QTest::newRow("Down") << int(Change::down_key) << "192.168.1.77" << 25;
    // One single step of the scroll bar adds one to the length, like Up.
    QTest::newRow("scroll bar arrow") << int(Change::scroll_bar_arrow) << "192.168.1.77" << 27;
}

void SubnetListWindowTest::list_follows_the_window_on_the_next_turn_of_the_event_loop()
{
    QFETCH(int, change);
    QFETCH(QString, address);
    QFETCH(int, length);
    Window window;
    QVERIFY(activate(window));
    enter(window, QStringLiteral("192.168.1.77"), 26);
    SubnetListWindow* list = open_list(window);
    QVERIFY(list != nullptr);
    QCOMPARE(list->table().currentIndex().row(), 1);
    QVERIFY(activate_again(window.binding.window()));
    const QString heading = list->heading().text();

    QLineEdit* last_octet = window.box(sub_address(3));
    switch (static_cast<Change>(change)) {
    case Change::typed_octet:
        // Tab into the box selects its text, which the typed octet replaces.
        window.box(sub_address(2))->setFocus(Qt::TabFocusReason);
        // Tab from the third box lands in the fourth and selects its text, so typing 200 replaces
        // 77.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), last_octet);
        QTest::keyClicks(last_octet, QStringLiteral("200"));
        break;
    case Change::pasted_address:
        QGuiApplication::clipboard()->setText(QStringLiteral("10.1.2.3/30"));
        // The paste goes into the last octet box, yet the check below expects the whole address
        // and length to change.
        QTest::keyClick(last_octet, Qt::Key_V, Qt::ControlModifier);
        break;
    case Change::up_key:
        QTest::keyClick(last_octet, Qt::Key_Up);
        break;
    case Change::down_key:
        QTest::keyClick(last_octet, Qt::Key_Down);
        break;
    case Change::scroll_bar_arrow:
        window.scroll_bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    }
    const auto typed = cidr::read_address(address.toStdString());
    QVERIFY(typed.has_value());
    // The model already holds the new address and length at once; only the list lags behind.
    QCOMPARE(window_address(window.model), *typed);
    QCOMPARE(window.model.scroll_value(), length);
    // Not yet: the recalculation has only asked for the update.
    QCOMPARE(list->table().currentIndex().row(), 1);
    QCOMPARE(list->heading().text(), heading);

    // One turn of the event loop runs the update the recalculation asked for, after which the list
    // matches the new values.
    QCoreApplication::processEvents();
    const Expected expected = expected_for(*typed, length);
    QCOMPARE(list->table().model()->rowCount(), expected.rows);
    QCOMPARE(list->table().currentIndex().row(), expected.current);
    QCOMPARE(selected_rows(*list), QList<int> { expected.current });
    QVERIFY(in_sight(*list, expected.current));
    QCOMPARE(list->heading().text(), to_qstring(subnet_list_of(window.model).heading()));
    QCOMPARE(list->table().accessibleDescription(), list->heading().text());
    // Following the main window never moves the focus to the list.
    QVERIFY(holds_the_focus(window.binding.window()));
}

// Each keystroke recalculates several times; the list is redrawn once, after them all.
void SubnetListWindowTest::many_changes_update_the_list_once()
{
    Window window;
    QVERIFY(activate(window));
    enter(window, QStringLiteral("10.0.0.1"), 20);
    SubnetListWindow* list = open_list(window);
    QVERIFY(list != nullptr);
    QVERIFY(activate_again(window.binding.window()));
    // The spies count model resets and moves of the current row, one of each for every time the
    // list is redrawn.
    QSignalSpy resets(list->table().model(), &QAbstractItemModel::modelReset);
    QSignalSpy moves(list->table().selectionModel(), &QItemSelectionModel::currentChanged);
    const auto recalculations = window.model.recalculation_count();

    QLineEdit* first_octet = window.box(sub_address(0));
    first_octet->setFocus(Qt::TabFocusReason);
    // Three keystrokes and four scroll-bar values each recalculate, which is why at least seven
    // recalculations are expected below.
    QTest::keyClicks(first_octet, QStringLiteral("172"));
    for (const int length : { 21, 22, 23, 24 })
        window.scroll_bar()->setValue(length);
    // Until the event loop turns, none of these recalculations has touched the list.
    QVERIFY(window.model.recalculation_count() >= recalculations + 7);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(moves.count(), 0);

    QCoreApplication::processEvents();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(moves.count(), 1);
    QCOMPARE(list->list().class_network(), (cidr::Block4 { 0xAC000000, 16 }));
    QCOMPARE(list->table().model()->rowCount(), 256);
    QCOMPARE(list->table().currentIndex().row(), 0);
}

void SubnetListWindowTest::class_a_at_30_lists_every_subnet_to_the_last()
{
    Window window;
    QVERIFY(activate(window));
    enter(window, QStringLiteral("10.100.200.9"), 30);
    SubnetListWindow* list = open_list(window);
    QVERIFY(list != nullptr);
    QTableView& table = list->table();
    QCOMPARE(table.model()->rowCount(), 4'194'304);
    const int current = (100 << 14) | (200 << 6) | 2;
    QCOMPARE(table.currentIndex().row(), current);
    QVERIFY(in_sight(*list, current));
    QCOMPARE(cell(*list, current, SubnetColumn::subnet), QStringLiteral("10.100.200.8/30"));

    // The scroll bar to the middle: the rows there, and the table draws them.
    table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum() / 2);
    // With the scroll bar at half its maximum, the first row in sight should lie within 20 rows of
    // half of 4,194,304.
    const auto [middle_top, middle_bottom] = rows_in_sight(*list);
    QVERIFY(std::abs(middle_top - 2'097'152) < 20);
    QVERIFY(middle_bottom > middle_top);
    // A non-null grab shows that the viewport renders at this depth in the list.
    QVERIFY(!table.viewport()->grab().isNull());

    QTest::keyClick(&table, Qt::Key_End);
    const int last = 4'194'303;
    QCOMPARE(table.currentIndex().row(), last);
    QCOMPARE(table.verticalScrollBar()->value(), table.verticalScrollBar()->maximum());
    QCOMPARE(rows_in_sight(*list).second, last);
    QVERIFY(in_sight(*list, last));
    // Hit-testing the centre of the last row's rectangle must lead back to the last row, so the
    // drawn place and the found row agree at the far end.
    QCOMPARE(table.indexAt(table.visualRect(table.model()->index(last, 0)).center()).row(), last);
    QCOMPARE(cell(*list, last, SubnetColumn::subnet), QStringLiteral("10.255.255.252/30"));
    QCOMPARE(cell(*list, last, SubnetColumn::mark), all_ones);

    QTest::keyClick(&table, Qt::Key_PageUp);
    // Page Up from the last row moves the current row up and keeps it fully in sight.
    QVERIFY(table.currentIndex().row() < last);
    QVERIFY(in_sight(*list, table.currentIndex().row()));
    QTest::keyClick(&table, Qt::Key_Home);
    QCOMPARE(table.currentIndex().row(), 0);
    QCOMPARE(table.verticalScrollBar()->value(), 0);
    QCOMPARE(cell(*list, 0, SubnetColumn::mark), all_zeros);
}

void SubnetListWindowTest::ctrl_c_and_the_menu_copy_selected_rows_with_the_heading()
{
    Window window;
    QVERIFY(activate(window));
    enter(window, QStringLiteral("192.168.1.77"), 26);
    SubnetListWindow* list = open_list(window);
    QVERIFY(list != nullptr);
    QTableView& table = list->table();
    // Each copy starts with the heading and then a line of the five column titles, before the
    // selected rows.
    const QString head = list->heading().text() + QStringLiteral("\n子网\t第一个主机\t最后一个主机\t广播地址\t警告\n");

    // A click on row 0, Ctrl+click on row 3: the two rows, in address order.
    const auto centre_of = [&](int row) { return table.visualRect(table.model()->index(row, 1)).center(); };
    // A plain click on row 3 and then a Ctrl+click on row 0 select both; the copy below lists them
    // in address order, 0 then 3.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre_of(3));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier, centre_of(0));
    QCOMPARE(selected_rows(*list).size(), 2);
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
        head + expected_line(0xC0A80100, 26, all_zeros) + expected_line(0xC0A801C0, 26, all_ones));

    // Shift+Up from row 0 stays; Shift+Down twice from row 0 takes rows 0 to 2.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre_of(0));
    // From a plain click on row 0, two Shift+Down presses extend the selection to rows 0, 1 and 2.
    QTest::keyClick(&table, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&table, Qt::Key_Down, Qt::ShiftModifier);
    QMenu* menu = open_list_menu(*list);
    QVERIFY(menu != nullptr);
    QAction* copy_selected = menu->findChild<QAction*>(QStringLiteral("copy-selected"));
    QVERIFY(copy_selected != nullptr);
    QVERIFY(copy_selected->isEnabled());
    QVERIFY(copy_selected->text().startsWith(QStringLiteral("复制所选")));
    copy_selected->trigger();
    menu->close();
    QCOMPARE(QGuiApplication::clipboard()->text(),
        head + expected_line(0xC0A80100, 26, all_zeros) + expected_line(0xC0A80140, 26, QString())
            + expected_line(0xC0A80180, 26, QString()));

    // Nothing selected: nothing to copy, and the clipboard keeps what it had.
    table.clearSelection();
    // Text put on the clipboard beforehand shows that Ctrl+C with no selection writes nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    menu = open_list_menu(*list);
    QVERIFY(menu != nullptr);
    // With nothing selected, the menu's copy-selected entry is disabled.
    QVERIFY(!menu->findChild<QAction*>(QStringLiteral("copy-selected"))->isEnabled());
    menu->close();
}

void SubnetListWindowTest::copy_all_is_disabled_beyond_the_row_limit_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("rows");

    QTest::newRow("4 rows") << "192.168.1.77" << 26 << 4;
    QTest::newRow("65,536 rows, the limit") << "10.0.0.1" << 24 << 65'536;
    QTest::newRow("131,072 rows") << "10.0.0.1" << 25 << 131'072;
    QTest::newRow("4,194,304 rows") << "10.0.0.1" << 30 << 4'194'304;
}

void SubnetListWindowTest::copy_all_is_disabled_beyond_the_row_limit()
{
    QFETCH(QString, address);
    QFETCH(int, length);
    QFETCH(int, rows);
    Window window;
    QVERIFY(activate(window));
    enter(window, address, length);
    SubnetListWindow* list = open_list(window);
    QVERIFY(list != nullptr);
    QCOMPARE(list->table().model()->rowCount(), rows);
    // The limit is inclusive: 65,536 rows may be copied and 65,537 may not.
    const bool allowed = rows <= 65'536;

    QMenu* menu = open_list_menu(*list);
    QVERIFY(menu != nullptr);
    // Tool tips must show in the menu, since a disabled entry explains itself through its tool
    // tip.
    QVERIFY(menu->toolTipsVisible());
    QAction* copy_all = menu->findChild<QAction*>(QStringLiteral("copy-all"));
    QVERIFY(copy_all != nullptr);
    QCOMPARE(copy_all->text(), QStringLiteral("复制全部"));
    QCOMPARE(copy_all->isEnabled(), allowed);
    if (allowed) {
        copy_all->trigger();
        const QString text = QGuiApplication::clipboard()->text();
        // One newline ends the heading, one the column titles and one each row, so a 4-row list
        // copies 6 lines.
        QCOMPARE(text.count(u'\n'), rows + 2);
        QVERIFY(text.startsWith(list->heading().text() + u'\n'));
        const Expected expected = expected_for(*cidr::read_address(address.toStdString()), length);
        const auto last_subnet = expected.network + (static_cast<std::uint32_t>(rows - 1) << (32 - length));
        QVERIFY(text.endsWith(expected_line(last_subnet, length, all_ones)));
    } else {
        // The disabled entry's tool tip gives the list's row count together with the limit.
        QCOMPARE(copy_all->toolTip(), QStringLiteral("列表有 %1 行，一次最多复制 65536 行").arg(rows));
    }
    menu->close();

    // Ctrl+A selects every row; a selection beyond the limit is not copied either.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // Ctrl+A selects every row, so the selection is as large as the list and meets the same limit.
    QTest::keyClick(&list->table(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&list->table(), Qt::Key_C, Qt::ControlModifier);
    // The clipboard changes only when the selection is within the limit.
    QCOMPARE(QGuiApplication::clipboard()->text() != QStringLiteral("kept"), allowed);
    menu = open_list_menu(*list);
    QVERIFY(menu != nullptr);
    QAction* copy_selected = menu->findChild<QAction*>(QStringLiteral("copy-selected"));
    QCOMPARE(copy_selected->isEnabled(), allowed);
    if (!allowed)
        QCOMPARE(copy_selected->toolTip(), QStringLiteral("选中了 %1 行，一次最多复制 65536 行").arg(rows));
    menu->close();
}

void SubnetListWindowTest::escape_closes_the_list_and_not_the_program()
{
    Window window;
    QVERIFY(activate(window));
    enter(window, QStringLiteral("172.16.5.4"), 20);
    SubnetListWindow* list = open_list(window);
    QVERIFY(list != nullptr);
    const auto recalculations = window.model.recalculation_count();

    // Esc is sent to the list's table; the window hides without ending the program or
    // recalculating.
    QTest::keyClick(&list->table(), Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QVERIFY(window.binding.window().isVisible());
    QVERIFY(!window.model.ended());
    QCOMPARE(window.model.recalculation_count(), recalculations);
    // Back in the main window, typing goes on.
    QVERIFY(activate_again(window.binding.window()));
    window.scroll_bar()->setValue(22);
    // The label takes a new value after the scroll bar moves, so the main window recalculates
    // again once the list is closed.
    QCOMPARE(window.text(lbl_info(1)), QStringLiteral("62"));
}

void SubnetListWindowTest::escape_in_the_main_window_ends_the_program_and_the_list()
{
    Window window;
    SubnetListWindow* list = open_list(window);
    QVERIFY(list != nullptr);
    QVERIFY(activate_again(window.binding.window()));

    // exec blocks until the program ends, so the Esc is queued to run on the first turn of the
    // loop it starts.
    QTimer::singleShot(0, &window.binding.window(), [] { press(Qt::Key_Escape); });
    const Deadline deadline;
    // exec returns 0 once Esc ends the program, and by then both windows are hidden.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(window.model.ended());
    QVERIFY(!window.binding.window().isVisible());
    QVERIFY(!list->isVisible());
}

void SubnetListWindowTest::closing_the_main_window_closes_the_list()
{
    Window window;
    SubnetListWindow* list = open_list(window);
    QVERIFY(list != nullptr);

    // Closing the main window from inside the running loop must end it and take the list with it.
    QTimer::singleShot(0, &window.binding.window(), [&window] { window.binding.window().close(); });
    const Deadline deadline;
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!window.binding.window().isVisible());
    QVERIFY(!list->isVisible());
}

void SubnetListWindowTest::screen_reader_reads_the_heading_and_the_cells()
{
    Window window;
    QVERIFY(activate(window));
    enter(window, QStringLiteral("192.168.1.77"), 26);
    SubnetListWindow* list = open_list(window);
    QVERIFY(list != nullptr);

    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(&list->heading());
    QVERIFY(heading != nullptr);
    // The heading's accessible name is its shown text, and that text is not empty.
    QCOMPARE(heading->text(QAccessible::Name), list->heading().text());
    QVERIFY(!heading->text(QAccessible::Name).isEmpty());

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&list->table());
    QVERIFY(table != nullptr);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("子网列表"));
    // The table describes itself with the heading, so a reader hears which class network the rows
    // split.
    QCOMPARE(table->text(QAccessible::Description), list->heading().text());
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells != nullptr);
    QCOMPARE(cells->rowCount(), 4);
    QCOMPARE(cells->columnCount(), subnet_column_count);
    QCOMPARE(cells->columnDescription(3), QStringLiteral("广播地址"));
    QAccessibleInterface* current = cells->cellAt(1, 0);
    QVERIFY(current != nullptr);
    QCOMPARE(current->text(QAccessible::Name), QStringLiteral("192.168.1.64/26"));
    QVERIFY(current->state().selected);
    // Row 3, the last of four, holds the all-ones mark in column 4.
    QCOMPARE(cells->cellAt(3, 4)->text(QAccessible::Name), all_ones);
    // Where a cell is on the screen, as a reader's review cursor finds it.
    const QRect on_screen = current->rect();
    QVERIFY(on_screen.isValid());
    // Looking up the screen point at the centre of the cell's rectangle must find the same cell
    // again.
    QAccessibleInterface* found = table->childAt(on_screen.center().x(), on_screen.center().y());
    QVERIFY(found != nullptr);
    QCOMPARE(found->text(QAccessible::Name), QStringLiteral("192.168.1.64/26"));
}

void SubnetListWindowTest::address_class_names_the_address_type_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("type");

    QTest::newRow("this network") << "0.1.2.3"
                                  << "本网络地址 (RFC 791)";
    QTest::newRow("private") << "10.1.2.3"
                             << "私有地址 (RFC 1918)";
    QTest::newRow("shared") << "100.64.1.1"
                            << "共享地址 (RFC 6598)";
    QTest::newRow("loopback") << "127.0.0.1"
                              << "回环地址 (RFC 1122)";
    QTest::newRow("link-local") << "169.254.1.1"
                                << "链路本地地址 (RFC 3927)";
    QTest::newRow("ietf-protocol") << "192.0.0.8"
                                   << "IETF 协议分配地址 (RFC 6890)";
    QTest::newRow("documentation") << "198.51.100.7"
                                   << "文档示例地址 (RFC 5737)";
    // Two AS112 ranges carry different RFC numbers, so each is checked apart.
    QTest::newRow("as112, direct delegation") << "192.31.196.1"
                                              << "AS112 服务地址 (RFC 7535)";
    QTest::newRow("as112") << "192.175.48.1"
                           << "AS112 服务地址 (RFC 7534)";
    QTest::newRow("amt") << "192.52.193.1"
                         << "AMT 中继地址 (RFC 7450)";
    QTest::newRow("6to4-relay") << "192.88.99.1"
                                << "6to4 中继任播地址 (RFC 7526)";
    QTest::newRow("benchmarking") << "198.19.255.1"
                                  << "基准测试地址 (RFC 2544)";
    QTest::newRow("multicast") << "224.0.0.251"
                               << "组播地址 (RFC 5771)";
    QTest::newRow("reserved") << "240.0.0.1"
                              << "保留地址 (RFC 1112)";
    QTest::newRow("limited broadcast") << "255.255.255.255"
                                       << "受限广播地址 (RFC 919)";
    QTest::newRow("public") << "8.8.8.8"
                            << "公网地址";
    QTest::newRow("public next to shared") << "100.128.0.1"
                                           << "公网地址";
}

void SubnetListWindowTest::address_class_names_the_address_type()
{
    QFETCH(QString, address);
    QFETCH(QString, type);
    Window window;
    QVERIFY(activate(window));
    auto* address_class = window.widget<QLabel>(ControlId::sub_class);
    // Before any address is entered, the starting address already gets the "this network" type.
    QCoreApplication::processEvents();
    QCOMPARE(address_class->toolTip(), QStringLiteral("地址类型: 本网络地址 (RFC 791)"));

    // The mask length is fixed at 24; only the address decides the type.
    enter(window, address, 24);
    QCoreApplication::processEvents();
    const QString line = QStringLiteral("地址类型: ") + type;
    // The tool tip is the prefix followed by the type's name from the data row.
    QCOMPARE(address_class->toolTip(), line);
    QCOMPARE(QAccessible::queryAccessibleInterface(address_class)->text(QAccessible::Description), line);
    // The classification of the text report and --print.
    QVERIFY(to_qstring(results_text(window.model)).contains(u'\n' + line + u'\n'));
    // The label still shows the class.
    QCOMPARE(address_class->text(), window.text(ControlId::sub_class));
    // The label's own text stays the class name from the model; its tool tip carries the type.
    QVERIFY(address_class->text().endsWith(QStringLiteral("地址")));
    CHECK_MIRRORS_MODEL(window);
}

QTEST_MAIN(SubnetListWindowTest)
#include "subnet_list_window_test.moc"
