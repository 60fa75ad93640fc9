#include "app/window_binding.h"

#include "app/display_session.h"
#include "app/planner_session.h"
#include "app/qt_text.h"
#include "app/subnet_list_window.h"
#include "app/taskbar_hint.h"
#include "app/window_builder.h"
#include "report/results_printers.h"
#include "text/utf8.h"
#include "window/subnet_list.h"
#include "window/text_editing.h"
#include "window/whole_address.h"
#include "window/window_results.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace kestrin {

namespace {

    // A caption set again unchanged would lay the widget out again for nothing.
    template<typename Widget> void show_caption(Widget* widget, const QString& caption)
    {
        if (widget->text() != caption)
            widget->setText(caption);
    }

    // Up and Down, also from the keypad, with no other modifier.
    std::optional<MaskKey> mask_key(const QKeyEvent& event)
    {
        if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return std::nullopt;
        if (event.key() == Qt::Key_Up)
            return MaskKey::up;
        if (event.key() == Qt::Key_Down)
            return MaskKey::down;
        return std::nullopt;
    }

}

WindowBinding::WindowBinding(WindowModel& model)
    : model_(model)
{
    const WindowControls controls = build_window(window_, *this, *this);
    widgets_ = controls.widgets;
    text_boxes_ = controls.text_boxes;

    for (const ControlLayout& layout : control_layouts)
        cell_written(layout.id);
    if (const auto focus = model_.focus()) {
        focus_moved(*focus);
        selection_set(*focus);
    }
    connect_user_input();
    show_address_type();
    model_.set_observer(this);
}

WindowBinding::~WindowBinding()
{
    model_.set_observer(nullptr);
}

void WindowBinding::open_planner()
{
    const SubnetList list = subnet_list_of(model_);
    const cidr::AnyBlock block = list.subnet(list.current_row());
    if (!planners_) {
        planners_ = std::make_unique<PlannerSession>(PlannerSession::places_from_environment());
        planners_->offer_recovery();
    }
    planners_->open_roots(std::span(&block, 1));
}

bool WindowBinding::planners_closed()
{
    return !planners_ || planners_->close_all();
}

void WindowBinding::show()
{
    ask_to_skip_taskbar(window_);
    keep_fixed_size(window_);
    window_.show();
}

void WindowBinding::connect_user_input()
{
    window_.installEventFilter(this);
    // A shortcut of the window's comes before the focused box sees the key, which so never reaches the
    // model as a key press with a control code.
    auto* copy_all = new QShortcut(copy_all_results_key(), &window_);
    connect(copy_all, &QShortcut::activated, this, [this] { copy_all_results(*this); });
    // Esc clicks the Exit button from any control; a shortcut sees it before the focused box does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), &window_), &QShortcut::activated, this,
        [this] { press_escape(model_); });
    connect(new QShortcut(subnet_list_key(), &window_), &QShortcut::activated, this, [this] { open_subnet_list(); });
    connect(new QShortcut(planner_key(), &window_), &QShortcut::activated, this, [this] { open_planner(); });
    for (int index = 0; index < 4; ++index)
        widgets_[slot(sub_address(index))]->installEventFilter(this);
    for (const ControlLayout& layout : control_layouts) {
        QWidget* widget = widgets_[slot(layout.id)];
        if (layout.kind == ControlKind::scroll_bar) {
            connect(static_cast<QScrollBar*>(widget), &QScrollBar::valueChanged, this,
                [this](int value) { model_.move_scroll_bar(static_cast<std::int16_t>(value)); });
            widget->installEventFilter(this);
        } else if (layout.kind == ControlKind::push_button) {
            connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this,
                [this, id = layout.id] { model_.click(id); });
            widget->installEventFilter(this);
        }
    }
}

void WindowBinding::cell_written(ControlId id)
{
    // The first write of a recalculation posts one call for after it, on the next turn of the event loop:
    // however often a keystroke recalculates, it computes no row of the subnet list itself.
    if (!after_recalculation_posted_ && model_.recalculation_count() != recalculations_seen_) {
        after_recalculation_posted_ = true;
        QMetaObject::invokeMethod(this, &WindowBinding::after_recalculation, Qt::QueuedConnection);
    }
    if (id == pasting_into_)
        return;
    QWidget* widget = widgets_[slot(id)];
    switch (kind_of(id)) {
    case ControlKind::label:
        show_caption(static_cast<QLabel*>(widget), to_qstring(model_.text(id)));
        break;
    case ControlKind::push_button:
        show_caption(static_cast<QPushButton*>(widget), to_qstring(model_.text(id)));
        break;
    case ControlKind::text_box:
        text_boxes_[slot(id)]->show_text(to_qstring(model_.text(id)));
        break;
    case ControlKind::scroll_bar: {
        auto* bar = static_cast<QScrollBar*>(widget);
        if (bar->value() != model_.scroll_value()) {
            const QSignalBlocker quiet(bar);
            bar->setValue(model_.scroll_value());
        }
        break;
    }
    case ControlKind::frame:
    case ControlKind::line:
        break;
    }
}

void WindowBinding::selection_set(ControlId id)
{
    if (clicked_box_ == id)
        focus_handler_selected_ = true;
    if (TextBox* box = text_boxes_[slot(id)]) {
        const TextSelection selection = model_.selection(id);
        box->select_characters(selection.start, selection.length);
    }
}

void WindowBinding::focus_moved(ControlId id)
{
    widgets_[slot(id)]->setFocus(Qt::OtherFocusReason);
}

void WindowBinding::program_ended()
{
    if (subnet_list_ != nullptr)
        subnet_list_->close();
    window_.hide();
    // A planner kept open with its unsaved changes keeps the program running until its window closes.
    if (planners_closed())
        QCoreApplication::exit(0);
}

void WindowBinding::after_recalculation()
{
    after_recalculation_posted_ = false;
    recalculations_seen_ = model_.recalculation_count();
    show_address_type();
    if (subnet_list_ != nullptr && subnet_list_->isVisible())
        subnet_list_->show_list(subnet_list_of(model_));
}

// The same classification as the results report's, of the address the window uses.
void WindowBinding::show_address_type()
{
    QWidget* address_class = widgets_[slot(ControlId::sub_class)];
    const QString type = to_qstring(address_type_line(window_address(model_)));
    if (address_class->toolTip() == type)
        return;
    address_class->setToolTip(type);
    address_class->setAccessibleDescription(type);
}

void WindowBinding::open_subnet_list()
{
    if (subnet_list_ == nullptr)
        subnet_list_ = new SubnetListWindow(subnet_list_of(model_), window_);
    else
        subnet_list_->show_list(subnet_list_of(model_));
    subnet_list_->setWindowState(subnet_list_->windowState() & ~Qt::WindowMinimized);
    subnet_list_->show();
    subnet_list_->raise();
    subnet_list_->activateWindow();
}

bool WindowBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        // No handler is bound to closing: the program just ends, and the subnet list goes with it. The
        // planner's windows are asked first; one kept open keeps the calculator open too.
        if (event->type() == QEvent::Close) {
            if (!planners_closed()) {
                event->ignore();
                return true;
            }
            if (subnet_list_ != nullptr)
                subnet_list_->close();
            QCoreApplication::exit(0);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::FocusIn)
        return false;
    const auto found = std::find(widgets_.begin(), widgets_.end(), watched);
    if (found == widgets_.end())
        return false;
    const auto id = static_cast<ControlId>(found - widgets_.begin());
    // Up and Down in an octet box, which the line edit would let pass unused.
    if (event->type() == QEvent::KeyPress) {
        const auto key = mask_key(*static_cast<QKeyEvent*>(event));
        return key && sub_address_index(id) && press_mask_key(model_, *key);
    }
    // The scroll bar and the button; the text boxes report their focus themselves.
    if (event->type() == QEvent::FocusIn && kind_of(id) != ControlKind::text_box)
        model_.set_focus(id);
    return false;
}

// A key goes to the box that has the focus when it arrives, as text_editing.h does it without a toolkit:
// the next character of an input method's commit lands where the "." before it moved the focus.
void WindowBinding::keys_typed(std::span<const std::int32_t> codes)
{
    for (std::int32_t code : codes) {
        const auto edit = edit_for_key(model_, code);
        if (!edit)
            return;
        switch (edit->kind) {
        case KeyEdit::Kind::nothing:
            break;
        case KeyEdit::Kind::erase_backward:
            text_boxes_[slot(edit->box)]->erase_backward();
            break;
        case KeyEdit::Kind::insert:
            text_boxes_[slot(edit->box)]->type_character(to_qstring(edit->character));
            break;
        }
    }
}

void WindowBinding::text_edited(ControlId box)
{
    const TextBox& text_box = *text_boxes_[slot(box)];
    model_.edit_text(box, to_utf8(text_box.contents()), text_box.caret());
}

void WindowBinding::focus_gained(ControlId box, Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        // The whole text is selected before the box's focus handler runs, which may select otherwise.
        model_.set_selection(box, 0, utf8::character_count(model_.text(box)));
        model_.set_focus(box);
        break;
    case Qt::MouseFocusReason:
        // Qt puts the caret under the mouse after this; the model is not told where.
        clicked_box_ = box;
        focus_handler_selected_ = false;
        model_.set_focus(box);
        clicked_box_.reset();
        break;
    default:
        model_.set_focus(box);
        break;
    }
}

// A whole address pasted into an octet box fills all four boxes and the scroll bar instead of going into
// the box. The boxes show their octets as the model's writes, which Qt's undo does not record: a paste
// that edits four boxes at once cannot be undone in one of them.
bool WindowBinding::paste_taken(ControlId box, const QString& text)
{
    if (!sub_address_index(box))
        return false;
    const auto address = read_whole_address(to_utf8(text));
    if (!address)
        return false;
    enter_whole_address(model_, box, *address);
    return true;
}

QString WindowBinding::all_results() const
{
    return to_qstring(results_text(model_));
}

QString WindowBinding::compact_text(ControlId label) const
{
    return to_qstring(compact_address(model_.text(label)));
}

// The model takes the text first and the box shows what it makes of it, so that a megabyte capped to 255
// is never laid out. The caret then follows the model: after the paste, or at the end of a capped text.
void WindowBinding::large_paste(ControlId box, const QString& text, std::size_t caret)
{
    // The box shows the model's last word only: the pasted text itself may be capped inside the edit.
    pasting_into_ = box;
    model_.edit_text(box, to_utf8(text), caret);
    pasting_into_.reset();
    cell_written(box);
    selection_set(box);
}

// Qt's press and release have moved the caret; a selection that the box's focus handler chose wins.
void WindowBinding::focus_click_ended(ControlId box)
{
    if (std::exchange(focus_handler_selected_, false))
        selection_set(box);
}

} // namespace kestrin
