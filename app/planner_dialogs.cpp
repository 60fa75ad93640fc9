/*
 * Holds the two dialogs that preview an edit before the window makes it. Each builds its widgets
 * once, then recomputes its preview on every change of input through a planner function. The Ok
 * button is enabled only while that preview says the edit can be made. Both keep a reference to
 * the plan, so the plan must outlive the dialog. The caller reads length() or needs() after the
 * dialog is accepted.
 */
#include "app/planner_dialogs.h"

#include "app/qt_text.h"
#include "cidr/block_text.h"
#include "plan/reservation.h"
#include "planner/edit_input.h"
#include "planner/message_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <variant>

namespace kestrin {

namespace {

}

DivideToDialog::DivideToDialog(const plan::Plan& plan, cidr::AnyBlock block, QWidget* parent)
    : QDialog(parent)
    , plan_(plan)
    , block_(block)
    , length_(new QSpinBox(this))
    , outcome_(new QLabel(this))
    , buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("divide_to_dialog"));
    setWindowTitle(QStringLiteral("划分为…"));
    // Reads the block's own length and the upper bound for this address family under the plan's
    // reservation. The visit gives both values whichever family the block is.
    const auto [length, smallest] = std::visit(
        [&plan](auto b) {
            using F = typename decltype(b)::family;
            return std::pair { b.length, plan::smallest_length<F>(plan.reservation()) };
        },
        block);
    length_->setObjectName(QStringLiteral("length"));
    length_->setPrefix(QStringLiteral("/"));
    // The spin box runs from one past the block's length up to the bound, and is clamped when the
    // block is already at the bound. For example, a /24 with a bound of 30 allows 25..30, while a
    // /30 with a bound of 30 allows only 30; divide_to_outcome then decides whether the edit is
    // possible.
    length_->setRange(std::min(length + 1, smallest), smallest);
    // Starts two lengths down, which is /26 for a /24, unless the bound is nearer.
    length_->setValue(std::min(length + 2, smallest));
    outcome_->setObjectName(QStringLiteral("outcome"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("划分 %1 为").arg(to_qstring(planner::any_block_text(block))), length_);
    form->addRow(QString(), outcome_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(length_, &QSpinBox::valueChanged, this, [this] { update_outcome(); });
    // Called once by hand because valueChanged does not fire for the initial value, so the label
    // and Ok would otherwise start unset.
    update_outcome();
}

// Meaningful after accept, because Ok is enabled only while the current value is possible.
int DivideToDialog::length() const
{
    return length_->value();
}

void DivideToDialog::update_outcome()
{
    const planner::DivideToOutcome outcome = planner::divide_to_outcome(plan_, block_, length_->value());
    outcome_->setText(
        outcome.possible ? QStringLiteral("将得到 %1").arg(to_qstring(outcome.text)) : to_qstring(outcome.text));
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(outcome.possible);
}

AllocateDialog::AllocateDialog(const plan::Plan& plan, cidr::AnyBlock block, QWidget* parent)
    : QDialog(parent)
    , plan_(plan)
    , block_(block)
    , input_(new QPlainTextEdit(this))
    , preview_(new QPlainTextEdit(this))
    , buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("allocate_dialog"));
    setWindowTitle(QStringLiteral("按主机数分配…"));
    input_->setObjectName(QStringLiteral("needs"));
    // Tab moves focus to the next widget instead of typing a tab into the text.
    input_->setTabChangesFocus(true);
    input_->setPlaceholderText(
        QStringLiteral("每行一项：名称 主机数，或 名称 /前缀长度\nweb 100\n数据库 50\n管理 /28"));
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setReadOnly(true);
    preview_->setTabChangesFocus(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("分配到 %1：").arg(to_qstring(planner::any_block_text(block))), this));
    layout->addWidget(input_);
    layout->addWidget(new QLabel(QStringLiteral("将放置："), this));
    layout->addWidget(preview_);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(input_, &QPlainTextEdit::textChanged, this, [this] { update_preview(); });
    update_preview();
}

void AllocateDialog::update_preview()
{
    // Cleared first so needs() stays empty whenever the preview shows a reason instead of
    // placements.
    needs_.clear();
    auto read = planner::read_needs(to_utf8(input_->toPlainText()));
    bool possible = false;
    // There are two ways to fail: the text does not parse (read_needs), or the parsed needs do not
    // fit the block (allocation_preview). Either way the message replaces the preview.
    if (const auto* reason = std::get_if<std::string>(&read)) {
        preview_->setPlainText(to_qstring(*reason));
    } else {
        auto& needs = std::get<std::vector<plan::Need>>(read);
        const auto placed = planner::allocation_preview(plan_, block_, needs);
        if (const auto* refusal = std::get_if<std::string>(&placed)) {
            preview_->setPlainText(to_qstring(*refusal));
        } else {
            preview_->setPlainText(
                to_qstring(planner::preview_text(std::get<std::vector<planner::PlacedBlock>>(placed))));
            // Moved only after allocation_preview has used it, and only on success.
            needs_ = std::move(needs);
            possible = true;
        }
    }
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(possible);
}

} // namespace kestrin
