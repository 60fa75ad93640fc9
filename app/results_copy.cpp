/*
 * Builds the context-menu entries that result labels share and writes result texts to the
 * clipboard. The texts come from a ResultsSource, which also opens the subnet list and the
 * planner. Each key function returns one fixed sequence, which the menu captions show after a tab.
 */
#include "app/results_copy.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace kestrin {

std::optional<QString> compact_copy_caption(ControlId label)
{
    // Address labels and mask labels get different captions; every other control gets no compact
    // copy entry.
    switch (label) {
    case ControlId::lbl_the_subnet:
    case ControlId::lbl_the_broad:
    case ControlId::lbl_bonus:
        return QStringLiteral("复制地址");
    case ControlId::lbl_subnet_mask:
    case ControlId::lbl_bonus2:
        return QStringLiteral("复制掩码");
    default:
        return std::nullopt;
    }
}

void add_results_actions(QMenu& menu, ControlId control, ResultsSource& source)
{
    if (const auto caption = compact_copy_caption(control)) {
        // The lambdas hold `source` by reference, so it has to outlive the menu that owns these
        // actions.
        QAction* compact = menu.addAction(*caption, &menu,
            [&source, control] { QGuiApplication::clipboard()->setText(source.compact_text(control)); });
        compact->setObjectName(QStringLiteral("copy-compact"));
    }
    // The key is shown, not bound: the window's own shortcut works wherever the focus is.
    QAction* all
        = menu.addAction(QStringLiteral("复制全部结果\t") + copy_all_results_key().toString(QKeySequence::NativeText),
            &menu, [&source] { copy_all_results(source); });
    all->setObjectName(QStringLiteral("copy-all-results"));
    // The text after the tab fills the shortcut column of the menu entry.
    QAction* list = menu.addAction(QStringLiteral("子网列表…\t") + subnet_list_key().toString(QKeySequence::NativeText),
        &menu, [&source] { source.open_subnet_list(); });
    list->setObjectName(QStringLiteral("subnet-list"));
    QAction* planner = menu.addAction(QStringLiteral("子网规划…\t") + planner_key().toString(QKeySequence::NativeText),
        &menu, [&source] { source.open_planner(); });
    planner->setObjectName(QStringLiteral("planner"));
}

QKeySequence copy_all_results_key()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
}

QKeySequence subnet_list_key()
{
    return QKeySequence(Qt::CTRL | Qt::Key_L);
}

QKeySequence planner_key()
{
    return QKeySequence(Qt::CTRL | Qt::Key_P);
}

void copy_all_results(const ResultsSource& source)
{
    QGuiApplication::clipboard()->setText(source.all_results());
}

} // namespace kestrin
