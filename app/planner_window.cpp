/*
 * Shows one plan::Document as a table of rows with a details dock beside it, and turns menu
 * actions, keys and division presses into edits. Every edit goes through apply, and undo and redo
 * go through step. Both hand the resulting Change to shown, which updates the model, restores the
 * selection in after_change, refreshes the panel and the actions, and forces the layout through in
 * one pass. Then it emits document_changed and, only on a change of state, modified_changed.
 * Collapsing and expanding skip the history: they set the document's collapsed flag and call the
 * model's rows_changed directly. build_menus must run before build_details_panel, because the
 * panel finds the view menu by its object name.
 */
#include "app/planner_window.h"

#include "app/divisions_area.h"
#include "app/plan_table_model.h"
#include "app/plan_table_view.h"
#include "app/planner_dialogs.h"
#include "app/qt_text.h"
#include "cidr/block_text.h"
#include "cidr/written_block.h"
#include "planner/block_details.h"
#include "planner/divisions.h"
#include "planner/edit_input.h"
#include "planner/message_text.h"
#include "planner/plan_rows.h"
#include "planner/row_search.h"
#include "window/subnet_list.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <variant>

namespace kestrin {

namespace {

    // Drawn at the screen's pixel ratio, so that the colour menu's swatches stay sharp on HiDPI screens.
    QIcon swatch(plan::Rgb rgb, qreal pixel_ratio)
    {
        // Sixteen logical pixels a side. The pixmap holds side times ratio device pixels, so at
        // ratio 2 it is 32 by 32 and is still drawn 16 by 16.
        const int side = 16;
        QPixmap pixmap(QSize(side, side) * pixel_ratio);
        pixmap.setDevicePixelRatio(pixel_ratio);
        pixmap.fill(QColor(rgb.red, rgb.green, rgb.blue));
        QPainter painter(&pixmap);
        painter.setPen(Qt::darkGray);
        // The rectangle ends at side - 1, so the grey border lies inside the 16 logical pixels on
        // all four edges.
        painter.drawRect(0, 0, side - 1, side - 1);
        return QIcon(pixmap);
    }

    // One line of text (or several), asked for in a dialog of its own; nothing when it is cancelled.
    std::optional<QString> ask_text(QWidget* parent, const QString& name, const QString& title, const QString& label,
        const QString& value, bool multi_line = false)
    {
        // The dialog's object name is what identifies each dialog. An accepted empty text comes
        // back as an empty string, not nullopt, so clearing a name or note is an edit while
        // cancelling is none.
        QInputDialog dialog(parent);
        dialog.setObjectName(name);
        dialog.setWindowTitle(title);
        if (multi_line)
            dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
        dialog.setLabelText(label);
        dialog.setTextValue(value);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    // The whole space of a block's family: FindFree searches every root of the family in it.
    cidr::AnyBlock whole_family(cidr::AnyBlock block)
    {
        // Any block that is not IPv4 is taken as IPv6.
        if (std::holds_alternative<cidr::Block4>(block))
            return cidr::Block4 { 0, 0 };
        return cidr::Block6 { 0, 0 };
    }

    int family_bits(cidr::AnyBlock block)
    {
        // Used as the upper bound when reading a prefix length: 32 for IPv4 and 128 for IPv6.
        return std::holds_alternative<cidr::Block4>(block) ? cidr::Ipv4::bits : cidr::Ipv6::bits;
    }

    // A text box's text, where it changed: setting the same text lays the box out and draws it again, and
    // most edits leave the selected block's report as it was.
    void show_text(QPlainTextEdit& box, const QString& text)
    {
        // With the same text, nothing is set, no layout is done and textChanged is not emitted.
        if (box.toPlainText() != text)
            box.setPlainText(text);
    }

    // The report of another block, line by line where it has as many lines: a line left as it was keeps its
    // layout, and next to a block much of its report is the same (its class, its mask, its lengths), where
    // setting the whole text lays out and shapes every line again. The lines in sight stay in sight.
    void show_report(QPlainTextEdit& box, const QString& text)
    {
        QTextDocument& document = *box.document();
        const QStringList lines = text.split(QLatin1Char('\n'));
        // When the line counts differ, the lines cannot be paired, so the whole text is replaced.
        if (document.blockCount() != lines.size()) {
            show_text(box, text);
            return;
        }
        QTextCursor cursor(&document);
        // The edit block starts only at the first line that differs, so an identical report
        // touches the document not at all. For example, with 12 lines of which 3 differ, there are
        // 3 replacements in one edit operation.
        bool editing = false;
        qsizetype index = 0;
        // index counts along with the blocks. The counts were checked equal above, so lines[index]
        // stays in range.
        for (QTextBlock line = document.begin(); line.isValid(); line = line.next(), ++index) {
            if (line.text() == lines[index])
                continue;
            if (!editing) {
                cursor.beginEditBlock();
                editing = true;
            }
            cursor.setPosition(line.position());
            // A block's length counts its separator, so length - 1 selects the line's text without
            // the line break.
            cursor.setPosition(line.position() + line.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertText(lines[index]);
        }
        if (editing)
            cursor.endEditBlock();
    }

    // Rows the window shows when it opens.
    constexpr int rows_at_opening = 24;

    // Holds a dock's contents and tells the dock that their size hints changed only where they no longer fit the
    // size they have. A layout tells the widget around it after each of its own passes, whether its hints
    // changed or not, and a main window then lays out its docks and central widget again and draws what lies
    // between them (the dock's frame, the separator and the rows' scroll bar): for each new selected block,
    // whose name changes the panel's hints a little and its size not at all.
    class SizeBarrier final : public QWidget {
    public:
        SizeBarrier(QWidget& contents, QWidget* parent)
            : QWidget(parent)
            , contents_(contents)
        {
            // The barrier becomes the contents' parent, so the contents are deleted with it.
            // contents_ is only a reference.
            contents.setParent(this);
        }

        [[nodiscard]] QSize sizeHint() const override { return contents_.sizeHint(); }
        [[nodiscard]] QSize minimumSizeHint() const override
        {
            // Takes the larger of the contents' explicit minimum size and their minimum size hint,
            // in each direction.
            return contents_.minimumSize().expandedTo(contents_.minimumSizeHint());
        }

    protected:
        bool event(QEvent* event) override
        {
            // The contents laid out: they ask the widget around them, which has no layout, by this request.
            if (event->type() == QEvent::LayoutRequest) {
                if (!fits())
                    updateGeometry();
                // The request is consumed and not passed on to QWidget::event. Only a misfit
                // reaches the dock, through updateGeometry.
                return true;
            }
            return QWidget::event(event);
        }

        void resizeEvent(QResizeEvent*) override
        {
            // The barrier has no layout, so it sizes its contents to itself by hand.
            contents_.setGeometry(rect());
            if (!fits())
                updateGeometry();
        }

    private:
        [[nodiscard]] bool fits() const
        {
            const QSize least = minimumSizeHint();
            // For example, a minimum of 240 by 300 in a barrier of 260 by 280 fails on height, and
            // the dock is told.
            return least.width() <= width() && least.height() <= height();
        }

        QWidget& contents_;
    };

}

// was_modified_ starts from the document, so modified_changed is emitted only when the modified
// state actually changes later.
PlannerWindow::PlannerWindow(plan::Document document, QWidget* parent)
    : QMainWindow(parent)
    , document_(std::move(document))
    , was_modified_(document_.modified())
    , model_(new PlanTableModel(document_.plan(), this))
    , view_(new PlanTableView(this))
{
    setObjectName(QStringLiteral("planner"));
    setWindowTitle(QStringLiteral("子网规划"));
    view_->setObjectName(QStringLiteral("plan_rows"));
    view_->setAccessibleName(QStringLiteral("子网规划"));
    view_->set_plan_model(model_);
    view_->set_copy_handler([this] { copy_rows(); });
    view_->divisions().set_press_handler([this](const planner::Division& division) { press_division(division); });
    setCentralWidget(view_);
    // Each new current row refreshes the panel and the actions and is laid out at once, as an edit
    // is.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        update_details();
        update_actions();
        lay_out_now();
    });

    // The menus come first: update_actions needs the undo, redo and rule actions, and the panel
    // adds its toggle to the view menu.
    build_menus();
    build_details_panel();
    statusBar()->setObjectName(QStringLiteral("status"));
    update_theme();
    update_actions();

    // The columns, a few levels of divisions and the panel, within the screen.
    const int width = view_->horizontalHeader()->length() + 6 * view_->divisions().level_width()
        + view_->verticalScrollBar()->sizeHint().width() + 2 * view_->frameWidth() + details_->sizeHint().width();
    // With no screen, the room is the computed width by 600 pixels. Otherwise it is nine tenths of
    // the available size.
    const QSize room = screen() != nullptr ? screen()->availableSize() * 9 / 10 : QSize(width, 600);
    resize(std::min(width, room.width()),
        std::min(rows_at_opening * view_->row_height() + menuBar()->sizeHint().height(), room.height()));
    // The keys of the rows work from the start, even before the plan has a row.
    view_->setFocus(Qt::OtherFocusReason);
    if (model_->rowCount() > 0)
        select_row(0);
    // The window is not shown yet, so this returns at once. The panel fills in when
    // visibilityChanged reports it visible.
    update_details();
}

// The view and its model read the document, a member, which is gone before QObject deletes the children; a
// window deleted while shown would be hidden then, and its header would ask the model for its titles.
PlannerWindow::~PlannerWindow()
{
    // Both are deleted here, while document_ still exists, rather than later as children.
    delete view_;
    delete model_;
}

// Replaces the whole document, its history included, and shows it from the first row, as the
// constructor does.
void PlannerWindow::set_document(plan::Document document)
{
    document_ = std::move(document);
    model_->show(document_.plan());
    view_->measure_columns();
    // The keys of the rows work from the start, even before the plan has a row.
    view_->setFocus(Qt::OtherFocusReason);
    if (model_->rowCount() > 0)
        select_row(0);
    update_details();
    update_actions();
    emit document_changed();
    // Comes after document_changed, and emits modified_changed only when the new document's state
    // differs from the old one.
    report_modified();
}

QAction* PlannerWindow::row_action(QMenu* menu, const QString& text, const QList<QKeySequence>& shortcuts)
{
    // The returned action also stays in the menu, where it works whatever has the focus.
    QAction* action = menu->addAction(text);
    action->setShortcuts(shortcuts);
    // The keys act on the rows: typing a name or a note elsewhere must not divide a block.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the view is what makes the WidgetWithChildrenShortcut scope the view
    // and its children.
    view_->addAction(action);
    return action;
}

void PlannerWindow::build_menus()
{
    file_menu_ = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file_menu_->setObjectName(QStringLiteral("file_menu"));

    // on connects triggered to a member slot that takes no arguments. key wraps one key
    // combination as a list of shortcuts.
    const auto on
        = [this](QAction* action, void (PlannerWindow::*slot)()) { connect(action, &QAction::triggered, this, slot); };
    const auto key = [](QKeyCombination combination) { return QList<QKeySequence> { QKeySequence(combination) }; };

    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    undo_action_ = row_action(edit, QStringLiteral("撤销"), { QKeySequence(QKeySequence::Undo) });
    connect(undo_action_, &QAction::triggered, this, [this] { undo(); });
    redo_action_ = row_action(edit, QStringLiteral("重做"),
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) });
    connect(redo_action_, &QAction::triggered, this, [this] { redo(); });
    edit->addSeparator();
    on(row_action(edit, QStringLiteral("复制所选行"), { QKeySequence(QKeySequence::Copy) }), &PlannerWindow::copy_rows);
    on(row_action(edit, QStringLiteral("查找…"), key(Qt::CTRL | Qt::Key_F)), &PlannerWindow::find);
    edit->addSeparator();
    on(row_action(edit, QStringLiteral("名称…"), key(Qt::Key_F2)), &PlannerWindow::edit_name);
    on(row_action(edit, QStringLiteral("备注…"),
           { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) }),
        &PlannerWindow::edit_note);
    QMenu* colours = edit->addMenu(QStringLiteral("颜色"));
    colours->setObjectName(QStringLiteral("colour_menu"));
    // The swatches always use the light theme's background, whatever the window's theme is.
    for (const plan::NamedColour named : plan::named_colours) {
        QAction* action
            = colours->addAction(swatch(plan::Colour(named).background(plan::Theme::light), devicePixelRatio()),
                to_qstring(planner::colour_menu_name(named)));
        action->setObjectName(QStringLiteral("colour_%1").arg(to_qstring(plan::colour_name(named))));
        // The colour applies to the block selected when the action fires. With no selection,
        // nothing happens.
        connect(action, &QAction::triggered, this, [this, named] {
            if (const auto block = selected_block())
                apply(plan::SetColour { *block, plan::Colour(named) });
        });
    }
    colours->addSeparator();
    QAction* no_colour = colours->addAction(QStringLiteral("无颜色"));
    no_colour->setObjectName(QStringLiteral("colour_none"));
    connect(no_colour, &QAction::triggered, this, [this] {
        if (const auto block = selected_block())
            apply(plan::SetColour { *block, std::nullopt });
    });
    QAction* custom = colours->addAction(QStringLiteral("自定义…"));
    custom->setObjectName(QStringLiteral("colour_custom"));
    on(custom, &PlannerWindow::choose_custom_colour);
    on(row_action(edit, QStringLiteral("清除名称、备注和颜色"), { QKeySequence(QKeySequence::Delete) }),
        &PlannerWindow::apply_to_selected<plan::Clear>);

    QMenu* plan_menu = menuBar()->addMenu(QStringLiteral("规划(&P)"));
    on(row_action(plan_menu, QStringLiteral("划分"), key(Qt::Key_D)), &PlannerWindow::apply_to_selected<plan::Divide>);
    on(row_action(plan_menu, QStringLiteral("划分为…"), key(Qt::SHIFT | Qt::Key_D)), &PlannerWindow::divide_to);
    on(row_action(plan_menu, QStringLiteral("划分到下一个半字节"), key(Qt::Key_N)),
        &PlannerWindow::apply_to_selected<plan::DivideNibble>);
    on(row_action(plan_menu, QStringLiteral("合并上级"), key(Qt::Key_J)), &PlannerWindow::join_selected);
    plan_menu->addSeparator();
    on(row_action(plan_menu, QStringLiteral("查找空闲块…"), key(Qt::CTRL | Qt::Key_G)), &PlannerWindow::find_free);
    // An empty list gives this action no shortcut.
    on(row_action(plan_menu, QStringLiteral("按主机数分配…"), {}), &PlannerWindow::allocate);
    plan_menu->addSeparator();
    on(row_action(plan_menu, QStringLiteral("折叠上级"), key(Qt::Key_Minus)), &PlannerWindow::collapse);
    on(row_action(plan_menu, QStringLiteral("展开"), { QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal) }),
        &PlannerWindow::expand);
    plan_menu->addSeparator();
    on(row_action(plan_menu, QStringLiteral("添加网络…"), {}), &PlannerWindow::add_network);
    on(row_action(plan_menu, QStringLiteral("重命名网络…"), {}), &PlannerWindow::rename_network);
    on(row_action(plan_menu, QStringLiteral("删除网络"), key(Qt::CTRL | Qt::Key_Delete)),
        &PlannerWindow::remove_network);
    on(row_action(plan_menu, QStringLiteral("规划标题…"), {}), &PlannerWindow::edit_title);
    plan_menu->addSeparator();
    QMenu* rule_menu = plan_menu->addMenu(QStringLiteral("预留规则"));
    rule_menu->setObjectName(QStringLiteral("rule_menu"));
    // A QActionGroup is exclusive by default, so only one rule shows checked. Each action's data
    // holds the rule as an int for update_actions to compare.
    rules_ = new QActionGroup(this);
    for (const plan::Reservation rule : plan::reservations) {
        QAction* action = rule_menu->addAction(to_qstring(plan::menu_name(rule)));
        action->setObjectName(QStringLiteral("rule_%1").arg(to_qstring(plan::file_name(rule))));
        action->setCheckable(true);
        action->setData(static_cast<int>(rule));
        rules_->addAction(action);
        connect(action, &QAction::triggered, this, [this, rule] {
            // Choosing the rule already in force makes no edit and no history entry.
            if (rule != document_.plan().reservation())
                apply(plan::SetReservation { rule });
            // Runs even when no edit was made or the edit was refused, so the check marks always
            // match the document's rule.
            update_actions();
        });
    }

    QMenu* view_menu = menuBar()->addMenu(QStringLiteral("视图(&V)"));
    // The menu is left empty here. build_details_panel finds it by this object name and adds the
    // panel's toggle.
    view_menu->setObjectName(QStringLiteral("view_menu"));
}

void PlannerWindow::build_details_panel()
{
    details_ = new QDockWidget(QStringLiteral("详细信息"), this);
    details_->setObjectName(QStringLiteral("details_panel"));
    auto* panel = new QWidget(details_);
    auto* layout = new QVBoxLayout(panel);
    details_name_ = new QLabel(panel);
    details_name_->setObjectName(QStringLiteral("details_name"));
    details_name_->setTextFormat(Qt::PlainText);
    details_name_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details_report_ = new QPlainTextEdit(panel);
    details_report_->setObjectName(QStringLiteral("details_report"));
    details_report_->setReadOnly(true);
    details_report_->setTabChangesFocus(true);
    // A long line wraps where a horizontal scroll bar would come and go with the selected block, each time
    // laying the report out and drawing the window a second time.
    details_report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details_report_->setAccessibleName(QStringLiteral("所选块的信息"));
    details_note_ = new QPlainTextEdit(panel);
    details_note_->setObjectName(QStringLiteral("details_note"));
    details_note_->setTabChangesFocus(true);
    details_note_->setAccessibleName(QStringLiteral("备注"));
    details_note_apply_ = new QPushButton(QStringLiteral("保存备注"), panel);
    details_note_apply_->setObjectName(QStringLiteral("details_note_apply"));
    auto* note_label = new QLabel(QStringLiteral("备注："), panel);
    note_label->setBuddy(details_note_);
    layout->addWidget(details_name_);
    layout->addWidget(details_report_, 2);
    layout->addWidget(note_label);
    layout->addWidget(details_note_, 1);
    layout->addWidget(details_note_apply_, 0, Qt::AlignRight);
    // Kept so that lay_out_now can activate the panel's own layout.
    details_body_ = panel;
    // Stretch 2 for the report against 1 for the note, so the report takes two thirds of the spare
    // height.
    details_->setWidget(new SizeBarrier(*panel, details_));
    addDockWidget(Qt::RightDockWidgetArea, details_);

    connect(details_note_, &QPlainTextEdit::textChanged, this, [this] {
        const auto node = selected_node();
        // The button is enabled only while the box differs from the stored note, compared as
        // UTF-8.
        details_note_apply_->setEnabled(
            node && to_utf8(details_note_->toPlainText()) != document_.plan().labels(*node).note);
    });
    connect(details_note_apply_, &QPushButton::clicked, this, &PlannerWindow::apply_details_note);
    connect(details_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // update_details skips a hidden panel, so the panel catches up when it is shown.
        if (visible)
            update_details();
    });

    QAction* toggle = details_->toggleViewAction();
    toggle->setText(QStringLiteral("详细信息面板"));
    toggle->setObjectName(QStringLiteral("toggle_details"));
    toggle->setShortcut(QKeySequence(Qt::Key_F9));
    // Depends on build_menus having already made the menu named view_menu.
    menuBar()->findChild<QMenu*>(QStringLiteral("view_menu"))->addAction(toggle);
}

std::optional<std::size_t> PlannerWindow::selected_row() const
{
    const QModelIndex current = view_->currentIndex();
    // A current index past the last row counts as no selection.
    if (!current.isValid() || current.row() >= model_->rowCount())
        return std::nullopt;
    return static_cast<std::size_t>(current.row());
}

std::optional<plan::NodeId> PlannerWindow::selected_node() const
{
    const auto row = selected_row();
    if (!row)
        return std::nullopt;
    return document_.plan().node_at_row(*row);
}

std::optional<cidr::AnyBlock> PlannerWindow::selected_block() const
{
    const auto node = selected_node();
    if (!node)
        return std::nullopt;
    return document_.plan().block(*node);
}

void PlannerWindow::select_row(std::size_t row)
{
    // With no rows there is nothing to select, and the current index is left as it was.
    if (model_->rowCount() == 0)
        return;
    // Clamps to the last row. For example, row 30 in a 25-row table selects row 24.
    const int clamped = static_cast<int>(std::min<std::size_t>(row, static_cast<std::size_t>(model_->rowCount() - 1)));
    const QModelIndex index = model_->index(clamped, 0);
    // ClearAndSelect with Rows makes the row the only selection and selects the whole row.
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
    view_->setFocus(Qt::OtherFocusReason);
}

void PlannerWindow::show_status(const QString& message)
{
    statusBar()->showMessage(message);
}

QString PlannerWindow::status_text() const
{
    return statusBar()->currentMessage();
}

bool PlannerWindow::apply(const plan::Edit& edit)
{
    // The row is read before the edit, so after_change can fall back to it when the edited block
    // is gone.
    const auto row = selected_row();
    const plan::Outcome outcome = document_.apply(edit);
    // A refused edit only shows its reason in the status bar. The document, the selection and the
    // signals are left alone.
    if (const auto* refusal = std::get_if<plan::Refusal>(&outcome)) {
        show_status(to_qstring(refusal->reason));
        return false;
    }
    shown(std::get<plan::Change>(outcome), row);
    show_status(to_qstring(plan::edit_title(edit)));
    return true;
}

bool PlannerWindow::undo()
{
    // step takes the title of the edit about to be undone, for the status message.
    return step(
        &plan::Document::undo, document_.next_undo(), QStringLiteral("已撤销：%1"), QStringLiteral("没有可撤销的操作"));
}

bool PlannerWindow::redo()
{
    return step(
        &plan::Document::redo, document_.next_redo(), QStringLiteral("已重做：%1"), QStringLiteral("没有可重做的操作"));
}

bool PlannerWindow::step(std::optional<plan::Change> (plan::Document::*take)(), const plan::Edit* edit,
    const QString& done, const QString& nothing)
{
    // The title is taken before the step, because afterwards next_undo and next_redo point at
    // other edits.
    const QString title = edit != nullptr ? to_qstring(plan::edit_title(*edit)) : QString();
    const auto row = selected_row();
    // Calls undo or redo on document_ through the member pointer. An empty result means there was
    // nothing to take.
    const std::optional<plan::Change> change = (document_.*take)();
    if (!change) {
        show_status(nothing);
        return false;
    }
    shown(*change, row);
    show_status(done.arg(title));
    return true;
}

void PlannerWindow::mark_saved()
{
    document_.mark_saved();
    report_modified();
}

void PlannerWindow::report_modified()
{
    // Emits only on a change of state. For example, undoing back to the saved state emits false
    // once.
    if (document_.modified() != was_modified_) {
        was_modified_ = document_.modified();
        emit modified_changed(was_modified_);
    }
}

void PlannerWindow::shown(const plan::Change& change, std::optional<std::size_t> row)
{
    // The model hears of the change before the selection moves, so the rows it selects already
    // exist.
    model_->changed(change);
    // The column widths are measured again only when the roots change.
    if (change.kind == plan::ChangeKind::roots)
        view_->measure_columns();
    after_change(change.focus, row);
    emit document_changed();
    report_modified();
}

// The selection follows what the edit says; where it says nothing (the block is gone), the row stays.
void PlannerWindow::after_change(std::optional<cidr::AnyBlock> focus, std::optional<std::size_t> fallback_row)
{
    const plan::Plan& plan = document_.plan();
    std::optional<std::size_t> row = fallback_row;
    if (focus) {
        // A focus block is placed at the first row of the node that holds it. When no node holds
        // it, the earlier row is kept, and select_row clamps it.
        if (const auto node = plan.holding(*focus))
            row = plan.rows_of(*node).first;
    }
    if (row)
        select_row(*row);
    else if (model_->rowCount() > 0)
        select_row(0);
    update_details();
    update_actions();
    lay_out_now();
}

// Qt lays out what a change did to sizes one level a turn of the event loop (the rows' scroll bars, the report's
// lines and its scroll bars, the panel, its dock, the window), and every turn after the first draws the window
// again; laid out here, the change is drawn in one frame.
void PlannerWindow::lay_out_now()
{
    // A hidden panel has no report on screen to lay out.
    if (details_->isVisible()) {
        // The report lays its lines out as it draws them, and only then finds that a scroll bar comes or goes.
        QTextDocument& report = *details_report_->document();
        for (QTextBlock line = report.begin(); line.isValid(); line = line.next())
            report.documentLayout()->blockBoundingRect(line);
    }
    // A scroll area shows or hides its scroll bars on a queued call after their range or its size changed, and
    // lays itself out again on a request it posts for that.
    const auto lay_out_scroll_areas = [this] {
        for (QWidget* scrolled : { static_cast<QWidget*>(view_), static_cast<QWidget*>(details_report_) }) {
            // Delivers the scroll areas' queued scroll bar calls and their posted layout requests
            // now, instead of on later turns of the event loop.
            QCoreApplication::sendPostedEvents(scrolled, QEvent::MetaCall);
            QCoreApplication::sendPostedEvents(scrolled, QEvent::LayoutRequest);
        }
    };
    lay_out_scroll_areas();
    // From the inside out: each layout tells the one around it that its size hint may have changed, the panel's
    // through the barrier around it, and a layout that was told nothing does nothing.
    details_body_->layout()->activate();
    // Hands the barrier the panel's request now. It passes the request on only when the panel no
    // longer fits.
    QCoreApplication::sendPostedEvents(details_->widget(), QEvent::LayoutRequest);
    for (QWidget* widget : { static_cast<QWidget*>(details_), static_cast<QWidget*>(this) })
        widget->layout()->activate();
    // The panel laid out may have resized the report.
    lay_out_scroll_areas();
}

void PlannerWindow::update_actions()
{
    undo_action_->setEnabled(document_.can_undo());
    redo_action_->setEnabled(document_.can_redo());
    const plan::Edit* next_undo = document_.next_undo();
    const plan::Edit* next_redo = document_.next_redo();
    // The action text names the edit it would undo or redo. Without one, the plain word is used.
    undo_action_->setText(next_undo != nullptr ? QStringLiteral("撤销 %1").arg(to_qstring(plan::edit_title(*next_undo)))
                                               : QStringLiteral("撤销"));
    redo_action_->setText(next_redo != nullptr ? QStringLiteral("重做 %1").arg(to_qstring(plan::edit_title(*next_redo)))
                                               : QStringLiteral("重做"));
    for (QAction* action : rules_->actions())
        action->setChecked(action->data().toInt() == static_cast<int>(document_.plan().reservation()));
}

void PlannerWindow::update_details()
{
    // details_ is null while the constructor is still building the menus.
    if (details_ == nullptr || !details_->isVisible())
        return;
    const auto node = selected_node();
    // With no selected row, the panel is cleared and the note controls are disabled.
    if (!node) {
        details_name_->setText(QStringLiteral("（没有所选的块）"));
        show_text(*details_report_, {});
        show_text(*details_note_, {});
        details_note_->setEnabled(false);
        details_note_apply_->setEnabled(false);
        return;
    }
    const plan::Plan& plan = document_.plan();
    const plan::Labels& labels = plan.labels(*node);
    const cidr::AnyBlock block = plan.block(*node);
    details_name_->setText(labels.named()
            ? QStringLiteral("%1：%2").arg(to_qstring(planner::any_block_text(block)), to_qstring(labels.name))
            : QStringLiteral("%1（无名称）").arg(to_qstring(planner::any_block_text(block))));
    show_report(*details_report_, to_qstring(planner::details_text(block)));
    details_note_->setEnabled(true);
    show_text(*details_note_, to_qstring(labels.note));
    // Disabled explicitly, because show_text does not emit textChanged when the note is unchanged.
    details_note_apply_->setEnabled(false);
}

void PlannerWindow::update_theme()
{
    // A base colour with lightness under 128 means dark. For example, #202020 has lightness 32 and
    // gives the dark theme.
    model_->set_theme(palette().color(QPalette::Base).lightness() < 128 ? plan::Theme::dark : plan::Theme::light);
}

void PlannerWindow::closeEvent(QCloseEvent* event)
{
    // Without a may_close_ callback, the window closes without asking.
    if (may_close_ && !may_close_()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void PlannerWindow::changeEvent(QEvent* event)
{
    // The base class handles the event first, so palette() already holds the new colours.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update_theme();
}

template<typename Edit> void PlannerWindow::apply_to_selected()
{
    // For any edit built from just the selected block, such as Clear, Divide and DivideNibble.
    if (const auto block = selected_block())
        apply(Edit { *block });
}

void PlannerWindow::divide_to()
{
    const auto block = selected_block();
    if (!block)
        return;
    // The dialog is given the plan and the block to work out the lengths it offers. Cancelling
    // makes no edit.
    DivideToDialog dialog(document_.plan(), *block, this);
    if (dialog.exec() == QDialog::Accepted)
        apply(plan::DivideTo { *block, dialog.length() });
}

// J joins the selected row's parent; on a root's own row, the root.
void PlannerWindow::join_selected()
{
    // With no selected row, nothing happens.
    const auto node = selected_node();
    if (!node)
        return;
    const plan::Plan& plan = document_.plan();
    if (plan.is_root(*node)) {
        join(plan.block(*node));
        return;
    }
    if (const auto parent = plan.parent(*node))
        join(plan.block(*parent));
}

void PlannerWindow::join(cidr::AnyBlock parent)
{
    const plan::Plan& plan = document_.plan();
    const auto node = plan.find(parent);
    // Labelled blocks are counted only below a node that exists and has children. Otherwise the
    // count is 0, and the join is applied without asking.
    const std::size_t labelled = node && !plan.is_leaf(*node) ? planner::labelled_below(plan, *node) : 0;
    if (labelled > 0) {
        QMessageBox question(QMessageBox::Question, QStringLiteral("合并"),
            to_qstring(planner::join_question(parent, labelled)), QMessageBox::Yes | QMessageBox::Cancel, this);
        question.setObjectName(QStringLiteral("join_question"));
        question.button(QMessageBox::Yes)->setText(QStringLiteral("合并"));
        // Cancel is the default button, so pressing Enter keeps the labels.
        question.setDefaultButton(QMessageBox::Cancel);
        if (question.exec() != QMessageBox::Yes)
            return;
    }
    // A parent missing from the plan still reaches apply, and the document's refusal shows in the
    // status bar.
    apply(plan::Join { parent });
}

void PlannerWindow::edit_name()
{
    const auto block = selected_block();
    if (!block)
        return;
    const auto name = ask_text(this, QStringLiteral("name_dialog"), QStringLiteral("名称"),
        QStringLiteral("%1 的名称：").arg(to_qstring(planner::any_block_text(*block))),
        to_qstring(document_.plan().labels(*selected_node()).name));
    if (name)
        apply(plan::SetName { *block, to_utf8(*name) });
}

void PlannerWindow::edit_note()
{
    const auto block = selected_block();
    if (!block)
        return;
    const auto note = ask_text(this, QStringLiteral("note_dialog"), QStringLiteral("备注"),
        QStringLiteral("%1 的备注：").arg(to_qstring(planner::any_block_text(*block))),
        to_qstring(document_.plan().labels(*selected_node()).note), true);
    if (note)
        apply(plan::SetNote { *block, to_utf8(*note) });
}

void PlannerWindow::choose_custom_colour()
{
    const auto block = selected_block();
    if (!block)
        return;
    // Cancelling gives an invalid colour. The dialog opens on white.
    const QColor chosen = QColorDialog::getColor(Qt::white, this, QStringLiteral("自定义颜色"));
    if (!chosen.isValid())
        return;
    // QColor channels run from 0 to 255, so each fits in uint8_t.
    apply(plan::SetColour { *block,
        plan::Colour::custom(plan::Rgb { static_cast<std::uint8_t>(chosen.red()),
            static_cast<std::uint8_t>(chosen.green()), static_cast<std::uint8_t>(chosen.blue()) }) });
}

void PlannerWindow::find()
{
    const auto text = ask_text(this, QStringLiteral("find_dialog"), QStringLiteral("查找"),
        QStringLiteral("按名称或地址查找："), last_search_);
    if (!text)
        return;
    // Kept so the next search dialog opens on the same text.
    last_search_ = *text;
    // The search starts from the selected row, or from row 0 with none. The untrimmed text is what
    // is searched.
    const auto row = planner::find_row(document_.plan(), to_utf8(last_search_), selected_row().value_or(0));
    if (!row) {
        show_status(QStringLiteral("找不到“%1”").arg(last_search_.trimmed()));
        return;
    }
    select_row(*row);
    // Rows are shown counting from 1. For example, row index 4 reads as 第 5 行.
    show_status(QStringLiteral("找到“%1”：第 %2 行").arg(last_search_.trimmed()).arg(*row + 1));
}

void PlannerWindow::find_free()
{
    const auto block = selected_block();
    if (!block)
        return;
    const auto text = ask_text(this, QStringLiteral("find_free_dialog"), QStringLiteral("查找空闲块"),
        QStringLiteral("前缀长度（如 /24）："), QString());
    if (!text)
        return;
    // The length must lie between 0 and the family's bit count. For example, /40 against an IPv4
    // block is refused with a reason.
    const auto length = planner::read_length(to_utf8(*text), 0, family_bits(*block));
    if (const auto* reason = std::get_if<std::string>(&length)) {
        show_status(to_qstring(*reason));
        return;
    }
    // The selected block only picks the family. The search runs over the family's whole space,
    // across every root.
    apply(plan::FindFree { whole_family(*block), std::get<int>(length) });
}

void PlannerWindow::allocate()
{
    const auto block = selected_block();
    if (!block)
        return;
    AllocateDialog dialog(document_.plan(), *block, this);
    // An accepted dialog with no needs makes no edit.
    if (dialog.exec() == QDialog::Accepted && !dialog.needs().empty())
        apply(plan::Allocate { *block, dialog.needs() });
}

void PlannerWindow::add_network()
{
    const auto answer = ask_text(this, QStringLiteral("add_network_dialog"), QStringLiteral("添加网络"),
        QStringLiteral("网络（IPv4 或 IPv6，如 10.0.0.0/8 或 2001:db8::/32）："), QString());
    if (!answer)
        return;
    // Surrounding spaces are trimmed. A plain address takes its natural mask.
    const std::string text = to_utf8(answer->trimmed());
    const auto read = cidr::read_any_block(text, cidr::PlainAddress::natural_mask);
    if (const auto* fault = std::get_if<cidr::BlockFault>(&read)) {
        show_status(QStringLiteral("“%1”不是网络：%2").arg(to_qstring(text), to_qstring(cidr::fault_words(*fault))));
        return;
    }
    const cidr::WrittenBlock& written = std::get<cidr::WrittenBlock>(read);
    // An address with a zone (%) is read but is refused as a network.
    if (!written.zone.empty()) {
        show_status(QStringLiteral("“%1”不是网络：网络不带区域（%）").arg(to_qstring(text)));
        return;
    }
    apply(plan::AddRoot { written.block });
}

void PlannerWindow::remove_network()
{
    const auto node = selected_node();
    if (!node)
        return;
    const plan::Plan& plan = document_.plan();
    // Removes the whole network the selected row belongs to, from whichever row of it is selected.
    apply(plan::RemoveRoot { plan.block(plan.root_of(*node)) });
}

void PlannerWindow::rename_network()
{
    const auto node = selected_node();
    if (!node)
        return;
    // The root's row is selected first, because edit_name acts on the selection.
    select_row(document_.plan().rows_of(document_.plan().root_of(*node)).first);
    edit_name();
}

// Collapsing is the view's: neither an edit nor undone.
void PlannerWindow::collapse()
{
    const auto node = selected_node();
    if (!node)
        return;
    const plan::Plan& plan = document_.plan();
    std::optional<plan::NodeId> target;
    // A root with children collapses itself. Any other row collapses its parent, so a childless
    // root has no target.
    if (plan.is_root(*node) && !plan.is_leaf(*node))
        target = node;
    else
        target = plan.parent(*node);
    // A target that is already collapsed gives the same message as no target.
    if (!target || plan.collapsed(*target)) {
        show_status(QStringLiteral("没有可折叠的上级块"));
        return;
    }
    document_.set_collapsed(*target, true);
    model_->rows_changed();
    // The selection moves to the collapsed block's row, because the row that was selected is now
    // hidden.
    select_row(plan.rows_of(*target).first);
}

void PlannerWindow::expand()
{
    const auto node = selected_node();
    if (!node || !document_.plan().collapsed(*node)) {
        show_status(QStringLiteral("所选的行没有折叠"));
        return;
    }
    // Read before the rows change, so the same row index is selected again afterwards.
    const std::size_t row = *selected_row();
    document_.set_collapsed(*node, false);
    model_->rows_changed();
    select_row(row);
}

void PlannerWindow::press_division(const planner::Division& division)
{
    switch (division.action) {
    case planner::DivisionAction::join:
        join(division.block);
        break;
    case planner::DivisionAction::divide:
        // A disabled divide makes no edit and shows the division's tooltip instead.
        if (division.enabled)
            apply(plan::Divide { division.block });
        else
            show_status(to_qstring(division.tooltip));
        break;
    case planner::DivisionAction::expand:
        // A block that is no longer in the plan is ignored.
        if (const auto node = document_.plan().find(division.block)) {
            document_.set_collapsed(*node, false);
            model_->rows_changed();
            select_row(division.rows.first);
        }
        break;
    }
}

void PlannerWindow::copy_rows()
{
    std::vector<planner::RowRange> rows;
    std::uint64_t count = 0;
    for (const QItemSelectionRange& range : view_->selectionModel()->selection()) {
        rows.push_back({ static_cast<std::size_t>(range.top()), static_cast<std::size_t>(range.bottom()) });
        count += static_cast<std::uint64_t>(range.bottom() - range.top() + 1);
    }
    // Selection ranges come in the order they were made. They are sorted by first row, so the copy
    // follows the table. For example, 10–12 and 2–3 become 2–3 and 10–12, with a count of 5.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (rows.empty()) {
        show_status(QStringLiteral("没有所选的行"));
        return;
    }
    // Above the limit, nothing is copied and the limit is shown.
    if (count > copy_row_limit) {
        show_status(QStringLiteral("一次最多复制 %1 行").arg(copy_row_limit));
        return;
    }
    QApplication::clipboard()->setText(to_qstring(planner::copied_text(document_.plan(), rows)));
    show_status(QStringLiteral("已复制 %1 行").arg(count));
}

void PlannerWindow::apply_details_note()
{
    // Saves the box's text as the note. The apply button is disabled again when update_details
    // runs after the edit.
    if (const auto block = selected_block())
        apply(plan::SetNote { *block, to_utf8(details_note_->toPlainText()) });
}

void PlannerWindow::edit_title()
{
    const auto title = ask_text(this, QStringLiteral("title_dialog"), QStringLiteral("规划标题"),
        QStringLiteral("规划的标题："), to_qstring(document_.plan().title()));
    // An accepted empty title is still an edit.
    if (title)
        apply(plan::SetTitle { to_utf8(*title) });
}

std::unique_ptr<PlannerWindow> make_planner_window(plan::Document document)
{
    // Gives the window to a unique_ptr owner, for callers that do not use a session.
    return std::make_unique<PlannerWindow>(std::move(document));
}

} // namespace kestrin
