// Copying results out of the window: "复制全部结果" (every result, as the results report writes them) and the
// compact copy of a label that holds one address or mask, as context-menu actions and as the clipboard
// write behind Ctrl+Shift+C. Knows no model: the texts come from a ResultsSource, which the binding is.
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
};

// The caption of the compact copy for a label that holds one address or one mask; nothing for any other.
[[nodiscard]] std::optional<QString> compact_copy_caption(ControlId label);

// Adds the results' actions to the context menu of `control`: the compact copy where it has one, then the
// copy of all results.
void add_results_actions(QMenu& menu, ControlId control, const ResultsSource& source);

// Ctrl+Shift+C, the window's key for copying all results.
[[nodiscard]] QKeySequence copy_all_results_key();

void copy_all_results(const ResultsSource& source);

} // namespace kestrin
