// Creates the window's widgets from the layout data alone: each control's kind, container, place and size,
// font, colours, border, focus policy, tab order and accessible texts, and the window's own size, frame,
// caption and icon, and the output labels' context menus. Fills in no cell and connects nothing to the
// model; the binding does both.
#pragma once

#include "app/results_copy.h"
#include "app/text_boxes.h"
#include "window/layout.h"

#include <QFont>

#include <array>

class QWidget;

namespace kestrin {

struct WindowControls {
    std::array<QWidget*, control_count> widgets {};
    std::array<TextBox*, control_count> text_boxes {}; // null for every control but a text box
};

// The font the layout names for a control that has one of its own, with every family of it; the control
// gets the families of it that are installed.
[[nodiscard]] QFont stored_font(const FontSpec& stored);

// Builds the controls inside `window`, which owns them. The context menus of the output labels and of
// txt_hosts copy results from `results`.
[[nodiscard]] WindowControls build_window(QWidget& window, TextBoxListener& listener, ResultsSource& results);

} // namespace kestrin
