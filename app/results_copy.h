// The actions that the output labels' context menus share: copying results out of the window, "复制全部结果"
// (every result, as the results report writes them) and the compact copy of a label that holds one address
// or mask, opening the subnet list, "子网列表…", and the planner on the window's block, "子网规划…"; also the
// clipboard write behind Ctrl+Shift+C. Knows no model: a ResultsSource, which the binding is, gives the
// texts and opens the list and the planner.
#pragma once

#include "window/layout.h"

#include <QKeySequence>
#include <QString>

#include <optional>

class QMenu;

namespace kestrin {

class ResultsSource {
public:
    virtual ~ResultsSource() = default;
    // Every result of the window, one labelled result a line.
    [[nodiscard]] virtual QString all_results() const = 0;
    // What `label` shows, written without its blanks.
    [[nodiscard]] virtual QString compact_text(ControlId label) const = 0;
    // Shows the subnet list of what the window shows, or raises it where it is open already.
    virtual void open_subnet_list() = 0;
    // Opens the planner with the window's block as its root.
    virtual void open_planner() = 0;
};

// The caption of the compact copy for a label that holds one address or one mask; nothing for any other.
[[nodiscard]] std::optional<QString> compact_copy_caption(ControlId label);

// Adds the results' actions to the context menu of `control`: the compact copy where it has one, the copy of
// all results, then the subnet list and the planner.
void add_results_actions(QMenu& menu, ControlId control, ResultsSource& source);

// Ctrl+Shift+C, the window's key for copying all results.
[[nodiscard]] QKeySequence copy_all_results_key();

// Ctrl+L, the window's key for the subnet list.
[[nodiscard]] QKeySequence subnet_list_key();

// Ctrl+P, the window's key for the planner.
[[nodiscard]] QKeySequence planner_key();

void copy_all_results(const ResultsSource& source);

} // namespace kestrin
