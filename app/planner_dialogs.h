// The planner's two dialogs that show what an edit will do before it is made: 划分为… (a length, and the
// count of blocks it makes, or why it cannot) and 按主机数分配… (names with host counts or lengths, and the
// blocks they would take). What they show comes from planner/edit_input.h; the window applies the edit.
#pragma once

#include "cidr/block.h"
#include "plan/edit.h"
#include "plan/plan.h"

#include <QDialog>

#include <vector>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;

namespace kestrin {

class DivideToDialog final : public QDialog {
public:
    DivideToDialog(const plan::Plan& plan, cidr::AnyBlock block, QWidget* parent);
    [[nodiscard]] int length() const;

private:
    void update_outcome();

    const plan::Plan& plan_;
    cidr::AnyBlock block_;
    QSpinBox* length_;
    QLabel* outcome_;
    QDialogButtonBox* buttons_;
};

class AllocateDialog final : public QDialog {
public:
    AllocateDialog(const plan::Plan& plan, cidr::AnyBlock block, QWidget* parent);
    // The needs as read when the preview last held; empty until it does.
    [[nodiscard]] const std::vector<plan::Need>& needs() const { return needs_; }

private:
    void update_preview();

    const plan::Plan& plan_;
    cidr::AnyBlock block_;
    QPlainTextEdit* input_;
    QPlainTextEdit* preview_;
    QDialogButtonBox* buttons_;
    std::vector<plan::Need> needs_;
};

} // namespace kestrin
