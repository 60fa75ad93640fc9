// The window on a real X server (run under xvfb-run): what it asks of the window manager, read back from
// the server, and a screenshot of what it draws, kept in the build tree; and the planner there, its rows
// drawn in their colours and a click on its divisions answered.
#include "app/divisions_area.h"
#include "app/window_binding.h"
#include "tests/qt/shown_planner.h"
#include "tests/qt/shown_window.h"
#include "tests/support/started_window.h"
#include "window/text_editing.h"
#include "window/whole_address.h"
#include "window/window_model.h"
#include "window/window_results.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

using namespace kestrin;

namespace {

template<class Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* x_connection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom_named(std::string_view name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x_connection(),
            xcb_intern_atom(x_connection(), 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

// A property of 32-bit items, as the server holds it; empty when the window has none.
std::vector<std::uint32_t> window_property(xcb_window_t window, std::string_view name)
{
    const ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x_connection(),
            xcb_get_property(x_connection(), 0, window, atom_named(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return { items, items + xcb_get_property_value_length(reply.get()) / 4 };
}

QPoint centre_in_window(const WindowBinding& binding, ControlId id)
{
    QWidget* widget = binding.widget(id);
    return widget->mapTo(widget->window(), widget->rect().center());
}

}

class WindowX11Test : public QObject {
    Q_OBJECT

private slots:
    void window_asks_for_a_fixed_size_a_close_box_and_no_taskbar_button();
    void middle_click_pastes_a_whole_address_from_the_selection();
    void planner_draws_its_coloured_rows_and_divides_by_a_click();
};

void WindowX11Test::window_asks_for_a_fixed_size_a_close_box_and_no_taskbar_button()
{
    QVERIFY2(x_connection() != nullptr, "needs the xcb platform and an X server");
    testing::Window shown;
    WindowBinding& binding = shown.binding;
    QWidget& window = binding.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto id = static_cast<xcb_window_t>(window.winId());

    const ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x_connection(), xcb_get_geometry(x_connection(), id), nullptr), &std::free);
    QVERIFY(geometry != nullptr);
    QCOMPARE(window.devicePixelRatio(), 1.0);
    QCOMPARE(int(geometry->width), 521);
    QCOMPARE(int(geometry->height), 413);

    // WM_NORMAL_HINTS: flags, x, y, width, height, minimum width and height, maximum width and height, ...
    constexpr std::uint32_t minimum_size_given = 16;
    constexpr std::uint32_t maximum_size_given = 32;
    const std::vector<std::uint32_t> size_hints = window_property(id, "WM_NORMAL_HINTS");
    QVERIFY(size_hints.size() >= 9);
    QVERIFY(size_hints[0] & minimum_size_given);
    QVERIFY(size_hints[0] & maximum_size_given);
    QCOMPARE(size_hints[5], 521u);
    QCOMPARE(size_hints[6], 413u);
    QCOMPARE(size_hints[7], 521u);
    QCOMPARE(size_hints[8], 413u);

    // _MOTIF_WM_HINTS: flags, functions, decorations, ...
    constexpr std::uint32_t functions_given = 1;
    constexpr std::uint32_t decorations_given = 2;
    constexpr std::uint32_t minimise_function = 8;
    constexpr std::uint32_t maximise_function = 16;
    constexpr std::uint32_t close_function = 32;
    constexpr std::uint32_t minimise_button = 32;
    constexpr std::uint32_t maximise_button = 64;
    const std::vector<std::uint32_t> motif_hints = window_property(id, "_MOTIF_WM_HINTS");
    QVERIFY(motif_hints.size() >= 3);
    QVERIFY(motif_hints[0] & functions_given);
    QVERIFY(motif_hints[0] & decorations_given);
    QVERIFY(motif_hints[1] & close_function);
    QVERIFY(!(motif_hints[1] & (minimise_function | maximise_function)));
    QVERIFY(!(motif_hints[2] & (minimise_button | maximise_button)));

    const std::vector<std::uint32_t> state = window_property(id, "_NET_WM_STATE");
    QVERIFY(std::find(state.begin(), state.end(), atom_named("_NET_WM_STATE_SKIP_TASKBAR")) != state.end());

    // The first paint may come a little after the window is exposed: wait for the colours of the layout.
    const QPoint info = centre_in_window(binding, lbl_info(0)) + QPoint(0, 6);
    const QPoint binary = centre_in_window(binding, sub_host_bin(0));
    QImage shot;
    const auto painted = [&] {
        shot = window.screen()->grabWindow(window.winId()).toImage();
        return shot.size() == QSize(521, 413) && shot.pixelColor(info) == QColor(0, 255, 255)
            && shot.pixelColor(binary) == QColor(255, 255, 0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(painted(), 5000);
    QVERIFY(shot.save(QStringLiteral(KESTRIN_SCREENSHOT)));
}

// The offscreen platform has no selection; X11 has one, and a middle click pastes it. A whole address
// fills the window, as a model that entered it without a window shows it.
void WindowX11Test::middle_click_pastes_a_whole_address_from_the_selection()
{
    QVERIFY2(x_connection() != nullptr, "needs the xcb platform and an X server");
    QVERIFY(QGuiApplication::clipboard()->supportsSelection());
    // Without a window manager the window is never active; the focus is then the window's focus child.
    testing::Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.binding.window()));
    const std::string_view text = "172.16.5.9/20";
    QGuiApplication::clipboard()->setText(to_qstring(text), QClipboard::Selection);

    QLineEdit* box = window.box(sub_address(2));
    QTest::mouseClick(box, Qt::MiddleButton, {}, box->rect().center());

    testing::StartedWindow reference;
    click_into(reference, sub_address(2));
    enter_whole_address(reference, sub_address(2), *read_whole_address(text));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(window.model.text(sub_address(i)), reference.text(sub_address(i)));
    QCOMPARE(window.model.scroll_value(), reference.scroll_value());
    QCOMPARE(results_text(window.model), results_text(reference));
    QVERIFY(window.model.focus() == sub_address(2));
    QCOMPARE(window.binding.window().focusWidget(), box);
    QCOMPARE(box->cursorPosition(), box->text().size());
    QVERIFY(!box->hasSelectedText());
    CHECK_MIRRORS_MODEL(window);
}

// What the server holds of the planner's window: the row of 一层办公 on red's light shade, and after a click on
// the division of 10.0.7.0/24, its two halves drawn. A screenshot of it is kept in the build tree.
void WindowX11Test::planner_draws_its_coloured_rows_and_divides_by_a_click()
{
    QVERIFY2(x_connection() != nullptr, "needs the xcb platform and an X server");
    const auto window = testing::show_planner(testing::office_plan());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->devicePixelRatio(), 1.0);
    PlanTableView& rows = window->rows();
    const plan::Plan& plan = window->document().plan();
    const auto shown_at = [&](std::string_view block, int column) {
        const QModelIndex cell = rows.model()->index(static_cast<int>(testing::row_of(plan, block)), column);
        return rows.viewport()->mapTo(window.get(), rows.visualRect(cell).topLeft() + QPoint(1, 1));
    };
    const plan::Rgb red = plan::Colour(plan::NamedColour::red).background(plan::Theme::light);
    QImage shot;
    const auto drawn = [&] {
        shot = window->screen()->grabWindow(window->winId()).toImage();
        return shot.size() == window->size()
            && shot.pixelColor(shown_at("10.0.0.0/24", 1)) == QColor(red.red, red.green, red.blue);
    };
    QTRY_VERIFY_WITH_TIMEOUT(drawn(), 5000);
    QVERIFY(shot.save(QStringLiteral(KESTRIN_PLANNER_SCREENSHOT)));

    const int before = rows.model()->rowCount();
    const QImage undivided = shot;
    DivisionsArea& divisions = rows.divisions();
    const auto cell = std::find_if(divisions.in_sight().divisions.begin(), divisions.in_sight().divisions.end(),
        [](const planner::Division& division) { return division.block == testing::block("10.0.7.0/24"); });
    QVERIFY(cell != divisions.in_sight().divisions.end());
    QTest::mouseClick(&divisions, Qt::LeftButton, {}, divisions.division_rect(*cell).center());
    QCOMPARE(rows.model()->rowCount(), before + 1);
    QCOMPARE(testing::text_of(plan.block(*window->selected_node())), QStringLiteral("10.0.7.0/25"));
    QTRY_VERIFY_WITH_TIMEOUT(window->screen()->grabWindow(window->winId()).toImage() != undivided, 5000);
}

QTEST_MAIN(WindowX11Test)
#include "window_x11_test.moc"
