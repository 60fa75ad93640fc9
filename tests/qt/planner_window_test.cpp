// The planner window driven as a user drives it, offscreen: keys on the rows, clicks on the divisions,
// the dialogs answered by typing, the menus' actions; what each does to the plan, the rows, the selection
// and the status bar, undo and redo, refusals that change nothing, and a plan of a million leaves opened,
// scrolled and read through the accessibility interfaces. What the rows say and where the divisions go is
// tested without Qt in tests/unit (planner.*).
#include "app/divisions_area.h"
#include "app/plan_row_delegate.h"
#include "app/plan_table_model.h"
#include "app/plan_table_view.h"
#include "app/planner_window.h"
#include "app/qt_text.h"
#include "app/shaped_text.h"
#include "planner/divisions.h"
#include "planner/plan_rows.h"
#include "tests/qt/event_probes.h"
#include "tests/qt/shown_planner.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <QtTest>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <functional>
#include <memory>

using namespace kestrin;
using kestrin::testing::block;
using kestrin::testing::FramesDrawn;
using kestrin::testing::plan_of;
using kestrin::testing::settle;
using kestrin::testing::text_of;

namespace {

// A shown planner on a plan, active, with the keyboard where it opens.
struct Planner {
    std::unique_ptr<PlannerWindow> window;

    explicit Planner(plan::Plan plan)
        : window(make_planner_window(plan::Document(std::move(plan))))
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The divisions take their width on the turn after the rows are laid out.
        QApplication::processEvents();
    }

    const plan::Plan& plan() const { return window->document().plan(); }
    PlanTableView& rows() const { return window->rows(); }
    DivisionsArea& divisions() const { return rows().divisions(); }

    // A key to the widget with the keyboard; the offscreen platform gives the window back its activation
    // after a dialog closes only when asked.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        if (QApplication::focusWidget() == nullptr)
            QApplication::setActiveWindow(window.get());
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    QString selected_text() const
    {
        const auto node = window->selected_node();
        return node ? text_of(plan().block(*node)) : QString();
    }

    bool is_leaf(std::string_view text) const
    {
        const auto node = plan().find(block(text));
        return node && plan().is_leaf(*node);
    }

    const plan::Labels& labels(std::string_view text) const { return plan().labels(*plan().find(block(text))); }

    void select(std::string_view text) const { window->select_row(plan().rows_of(*plan().find(block(text))).first); }

    // The division of a block in sight, and where to click it.
    std::optional<planner::Division> division(std::string_view text, planner::DivisionAction action) const
    {
        for (const planner::Division& division : divisions().in_sight().divisions) {
            if (division.block == block(text) && division.action == action)
                return division;
        }
        return std::nullopt;
    }

    void click(std::string_view text, planner::DivisionAction action) const
    {
        const auto found = division(text, action);
        QVERIFY2(found, text.data());
        const QRect area = divisions().division_rect(*found).intersected(divisions().rect());
        QTest::mouseClick(&divisions(), Qt::LeftButton, {}, area.center());
    }

    QAction* action(const QString& name) const { return window->findChild<QAction*>(name); }
    QAction* action_titled(const QString& text) const
    {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
};

// The cell a screen reader reads as the table's focus, and the rows it is told are selected (asked only of a
// small selection: a reader asks a table of a million selected rows for its first cell instead).
QString focused_cell(QAccessibleInterface* table)
{
    QAccessibleInterface* focus = table->focusChild();
    if (focus == nullptr || focus->tableCellInterface() == nullptr)
        return QStringLiteral("(none)");
    return QStringLiteral("%1 in row %2")
        .arg(focus->text(QAccessible::Name))
        .arg(focus->tableCellInterface()->rowIndex());
}

// What a screen reader hears while it lives: each event the window sends through QAccessible::updateAccessibility,
// with the text and the row of the interface it names, caught by an update handler in the place of the platform's
// bridge (AT-SPI). The window sends nothing until a reader asks, which the platform says by its accessibility
// being active; the offscreen platform has one that nothing switches on, so it is switched on here, as Qt's
// own tests of accessibility do.
class HeardEvents {
public:
    HeardEvents()
        : platform_(QGuiApplicationPrivate::platformIntegration()->accessibility())
        , previous_(QAccessible::installUpdateHandler(&hear))
    {
        listening() = this;
        if (platform_ != nullptr)
            platform_->setActive(true);
    }
    ~HeardEvents()
    {
        if (platform_ != nullptr)
            platform_->setActive(false);
        QAccessible::installUpdateHandler(previous_);
        listening() = nullptr;
    }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    [[nodiscard]] bool active() const { return QAccessible::isActive(); }
    // The events of one type, each as "the text in row N".
    QStringList of(QAccessible::Event type) const { return heard_.value(type); }
    int count(QAccessible::Event type) const { return static_cast<int>(heard_.value(type).size()); }
    void clear() { heard_.clear(); }

private:
    static HeardEvents*& listening()
    {
        static HeardEvents* current = nullptr;
        return current;
    }

    // Read at once, as a bridge reads the interface an event names before the next one comes.
    static void hear(QAccessibleEvent* event)
    {
        if (listening() == nullptr)
            return;
        QAccessibleInterface* named = event->accessibleInterface();
        QString heard = named != nullptr ? named->text(QAccessible::Name) : QStringLiteral("(nothing)");
        if (named != nullptr && named->tableCellInterface() != nullptr)
            heard += QStringLiteral(" in row %1").arg(named->tableCellInterface()->rowIndex());
        listening()->heard_[event->type()] << heard;
    }

    QPlatformAccessibility* platform_;
    QAccessible::UpdateHandler previous_;
    QHash<QAccessible::Event, QStringList> heard_;
};

// Answers the next modal dialog once it is up: `answer` gets it and types, clicks or closes as a user does.
// The pending timer holds the poll and the poll reaches itself weakly, so that nothing is left once it has
// answered.
void when_dialog(std::function<void(QWidget*)> answer)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer, itself = std::weak_ptr(poll)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !dialog->isVisible()) {
            QTimer::singleShot(10, [again = itself.lock()] { (*again)(); });
            return;
        }
        answer(dialog);
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// Types text as a keyboard or an input method sends it: QTest's key clicks know ASCII only.
void type(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        if (character == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        if (character.unicode() < 0x80) {
            QTest::keyClick(widget, character.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
    }
}

// Types into a text dialog and presses Enter.
void type_and_enter(QWidget* dialog, const QString& text)
{
    QWidget* box = dialog->focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    type(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class PlannerWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheFirstRowSelectedAndKeysOnTheRows();
    void anEmptyPlanTakesItsFirstNetwork();
    void dividesAndJoinsByKeyWithUndoAndRedo();
    void dividesAndJoinsByClickingTheDivisions();
    void hoveringABarMarksTheRowsItJoins();
    void namesColoursAndClearsWithUndo();
    void aRefusedEditChangesNothingAndSaysWhy();
    void aJoinThatRemovesLabelsAsksFirst();
    void dividesToALengthAndByNibble();
    void findsByNameAndByAddress();
    void findsAFreeBlock();
    void allocatesWithAPreview();
    void addsRemovesCollapsesAndRenamesRoots();
    void copiesTheSelectedRowsWithAHeading();
    void sidePanelShowsTheBlockAndEditsItsNote();
    void theDocumentCanBeReplacedAndSaysWhenModified();
    void screenReadersReadRowsDivisionsAndTheSelection();
    void screenReadersHearTheSelectionMove();
    void aMillionLeavesOpenScrollAndReadAccessibly();
    void eachKeyIsDrawnInOneFrame();
    void theRowsAKeyBringsAreShapedWhileIdle();
    void linesInUseOutliveTheLinesScrolledPast();
};

void PlannerWindowTest::opensWithTheFirstRowSelectedAndKeysOnTheRows()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") } }));
    QCOMPARE(planner.window->selected_row(), std::optional<std::size_t>(0));
    QCOMPARE(QApplication::focusWidget(), &planner.rows());
    planner.key(Qt::Key_D);
    QVERIFY(planner.is_leaf("10.0.0.0/25"));
    QVERIFY(planner.is_leaf("10.0.0.128/25"));
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.0/25"));
}

void PlannerWindowTest::anEmptyPlanTakesItsFirstNetwork()
{
    Planner planner { plan::Plan {} };
    QCOMPARE(planner.rows().model()->rowCount(), 0);
    QCOMPARE(planner.window->selected_row(), std::nullopt);
    QCOMPARE(QApplication::focusWidget(), &planner.rows());
    planner.key(Qt::Key_D);
    QCOMPARE(planner.plan().root_count(), 0u);
    // A plain IPv4 address is its class's network, as the calculator reads it.
    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("192.168.7.0")); });
    planner.action_titled(QStringLiteral("添加网络…"))->trigger();
    QCOMPARE(planner.selected_text(), QStringLiteral("192.168.7.0/24"));
    planner.key(Qt::Key_D);
    QVERIFY(planner.is_leaf("192.168.7.128/25"));
    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("not a network")); });
    planner.action_titled(QStringLiteral("添加网络…"))->trigger();
    QCOMPARE(planner.window->status_text(), QStringLiteral("“not a network”不是网络：无效的地址"));
    QCOMPARE(planner.plan().root_count(), 1u);
}

void PlannerWindowTest::dividesAndJoinsByKeyWithUndoAndRedo()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") } }));
    planner.select("10.0.0.0/25");
    planner.key(Qt::Key_D);
    QVERIFY(planner.is_leaf("10.0.0.0/26"));
    QCOMPARE(planner.rows().model()->rowCount(), 4);
    planner.key(Qt::Key_Down);
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.64/26"));
    planner.key(Qt::Key_J);
    QVERIFY(planner.is_leaf("10.0.0.0/25"));
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.0/25"));
    QCOMPARE(planner.rows().model()->rowCount(), 3);

    planner.key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(planner.is_leaf("10.0.0.64/26"));
    QCOMPARE(planner.rows().model()->rowCount(), 4);
    planner.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(planner.is_leaf("10.0.0.0/25"));
    planner.key(Qt::Key_Z, Qt::ControlModifier);
    planner.key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(planner.is_leaf("10.0.0.0/25"));
    QVERIFY(!planner.window->document().can_undo());
    planner.key(Qt::Key_Y, Qt::ControlModifier);
    planner.key(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(planner.is_leaf("10.0.0.0/25"));
    QVERIFY(!planner.window->document().can_redo());
    QVERIFY(planner.action_titled(QStringLiteral("撤销 合并为 10.0.0.0/25")) != nullptr);
}

void PlannerWindowTest::dividesAndJoinsByClickingTheDivisions()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") } }));
    planner.click("10.0.0.128/25", planner::DivisionAction::divide);
    QVERIFY(planner.is_leaf("10.0.0.192/26"));
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.128/26"));
    planner.click("10.0.0.128/25", planner::DivisionAction::join);
    QVERIFY(planner.is_leaf("10.0.0.128/25"));
    planner.click("10.0.0.0/24", planner::DivisionAction::join);
    QVERIFY(planner.is_leaf("10.0.0.0/24"));
    QCOMPARE(planner.rows().model()->rowCount(), 1);
    planner.key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(planner.is_leaf("10.0.0.128/25"));

    // The smallest block of the rule: its cell says why, and nothing changes.
    Planner hosts(plan_of({ plan::AddRoot { block("192.0.2.0/31") }, plan::Divide { block("192.0.2.0/31") } }));
    const plan::Plan before = hosts.plan();
    hosts.click("192.0.2.1/32", planner::DivisionAction::divide);
    QVERIFY(hosts.plan() == before);
    QCOMPARE(hosts.window->status_text(), QStringLiteral("192.0.2.1/32 已是标准规则下最小的块"));
}

void PlannerWindowTest::hoveringABarMarksTheRowsItJoins()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") },
        plan::Divide { block("10.0.0.0/25") }, plan::SetName { block("10.0.0.0/25"), "办公楼" },
        plan::SetName { block("10.0.0.64/26"), "访客" },
        plan::SetColour { block("10.0.0.64/26"), plan::NamedColour::teal },
        plan::SetNote { block("10.0.0.64/26"), "二层\n三层" } }));
    const auto bar = planner.division("10.0.0.0/25", planner::DivisionAction::join);
    QVERIFY(bar);
    QCOMPARE(bar->tooltip, std::string("合并为 10.0.0.0/25"));
    QCOMPARE(bar->label, std::string("办公楼"));
    QTest::mouseMove(&planner.divisions(), planner.divisions().division_rect(*bar).center());
    QCOMPARE(planner.rows().marked_rows(), (std::pair<qint64, qint64>(1, 2)));
    // A picture of the window as it is now, where asked for one.
    if (const QString path = qEnvironmentVariable("KESTRIN_PLANNER_SCREENSHOT"); !path.isEmpty())
        QVERIFY(planner.window->grab().save(path));
    const auto cell = planner.division("10.0.0.128/25", planner::DivisionAction::divide);
    QTest::mouseMove(&planner.divisions(), planner.divisions().division_rect(*cell).center());
    QCOMPARE(planner.rows().marked_rows().second, 0);
}

void PlannerWindowTest::namesColoursAndClearsWithUndo()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") } }));
    planner.select("10.0.0.128/25");
    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("数据库")); });
    planner.key(Qt::Key_F2);
    QCOMPARE(planner.labels("10.0.0.128/25").name, std::string("数据库"));
    const QModelIndex name_cell = planner.rows().model()->index(2, 1);
    QCOMPARE(name_cell.data().toString(), QStringLiteral("数据库"));

    planner.action(QStringLiteral("colour_blue"))->trigger();
    QCOMPARE(planner.labels("10.0.0.128/25").colour, std::optional<plan::Colour>(plan::NamedColour::blue));
    const plan::Theme theme = planner.rows().plan_model()->theme();
    const plan::Rgb shade = plan::Colour(plan::NamedColour::blue).background(theme);
    QCOMPARE(name_cell.data(Qt::BackgroundRole).value<QColor>(), QColor(shade.red, shade.green, shade.blue));
    const QColor text = name_cell.data(Qt::ForegroundRole).value<QColor>();
    QVERIFY(plan::contrast_ratio(shade,
                plan::Rgb { static_cast<std::uint8_t>(text.red()), static_cast<std::uint8_t>(text.green()),
                    static_cast<std::uint8_t>(text.blue()) })
        >= 4.5);

    // In a dark palette the row takes the colour's dark shade, its text still readable.
    QPalette dark = planner.window->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    planner.window->setPalette(dark);
    QCOMPARE(planner.rows().plan_model()->theme(), plan::Theme::dark);
    const plan::Rgb dark_shade = plan::Colour(plan::NamedColour::blue).background(plan::Theme::dark);
    QCOMPARE(
        name_cell.data(Qt::BackgroundRole).value<QColor>(), QColor(dark_shade.red, dark_shade.green, dark_shade.blue));
    const QColor dark_text = name_cell.data(Qt::ForegroundRole).value<QColor>();
    QVERIFY(plan::contrast_ratio(dark_shade,
                plan::Rgb { static_cast<std::uint8_t>(dark_text.red()), static_cast<std::uint8_t>(dark_text.green()),
                    static_cast<std::uint8_t>(dark_text.blue()) })
        >= 4.5);
    planner.window->setPalette(QPalette());

    when_dialog([](QWidget* dialog) {
        auto* box = dialog->findChild<QPlainTextEdit*>();
        type(box, QStringLiteral("第一行"));
        QTest::keyClick(box, Qt::Key_Return);
        type(box, QStringLiteral("第二行"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    planner.key(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(planner.labels("10.0.0.128/25").note, std::string("第一行\n第二行"));
    QCOMPARE(planner.rows().model()->index(2, 6).data().toString(), QStringLiteral("第一行"));

    planner.key(Qt::Key_Delete);
    QVERIFY(planner.labels("10.0.0.128/25").empty());
    QVERIFY(!planner.rows().model()->index(2, 1).data(Qt::BackgroundRole).isValid());
    planner.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(planner.labels("10.0.0.128/25").name, std::string("数据库"));
    planner.key(Qt::Key_Z, Qt::ControlModifier);
    planner.key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!planner.labels("10.0.0.128/25").colour);
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.128/25"));
}

void PlannerWindowTest::aRefusedEditChangesNothingAndSaysWhy()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") },
        plan::DivideTo { block("10.0.0.128/25"), 30 } }));
    const plan::Plan before = planner.plan();
    // D on a root's own row: the root is divided already.
    planner.window->select_row(0);
    planner.key(Qt::Key_D);
    QVERIFY(planner.plan() == before);
    plan::Plan copy = before;
    const auto refusal = std::get<plan::Refusal>(plan::apply(copy, plan::Divide { block("10.0.0.0/24") }));
    QCOMPARE(planner.window->status_text(), to_qstring(refusal.reason));
    QVERIFY(!planner.window->document().can_undo());

    // A rule whose smallest block is larger than a leaf: refused, naming it, the menu still on the old rule.
    planner.action(QStringLiteral("rule_aws"))->trigger();
    QVERIFY(planner.plan() == before);
    QVERIFY(planner.window->status_text().contains(QStringLiteral("10.0.0.128/30")));
    QVERIFY(planner.action(QStringLiteral("rule_standard"))->isChecked());
    QVERIFY(!planner.action(QStringLiteral("rule_aws"))->isChecked());

    planner.action(QStringLiteral("rule_aws"))->setChecked(false);
    Planner roomy(plan_of({ plan::AddRoot { block("10.0.0.0/24") } }));
    roomy.action(QStringLiteral("rule_azure"))->trigger();
    QCOMPARE(roomy.plan().reservation(), plan::Reservation::azure);
    QCOMPARE(roomy.rows().model()->index(0, 0).data().toString(), QStringLiteral("10.0.0.0/24"));
    roomy.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(roomy.plan().reservation(), plan::Reservation::standard);
    QVERIFY(roomy.action(QStringLiteral("rule_standard"))->isChecked());
}

void PlannerWindowTest::aJoinThatRemovesLabelsAsksFirst()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") },
        plan::SetName { block("10.0.0.0/25"), "web" } }));
    planner.select("10.0.0.128/25");
    QString asked;
    when_dialog([&asked](QWidget* dialog) {
        asked = qobject_cast<QMessageBox*>(dialog)->text();
        qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Cancel)->click();
    });
    planner.key(Qt::Key_J);
    QCOMPARE(
        asked, QStringLiteral("合并 10.0.0.0/24 会去掉其下 1 个带名称、备注或颜色的块（撤销可以找回）。仍要合并吗？"));
    QVERIFY(planner.is_leaf("10.0.0.0/25"));

    when_dialog([](QWidget* dialog) { qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Yes)->click(); });
    planner.key(Qt::Key_J);
    QVERIFY(planner.is_leaf("10.0.0.0/24"));
    planner.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(planner.labels("10.0.0.0/25").name, std::string("web"));
}

void PlannerWindowTest::dividesToALengthAndByNibble()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/16") }, plan::AddRoot { block("2001:db8::/48") } }));
    QString shown;
    when_dialog([&shown](QWidget* dialog) {
        auto* length = dialog->findChild<QSpinBox*>(QStringLiteral("length"));
        length->setValue(20);
        shown = dialog->findChild<QLabel*>(QStringLiteral("outcome"))->text();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    planner.key(Qt::Key_D, Qt::ShiftModifier);
    QCOMPARE(shown, QStringLiteral("将得到 16 个 /20"));
    QVERIFY(planner.is_leaf("10.0.240.0/20"));
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.0/20"));

    planner.select("2001:db8::/48");
    planner.key(Qt::Key_N);
    QVERIFY(planner.is_leaf("2001:db8:0:f000::/52"));
    QCOMPARE(planner.selected_text(), QStringLiteral("2001:db8::/52"));
}

void PlannerWindowTest::findsByNameAndByAddress()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::DivideTo { block("10.0.0.0/24"), 26 },
        plan::SetName { block("10.0.0.64/26"), "Web" }, plan::SetName { block("10.0.0.192/26"), "web-2" } }));
    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("web")); });
    planner.key(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.64/26"));
    // Again: the next one, the text kept.
    when_dialog([](QWidget* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); });
    planner.key(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.192/26"));
    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("10.0.0.130")); });
    planner.key(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.128/26"));
    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("nothing")); });
    planner.key(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.128/26"));
    QCOMPARE(planner.window->status_text(), QStringLiteral("找不到“nothing”"));
}

void PlannerWindowTest::findsAFreeBlock()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") },
        plan::SetName { block("10.0.0.0/25"), "used" } }));
    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("/26")); });
    planner.key(Qt::Key_G, Qt::ControlModifier);
    QVERIFY(planner.is_leaf("10.0.0.128/26"));
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.128/26"));

    const plan::Plan before = planner.plan();
    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("/40")); });
    planner.key(Qt::Key_G, Qt::ControlModifier);
    QVERIFY(planner.plan() == before);
    QCOMPARE(planner.window->status_text(), QStringLiteral("“/40” 不是 /0 到 /32 之间的前缀长度"));
}

void PlannerWindowTest::allocatesWithAPreview()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") } }));
    QString preview;
    when_dialog([&preview](QWidget* dialog) {
        type(dialog->findChild<QPlainTextEdit*>(QStringLiteral("needs")), QStringLiteral("web 100\ndb 20"));
        preview = dialog->findChild<QPlainTextEdit*>(QStringLiteral("preview"))->toPlainText();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    planner.action_titled(QStringLiteral("按主机数分配…"))->trigger();
    QCOMPARE(preview,
        QStringLiteral("10.0.0.0/25  web\n10.0.0.128/27  db\n10.0.0.160/27  （空闲）\n10.0.0.192/26  （空闲）\n"));
    QCOMPARE(planner.labels("10.0.0.0/25").name, std::string("web"));
    QCOMPARE(planner.labels("10.0.0.128/27").name, std::string("db"));
    QVERIFY(planner.is_leaf("10.0.0.192/26"));

    // Needs that do not fit: the preview says so and the dialog cannot be accepted.
    planner.select("10.0.0.192/26");
    bool could_accept = true;
    when_dialog([&](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QPlainTextEdit*>(QStringLiteral("needs")), QStringLiteral("big 500"));
        preview = dialog->findChild<QPlainTextEdit*>(QStringLiteral("preview"))->toPlainText();
        could_accept = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    planner.action_titled(QStringLiteral("按主机数分配…"))->trigger();
    QVERIFY(!could_accept);
    QVERIFY(!preview.isEmpty());
}

void PlannerWindowTest::addsRemovesCollapsesAndRenamesRoots()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") } }));
    QAction* add = planner.action_titled(QStringLiteral("添加网络…"));
    const int ipv4_width = planner.rows().columnWidth(3);
    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("2001:db8::/48")); });
    add->trigger();
    QCOMPARE(planner.plan().root_count(), 2u);
    // An IPv6 root widens the range columns for its addresses.
    QVERIFY(planner.rows().columnWidth(3) > ipv4_width);
    QCOMPARE(planner.selected_text(), QStringLiteral("2001:db8::/48"));
    QCOMPARE(planner.rows().model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("掩码/前缀"));

    const plan::Plan before = planner.plan();
    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("10.0.0.0/16")); });
    add->trigger();
    QVERIFY(planner.plan() == before);
    QVERIFY(planner.window->status_text().contains(QStringLiteral("10.0.0.0/24")));

    // A root's own row holds its summary after its name.
    QCOMPARE(planner.rows().model()->index(0, PlanTableModel::summary_column).data().toString(),
        to_qstring(planner::summary_line(planner.plan(), planner.plan().root(0))));

    planner.select("10.0.0.128/25");
    planner.key(Qt::Key_Minus);
    QCOMPARE(planner.rows().model()->rowCount(), 2);
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.0/24"));
    planner.key(Qt::Key_Plus);
    QCOMPARE(planner.rows().model()->rowCount(), 4);

    when_dialog([](QWidget* dialog) { type_and_enter(dialog, QStringLiteral("办公网")); });
    planner.action_titled(QStringLiteral("重命名网络…"))->trigger();
    QCOMPARE(planner.labels("10.0.0.0/24").name, std::string("办公网"));

    planner.select("10.0.0.0/25");
    planner.key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(planner.plan().root_count(), 1u);
    planner.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(planner.plan().root_count(), 2u);
    QCOMPARE(planner.labels("10.0.0.0/24").name, std::string("办公网"));
    QVERIFY(planner.is_leaf("10.0.0.128/25"));
}

void PlannerWindowTest::copiesTheSelectedRowsWithAHeading()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::DivideTo { block("10.0.0.0/24"), 26 },
        plan::SetName { block("10.0.0.64/26"), "web" } }));
    planner.select("10.0.0.0/26");
    planner.key(Qt::Key_Down, Qt::ShiftModifier);
    planner.key(Qt::Key_C, Qt::ControlModifier);
    const planner::RowRange rows[] = { { 1, 2 } };
    QCOMPARE(QApplication::clipboard()->text(), to_qstring(planner::copied_text(planner.plan(), rows)));
    QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("子网\t名称\t掩码\t")));
}

void PlannerWindowTest::sidePanelShowsTheBlockAndEditsItsNote()
{
    Planner planner(plan_of({ plan::AddRoot { block("192.168.1.0/24") }, plan::Divide { block("192.168.1.0/24") } }));
    QDockWidget& panel = planner.window->details_panel();
    QVERIFY(panel.isVisible());
    planner.select("192.168.1.128/25");
    auto* report = panel.findChild<QPlainTextEdit*>(QStringLiteral("details_report"));
    QVERIFY(report->toPlainText().contains(QStringLiteral("通配符掩码: 0.0.0.127")));
    QVERIFY(report->toPlainText().contains(QStringLiteral("反向区域")));

    auto* note = panel.findChild<QPlainTextEdit*>(QStringLiteral("details_note"));
    auto* apply = panel.findChild<QPushButton*>(QStringLiteral("details_note_apply"));
    QVERIFY(!apply->isEnabled());
    note->setFocus();
    type(note, QStringLiteral("机柜 7"));
    // A letter typed in the note is text, not a key of the rows.
    QTest::keyClicks(note, QStringLiteral("D"));
    QVERIFY(planner.is_leaf("192.168.1.128/25"));
    QVERIFY(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(planner.labels("192.168.1.128/25").note, std::string("机柜 7D"));

    // A name wider than the panel widens it, the whole window around the rows laid out again for it.
    QVERIFY(planner.window->apply(plan::SetName { block("192.168.1.0/25"), std::string(40, 'W') }));
    settle();
    auto* name = panel.findChild<QLabel*>(QStringLiteral("details_name"));
    QVERIFY(name->text().contains(QStringLiteral("WWWW")));
    QVERIFY2(name->fontMetrics().horizontalAdvance(name->text()) <= name->contentsRect().width(),
        qPrintable(QStringLiteral("%1 wide in %2")
                       .arg(name->fontMetrics().horizontalAdvance(name->text()))
                       .arg(name->contentsRect().width())));

    QAction* toggle = planner.action(QStringLiteral("toggle_details"));
    toggle->trigger();
    QVERIFY(!panel.isVisible());
    toggle->trigger();
    QVERIFY(panel.isVisible());
}

void PlannerWindowTest::theDocumentCanBeReplacedAndSaysWhenModified()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/24") } }));
    QSignalSpy modified(planner.window.get(), &PlannerWindow::modified_changed);
    QSignalSpy changed(planner.window.get(), &PlannerWindow::document_changed);
    QVERIFY(planner.window->file_menu() != nullptr);
    planner.key(Qt::Key_D);
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.last().at(0).toBool(), true);
    planner.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(modified.count(), 2);
    QCOMPARE(modified.last().at(0).toBool(), false);
    QCOMPARE(changed.count(), 2);

    // The files' owner keeps the window open while a question about unsaved changes is answered "取消".
    bool may_close = false;
    planner.window->set_close_guard([&may_close] { return may_close; });
    QVERIFY(!planner.window->close());
    QVERIFY(planner.window->isVisible());
    may_close = true;
    QVERIFY(planner.window->close());
    planner.window->show();
    QApplication::setActiveWindow(planner.window.get());
    QVERIFY(QTest::qWaitForWindowActive(planner.window.get()));

    planner.window->set_document(plan::Document(plan_of({ plan::AddRoot { block("2001:db8::/32") } })));
    QCOMPARE(planner.selected_text(), QStringLiteral("2001:db8::/32"));
    QCOMPARE(planner.rows().model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("前缀"));
    QCOMPARE(QApplication::focusWidget(), &planner.rows());
    planner.key(Qt::Key_N);
    QVERIFY(planner.is_leaf("2001:db8::/36"));
}

// What a screen reader reads: each row as its cells, the texts the view shows (a root's summary in the cell where
// it starts); each division in sight as a button named for what a press does, "合并 10.0.0.0/21" for a bar and
// "划分 10.0.0.0/24" for a leaf's cell; and the selected row as a reader asks for it while the selection moves:
// the table's focused cell and its selected rows.
void PlannerWindowTest::screenReadersReadRowsDivisionsAndTheSelection()
{
    Planner planner(testing::office_plan());
    const QAbstractItemModel& model = *planner.rows().model();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&planner.rows());
    QVERIFY(table != nullptr);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("子网规划"));
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells != nullptr);
    QCOMPARE(cells->rowCount(), model.rowCount());
    QCOMPARE(cells->columnCount(), model.columnCount());
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            QAccessibleInterface* cell = cells->cellAt(row, column);
            QVERIFY(cell != nullptr);
            QCOMPARE(cell->text(QAccessible::Name), model.index(row, column).data().toString());
            QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
        }
    }
    QCOMPARE(cells->cellAt(0, PlanTableModel::summary_column)->text(QAccessible::Name),
        to_qstring(planner::summary_line(planner.plan(), planner.plan().root(0))));
    QCOMPARE(cells->cellAt(5, 1)->text(QAccessible::Name), QStringLiteral("无线访客"));
    const QList<QAccessibleInterface*> titles = cells->cellAt(5, 1)->tableCellInterface()->columnHeaderCells();
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles.first()->text(QAccessible::Name), QStringLiteral("名称"));
    // Qt makes the header cells afresh for each call and keeps none of them: deleted through its registry, the
    // only way in.
    for (QAccessibleInterface* title : titles)
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(title));

    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(&planner.divisions());
    QVERIFY(area != nullptr);
    QStringList bars;
    int cells_to_divide = 0;
    for (int index = 0; index < area->childCount(); ++index) {
        QAccessibleInterface* button = area->child(index);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->actionInterface()->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
        const QString name = button->text(QAccessible::Name);
        if (name.startsWith(QStringLiteral("合并 ")))
            bars << name;
        else if (name.startsWith(QStringLiteral("划分 ")) && planner.is_leaf(to_utf8(name.mid(3))))
            ++cells_to_divide;
        else
            QFAIL(qPrintable(QStringLiteral("a button named \"%1\"").arg(name)));
    }
    bars.sort();
    QCOMPARE(bars,
        QStringList({ QStringLiteral("合并 10.0.0.0/20"), QStringLiteral("合并 10.0.0.0/21"),
            QStringLiteral("合并 10.0.0.0/22"), QStringLiteral("合并 10.0.0.0/23"), QStringLiteral("合并 10.0.10.0/23"),
            QStringLiteral("合并 10.0.12.0/22"), QStringLiteral("合并 10.0.14.0/23"),
            QStringLiteral("合并 10.0.15.0/24"), QStringLiteral("合并 10.0.15.0/25"),
            QStringLiteral("合并 10.0.15.128/25"), QStringLiteral("合并 10.0.2.0/23"),
            QStringLiteral("合并 10.0.4.0/22"), QStringLiteral("合并 10.0.4.0/23"), QStringLiteral("合并 10.0.6.0/23"),
            QStringLiteral("合并 10.0.8.0/21"), QStringLiteral("合并 10.0.8.0/22"),
            QStringLiteral("合并 10.0.8.0/23") }));
    QCOMPARE(cells_to_divide, model.rowCount() - 1);

    // Down moves the selection from the root's row to the first leaf: the reader's focus is the leaf's first
    // cell, and the leaf's row the one selected; after a divide, the first half's.
    QCOMPARE(focused_cell(table), model.index(0, 0).data().toString() + QStringLiteral(" in row 0"));
    planner.key(Qt::Key_Down);
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.0/24"));
    QCOMPARE(focused_cell(table), QStringLiteral("10.0.0.0/24 in row 1"));
    QCOMPARE(cells->selectedRows(), QList<int> { 1 });
    QVERIFY(cells->isRowSelected(1) && !cells->isRowSelected(0));
    planner.key(Qt::Key_D);
    QCOMPARE(planner.selected_text(), QStringLiteral("10.0.0.0/25"));
    QCOMPARE(cells->selectedRows(), QList<int> { 1 });
}

// A reader told where the selection goes, as it goes: the focus on the new current cell, and the rows selected and
// left each named by their first cell; a selection grown to a million rows is one event, not one a cell.
void PlannerWindowTest::screenReadersHearTheSelectionMove()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/8") }, plan::DivideTo { block("10.0.0.0/8"), 28 } }));
    const int rows = (1 << 20) + 1;
    HeardEvents heard;
    QVERIFY(heard.active());
    planner.key(Qt::Key_Down);
    QCOMPARE(heard.of(QAccessible::Focus), QStringList { QStringLiteral("10.0.0.0/28 in row 1") });
    QCOMPARE(heard.of(QAccessible::SelectionAdd), QStringList { QStringLiteral("10.0.0.0/28 in row 1") });
    QCOMPARE(heard.of(QAccessible::SelectionRemove), QStringList { QStringLiteral("10.0.0.0/8 in row 0") });

    heard.clear();
    planner.key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(heard.of(QAccessible::Focus), QStringList { QStringLiteral("10.255.255.240/28 in row %1").arg(rows - 1) });
    QCOMPARE(heard.of(QAccessible::SelectionAdd),
        QStringList { QStringLiteral("10.255.255.240/28 in row %1").arg(rows - 1) });
    QCOMPARE(heard.of(QAccessible::SelectionRemove), QStringList { QStringLiteral("10.0.0.0/28 in row 1") });

    // Shift with Ctrl+Home selects every row from the last up to the first.
    heard.clear();
    planner.key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(heard.of(QAccessible::Focus), QStringList { QStringLiteral("10.0.0.0/8 in row 0") });
    QCOMPARE(heard.of(QAccessible::SelectionAdd), QStringList { QStringLiteral("10.0.0.0/8 in row 0") });
    QCOMPARE(heard.count(QAccessible::SelectionRemove), 0);
    QCOMPARE(planner.rows().selectionModel()->selection().first().height(), rows);
}

// A screen reader on a plan of a million leaves: the selection's cell read as it jumps to the end, a renamed
// leaf read at once, and any row's cells and the buttons of the divisions in sight, with no walk of the rows.
void PlannerWindowTest::aMillionLeavesOpenScrollAndReadAccessibly()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/8") }, plan::DivideTo { block("10.0.0.0/8"), 28 } }));
    const int rows = (1 << 20) + 1;
    QCOMPARE(planner.rows().model()->rowCount(), rows);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&planner.rows());
    QVERIFY(table != nullptr);
    planner.key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(planner.selected_text(), QStringLiteral("10.255.255.240/28"));
    QCOMPARE(focused_cell(table), QStringLiteral("10.255.255.240/28 in row %1").arg(rows - 1));
    QVERIFY(table->tableInterface()->isRowSelected(rows - 1));
    QVERIFY(planner.window->apply(plan::SetName { block("10.0.0.16/28"), "第二个" }));
    QCOMPARE(table->tableInterface()->cellAt(2, 1)->text(QAccessible::Name), QStringLiteral("第二个"));
    planner.key(Qt::Key_End, Qt::ControlModifier);
    planner.key(Qt::Key_PageUp);
    QVERIFY(*planner.window->selected_row() < static_cast<std::size_t>(rows - 1));
    planner.rows().verticalScrollBar()->setValue(planner.rows().verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();

    // The divisions in sight: a screenful, not the plan.
    const auto& in_sight = planner.divisions().in_sight();
    QCOMPARE(in_sight.levels, 21);
    QVERIFY(in_sight.divisions.size() < 200);

    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells != nullptr);
    QCOMPARE(cells->rowCount(), rows);
    QCOMPARE(cells->cellAt(rows - 1, 0)->text(QAccessible::Name), QStringLiteral("10.255.255.240/28"));
    QCOMPARE(cells->cellAt(1, 3)->text(QAccessible::Name), QStringLiteral("10.0.0.0 - 10.0.0.15"));

    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(&planner.divisions());
    QVERIFY(area != nullptr);
    QCOMPARE(area->childCount(), static_cast<int>(in_sight.divisions.size()));
    int pair_bar = -1;
    for (int index = 0; index < area->childCount(); ++index) {
        QAccessibleInterface* button = area->child(index);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(area->indexOfChild(button), index);
        const QString name = button->text(QAccessible::Name);
        QVERIFY2(
            name.startsWith(QStringLiteral("合并 ")) || name.startsWith(QStringLiteral("划分 ")), qPrintable(name));
        if (pair_bar < 0 && name.endsWith(QStringLiteral("/27")) && name.startsWith(QStringLiteral("合并 ")))
            pair_bar = index;
    }
    QVERIFY(pair_bar >= 0);
    QAccessibleInterface* button = area->child(pair_bar);
    const QString joined = button->text(QAccessible::Name).mid(3);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(planner.rows().model()->rowCount(), rows - 1);
    QVERIFY(planner.is_leaf(to_utf8(joined)));
    QCOMPARE(planner.selected_text(), joined);
    planner.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(planner.rows().model()->rowCount(), rows);
}

// A change lays out what it changed before the frame: a layout left to a later turn of the event loop draws the
// window again. The header, which did not change, is not drawn as the selection moves.
void PlannerWindowTest::eachKeyIsDrawnInOneFrame()
{
    Planner planner(plan_of({ plan::AddRoot { block("10.0.0.0/8") }, plan::DivideTo { block("10.0.0.0/8"), 24 } }));
    planner.select("10.0.1.0/24");
    settle();
    QWidget& header = *planner.rows().horizontalHeader()->viewport();
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString selected;
        // An edit that takes a level of divisions more or less narrows the columns' room, and draws the header.
        bool edit;
    } keys[] = {
        { "divide", Qt::Key_D, Qt::NoModifier, QStringLiteral("10.0.1.0/25"), true },
        { "divide again", Qt::Key_D, Qt::NoModifier, QStringLiteral("10.0.1.0/26"), true },
        { "undo", Qt::Key_Z, Qt::ControlModifier, QStringLiteral("10.0.1.0/25"), true },
        { "down", Qt::Key_Down, Qt::NoModifier, QStringLiteral("10.0.1.128/25"), false },
        { "page down", Qt::Key_PageDown, Qt::NoModifier, {}, false },
        // The side panel's report of the last block has lines longer than the others'.
        { "to the last row", Qt::Key_End, Qt::ControlModifier, QStringLiteral("10.255.255.0/24"), false },
        { "to the first row", Qt::Key_Home, Qt::ControlModifier, QStringLiteral("10.0.0.0/8"), false },
    };
    for (const auto& step : keys) {
        FramesDrawn drawn(*planner.window);
        planner.key(step.key, step.modifiers);
        settle();
        if (!step.selected.isEmpty())
            QCOMPARE(planner.selected_text(), step.selected);
        QVERIFY2(drawn.frames == 1, qPrintable(QStringLiteral("%1: %2 frames").arg(step.what).arg(drawn.frames)));
        QVERIFY2(step.edit || !drawn.painted.contains(&header), step.what);
        // The side panel laid out for a new block lays out neither its dock nor the window around the rows.
        QVERIFY2(step.edit || !drawn.laid_out.contains(&planner.window->details_panel()), step.what);
        QVERIFY2(step.edit || !drawn.laid_out.contains(planner.window.get()), step.what);
    }
}

// While the window is idle after a frame, it shapes the lines of the pages above and below the rows in sight and
// of the first and the last page; the frame of a key that brings them into sight then shapes none. Names wider
// than their column are cut short: the cut lines shaped ahead are only found again if they were cut to the
// width the frame draws them in.
void PlannerWindowTest::theRowsAKeyBringsAreShapedWhileIdle()
{
    const auto campus = [] {
        plan::Plan plan = plan_of({ plan::AddRoot { block("10.0.0.0/16") }, plan::DivideTo { block("10.0.0.0/16"), 24 },
            plan::SetName { block("10.0.0.0/16"), "园区" },
            // The last row, a root's own, with its summary.
            plan::AddRoot { block("10.1.0.0/16") } });
        for (int third = 0; third < 256; third += 3) {
            const auto named = plan::apply(plan,
                plan::SetName { block("10.0." + std::to_string(third) + ".0/24"),
                    "第 " + std::to_string(third) + " 号楼的办公网络，名称比名称栏宽得多" });
            if (!std::holds_alternative<plan::Change>(named))
                qFatal("a name refused");
        }
        return plan;
    };
    Planner planner(campus());
    PlanTableView& rows = planner.rows();
    // The columns in sight, or all but the edge of the last, beside a side panel as wide as the names.
    planner.window->resize(planner.window->width() + 1000, planner.window->height());
    settle();
    QVERIFY(
        rows.horizontalScrollBar()->maximum() < rows.horizontalHeader()->sectionSize(rows.model()->columnCount() - 1));
    const auto& delegate = dynamic_cast<const PlanRowDelegate&>(*rows.itemDelegate());
    const qint64 page = rows.viewport()->height() / rows.row_height();
    QVERIFY2(page >= 5 && page < 100, qPrintable(QString::number(page)));
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Brings a page of rows not drawn before: the first takes the current row to the bottom of the rows
        // in sight, each after it scrolls a page.
        bool new_page;
    } moves[] = {
        { "page down", Qt::Key_PageDown, Qt::NoModifier, false },
        { "page down again", Qt::Key_PageDown, Qt::NoModifier, true },
        { "a third page down", Qt::Key_PageDown, Qt::NoModifier, true },
        { "to the last row", Qt::Key_End, Qt::ControlModifier, true },
        { "page up from the end", Qt::Key_PageUp, Qt::NoModifier, false },
        { "page up again", Qt::Key_PageUp, Qt::NoModifier, true },
        { "to the first row", Qt::Key_Home, Qt::ControlModifier, false },
    };
    for (const auto& move : moves) {
        // Idle: the rest of the last frame drawn, and the pages ahead shaped (which draws no frame of its own:
        // each key above is drawn in one).
        settle();
        const qint64 first_before = rows.row_at(0);
        planner.key(move.key, move.modifiers);
        // The frame of the key alone, before the event loop turns again and shapes the next pages.
        const std::uint64_t before = delegate.lines_shaped();
        rows.viewport()->repaint();
        QVERIFY2(!move.new_page || std::abs(rows.row_at(0) - first_before) >= page - 1, move.what);
        QVERIFY2(delegate.lines_shaped() == before,
            qPrintable(QStringLiteral("%1: %2 lines shaped in the frame")
                           .arg(move.what)
                           .arg(delegate.lines_shaped() - before)));
    }
    // Rows in the middle, which nothing shaped ahead, are shaped in their frame.
    Planner fresh(campus());
    fresh.window->resize(planner.window->size());
    settle();
    fresh.window->select_row(128);
    const auto& fresh_delegate = dynamic_cast<const PlanRowDelegate&>(*fresh.rows().itemDelegate());
    const std::uint64_t before = fresh_delegate.lines_shaped();
    fresh.rows().viewport()->repaint();
    QVERIFY(fresh_delegate.lines_shaped() > before);
}

// The kept lines are bounded, and a line drawn in every frame (a column's mask, a root's name) is not shaped
// again however many lines scroll past it; a line not drawn since is.
void PlannerWindowTest::linesInUseOutliveTheLinesScrolledPast()
{
    ShapedText shaped;
    const QFont font = QApplication::font();
    (void)shaped.line(QStringLiteral("255.255.255.0"), font);
    (void)shaped.line(QStringLiteral("scrolled past"), font);
    const std::uint64_t first = shaped.lines_shaped();
    for (int row = 0; row < 20'000; ++row) {
        (void)shaped.line(QStringLiteral("10.%1.0/24").arg(row), font);
        if (row % 100 == 0)
            (void)shaped.line(QStringLiteral("255.255.255.0"), font);
    }
    QCOMPARE(shaped.lines_shaped(), first + 20'000);
    (void)shaped.line(QStringLiteral("255.255.255.0"), font);
    QCOMPARE(shaped.lines_shaped(), first + 20'000);
    (void)shaped.line(QStringLiteral("scrolled past"), font);
    QCOMPARE(shaped.lines_shaped(), first + 20'001);
}

QTEST_MAIN(PlannerWindowTest)
#include "planner_window_test.moc"
