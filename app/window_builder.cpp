#include "app/window_builder.h"

#include "app/contrast.h"
#include "app/hosts_accessible.h"
#include "app/qt_text.h"
#include "app/widgets.h"
#include "app/window_icon.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace kestrin {

namespace {

    // Named after the Latin face so that Chinese takes the simplified forms, whatever the locale: left to
    // itself, fontconfig may pick the Japanese cut of the same font.
    const QString chinese_family = QStringLiteral("Noto Sans CJK SC");

    // Qt takes a font's families in turn, and for each one it does not find it asks fontconfig for that
    // family's fallbacks before it tries the next, a query that costs as much as loading a face; the next
    // family then draws anyway. The window's fonts name only the installed families (all of them where none
    // is), so that a stored face this desktop lacks costs the first paint nothing.
    class InstalledFamilies {
    public:
        InstalledFamilies()
        {
            // "Family [foundry]" where a family comes from more than one foundry.
            for (const QString& entry : QFontDatabase::families())
                installed_.insert(entry.section(QStringLiteral(" ["), 0, 0).toCaseFolded());
        }

        [[nodiscard]] QFont keep_installed(QFont font) const
        {
            QStringList found;
            for (const QString& family : font.families()) {
                if (installed_.contains(family.toCaseFolded()))
                    found << family;
            }
            if (!found.isEmpty())
                font.setFamilies(found);
            return font;
        }

    private:
        QSet<QString> installed_;
    };

    // The font of every control that the layout gives none of its own. One CJK face for Latin and Chinese
    // alike, at the size of the classic dialog font: its Chinese stays clean where smaller sizes smear the
    // strokes together, its Latin is narrow enough for the banner and the labels, and its lines are short
    // enough for the two of txt_hosts, which 12 pixels would overrun. Pixels, not points, because the
    // layout is in pixels.
    QFont window_font(const InstalledFamilies& families)
    {
        QFont font;
        font.setFamilies({ chinese_family, QStringLiteral("DejaVu Sans") });
        font.setPixelSize(11);
        font.setStyleHint(QFont::SansSerif);
        return families.keep_installed(font);
    }

    QWidget* create_text_box(const ControlLayout& layout, TextBoxListener& listener, ResultsSource& results,
        const InstalledFamilies& families, QWidget* parent, std::array<TextBox*, control_count>& text_boxes)
    {
        if (layout.multi_line) {
            // A screen reader reads the box's text as the model holds it; its interface must be known to Qt
            // before the box is.
            install_hosts_accessible();
            auto* box = new MultiLineBox(layout.id, listener, parent);
            // The window's font, drawn nine tenths as wide: the widest host range (" 255. 255. 255. 254 到"
            // on the first line) then fits two lines of the box's width, which at full width it overruns.
            QFont narrow = window_font(families);
            narrow.setStretch(90);
            box->setFont(narrow);
            if (!layout.border)
                box->setFrameShape(QFrame::NoFrame);
            // txt_hosts holds two results, the ends of the host range.
            box->set_menu_additions(
                [&results, id = layout.id](QMenu& menu) { add_results_actions(menu, id, results); });
            text_boxes[slot(layout.id)] = box;
            return box;
        }
        auto* box = new SingleLineBox(layout.id, listener, parent);
        box->setFrame(layout.border);
        // Qt keeps two pixels inside a box's edges; without a frame the eight binary digits need them.
        if (!layout.border)
            box->setTextMargins(-2, 0, -2, 0);
        text_boxes[slot(layout.id)] = box;
        return box;
    }

    QWidget* create_label(const ControlLayout& layout, ResultsSource& results, QWidget* parent)
    {
        const bool output = !layout.accessible_description.empty();
        QLabel* label = output ? new OutputLabel(layout.id, results, parent) : new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (output)
            label->setAccessibleDescription(to_qstring(layout.accessible_description));
        label->setFocusPolicy(Qt::NoFocus);
        return label;
    }

    QWidget* create_scroll_bar(QWidget* parent)
    {
        auto* bar = new ScrollBar(parent);
        bar->setRange(mask_bits_minimum, mask_bits_maximum);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        // No change while the thumb is dragged: one on its release.
        bar->setTracking(false);
        return bar;
    }

    QWidget* create_line(const ControlLayout& layout, QWidget* parent)
    {
        const QPoint from(pixels(layout.left), pixels(layout.top));
        const QPoint to(pixels(layout.width), pixels(layout.height));
        const QPoint corner(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
        auto* line = new LineWidget(from - corner, to - corner, parent);
        line->setGeometry(QRect(from, to).normalized());
        return line;
    }

    QWidget* create_control(const ControlLayout& layout, TextBoxListener& listener, ResultsSource& results,
        const InstalledFamilies& families, QWidget* parent, std::array<TextBox*, control_count>& text_boxes)
    {
        switch (layout.kind) {
        case ControlKind::label:
            return create_label(layout, results, parent);
        case ControlKind::text_box:
            return create_text_box(layout, listener, results, families, parent, text_boxes);
        case ControlKind::scroll_bar:
            return create_scroll_bar(parent);
        case ControlKind::push_button: {
            auto* button = new QPushButton(parent);
            button->setAutoDefault(false);
            return button;
        }
        case ControlKind::frame:
            return new PlainFrame(parent);
        case ControlKind::line:
            return create_line(layout, parent);
        }
        return nullptr;
    }

    void apply_layout(const ControlLayout& layout, const InstalledFamilies& families, QWidget& widget)
    {
        widget.setObjectName(to_qstring(display_name(layout.id)));
        if (layout.kind != ControlKind::line)
            widget.setGeometry(pixels(layout.left), pixels(layout.top), pixels(layout.width), pixels(layout.height));
        if (layout.font)
            widget.setFont(families.keep_installed(stored_font(*layout.font)));
        if (layout.back_color) {
            // A fixed background fixes the colours drawn on it, or a dark desktop palette writes near-white
            // text on yellow. The caret is drawn in the text colour; a selection is the two swapped.
            const QColor background(layout.back_color->red, layout.back_color->green, layout.back_color->blue);
            const QColor text = readable_text_on(background);
            QPalette palette = widget.palette();
            if (layout.kind == ControlKind::text_box) {
                palette.setColor(QPalette::Base, background);
                palette.setColor(QPalette::Text, text);
            } else {
                palette.setColor(QPalette::Window, background);
                palette.setColor(QPalette::WindowText, text);
                widget.setAutoFillBackground(true);
            }
            palette.setColor(QPalette::Highlight, text);
            palette.setColor(QPalette::HighlightedText, background);
            widget.setPalette(palette);
        }
        if (takes_focus(layout.kind))
            widget.setFocusPolicy(layout.tab_stop ? Qt::StrongFocus : Qt::ClickFocus);
        if (!layout.accessible_name.empty())
            widget.setAccessibleName(to_qstring(layout.accessible_name));
    }

    bool has_arrow_buttons(const QScrollBar& bar)
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        const QRect arrow
            = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &bar);
        return arrow.width() > 0 && arrow.height() > 0;
    }

    // Some desktop styles draw a line edit's text with wider margins, which scrolls the eight binary digits,
    // or paint their own colours over the palette, or leave the scroll bar without its arrow buttons. The
    // controls whose look the layout fixes are drawn by Fusion, which Qt carries built in, wherever the
    // desktop's style is another; the rest of the window keeps the desktop's style.
    void keep_fixed_looks(QWidget& window, const WindowControls& controls)
    {
        if (window.style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0)
            return;
        QStyle* fusion = nullptr;
        const auto draw_with_fusion = [&](QWidget& widget) {
            if (fusion == nullptr) {
                fusion = QStyleFactory::create(QStringLiteral("Fusion"));
                // The window's last child, so destroyed after every widget that uses it.
                fusion->setParent(&window);
            }
            widget.setStyle(fusion);
        };
        for (const ControlLayout& layout : control_layouts) {
            QWidget& widget = *controls.widgets[slot(layout.id)];
            if (layout.back_color)
                draw_with_fusion(widget);
            else if (layout.kind == ControlKind::scroll_bar && !has_arrow_buttons(static_cast<QScrollBar&>(widget)))
                draw_with_fusion(widget);
        }
    }

    void configure_window(QWidget& window, const InstalledFamilies& families)
    {
        window.setObjectName(to_qstring(window_layout.name));
        window.setWindowTitle(to_qstring(window_layout.caption));
        window.setWindowIcon(window_icon());
        window.setFont(window_font(families));
        // A fixed dialog frame with a close box only.
        window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint);
        window.setFixedSize(pixels(window_layout.client_width), pixels(window_layout.client_height));
    }

}

// The stored faces come from another desktop; where they are missing, the listed face of the same kind
// stands in, and the Chinese face draws the glyphs that neither has.
QFont stored_font(const FontSpec& stored)
{
    const bool monospace = stored.face == "Courier";
    QFont font;
    // Tahoma is a narrow face: in its place the condensed DejaVu keeps the longest dotted address inside the
    // width the layout gave it, which the regular cut overruns.
    font.setFamilies({ to_qstring(stored.face),
        monospace ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans Condensed"), chinese_family });
    font.setPointSizeF(stored.points);
    font.setWeight(static_cast<QFont::Weight>(stored.weight));
    font.setStyleHint(monospace ? QFont::TypeWriter : QFont::SansSerif);
    return font;
}

WindowControls build_window(QWidget& window, TextBoxListener& listener, ResultsSource& results)
{
    const InstalledFamilies families;
    configure_window(window, families);
    WindowControls controls;
    // Containers first, whatever the table's order, so that every control is born inside its own.
    const auto create = [&](const auto& self, ControlId id) -> QWidget* {
        if (QWidget* existing = controls.widgets[slot(id)])
            return existing;
        const ControlLayout& layout = layout_of(id);
        QWidget* parent = layout.container ? self(self, *layout.container) : &window;
        QWidget* widget = create_control(layout, listener, results, families, parent, controls.text_boxes);
        apply_layout(layout, families, *widget);
        controls.widgets[slot(id)] = widget;
        return widget;
    };
    for (const ControlLayout& layout : control_layouts)
        create(create, layout.id);

    keep_fixed_looks(window, controls);

    const auto order = focus_order();
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(controls.widgets[slot(order[i - 1])], controls.widgets[slot(order[i])]);
    return controls;
}

} // namespace kestrin
