// Hostile pastes through the real window: into each octet box of a window that shows an address, the
// clipboard's text goes in by Ctrl+V, as a user pastes it. The box must keep the text, cap it to 255 or
// count it as 0, and the window must show what a model given the same input without a window holds: the
// pasted octet and every result recomputed from it. How long each paste takes is written to the log; the
// model's own handling of these texts is tested in tests/unit.
#include "app/window_binding.h"
#include "tests/qt/shown_window.h"
#include "tests/support/hostile_pastes.h"
#include "tests/support/started_window.h"
#include "text/utf8.h"
#include "window/text_editing.h"
#include "window/window_model.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <string>

using namespace kestrin;

namespace {

// The first characters of a text, for messages about texts of a megabyte.
QString excerpt(const QString& text)
{
    return text.size() <= 40 ? text : text.left(40) + QStringLiteral("… (%1 characters)").arg(text.size());
}

using kestrin::testing::hostile_paste_address;
using kestrin::testing::hostile_paste_mask_length;
using kestrin::testing::hostile_pastes;
using kestrin::testing::shown_text;
using kestrin::testing::StartedWindow;
using kestrin::testing::Window;

QString cell_text(const WindowModel& model, ControlId id)
{
    return kind_of(id) == ControlKind::scroll_bar ? QString::number(model.scroll_value()) : to_qstring(model.text(id));
}

// The first control where the widget differs from the window's model, or the window's model from the
// model given the same input without a window; empty when there is none.
QString first_difference(const Window& window, const WindowModel& reference)
{
    for (const ControlLayout& layout : control_layouts) {
        if (layout.kind == ControlKind::frame || layout.kind == ControlKind::line)
            continue;
        const QString name = to_qstring(display_name(layout.id));
        const QString shown = shown_text(window.widget(layout.id));
        const QString held = cell_text(window.model, layout.id);
        const QString expected = cell_text(reference, layout.id);
        if (shown != held)
            return QStringLiteral("%1 shows \"%2\", its model holds \"%3\"").arg(name, excerpt(shown), excerpt(held));
        if (held != expected)
            return QStringLiteral("%1 holds \"%2\", a model without a window \"%3\"")
                .arg(name, excerpt(held), excerpt(expected));
    }
    if (window.model.class_number() != reference.class_number())
        return QStringLiteral("class_number %1, a model without a window %2")
            .arg(window.model.class_number())
            .arg(reference.class_number());
    return {};
}

struct PasteTime {
    QString row;
    double milliseconds { 0 };
};

}

class HostilePasteWindowTest : public QObject {
    Q_OBJECT

private slots:
    void paste_into_an_octet_box_data();
    void paste_into_an_octet_box();
    void cleanupTestCase();

private:
    PasteTime slowest_;
};

void HostilePasteWindowTest::paste_into_an_octet_box_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("bits");

    for (int index = 0; index < 4; ++index) {
        for (const auto& row : hostile_pastes()) {
            if (!row.into_octet_box)
                continue;
            const std::string& shown = row.into_octet_box->shown;
            QTest::addRow("sub_address(%d): %s", index, row.name.c_str())
                << index << QString::fromUtf8(row.text.data(), static_cast<qsizetype>(row.text.size()))
                << QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()))
                << QString::fromUtf8(
                       row.into_octet_box->bits.data(), static_cast<qsizetype>(row.into_octet_box->bits.size()));
        }
    }
}

void HostilePasteWindowTest::paste_into_an_octet_box()
{
    QFETCH(int, index);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QString, bits);
    const ControlId box = sub_address(index);

    // The user types an address, picks a mask length, clicks into the box and selects its octet.
    Window window;
    QApplication::setActiveWindow(&window.binding.window());
    QVERIFY(QTest::qWaitForWindowActive(&window.binding.window()));
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(hostile_paste_address));
    qobject_cast<QScrollBar*>(window.widget(ControlId::scr_mask_bits))->setValue(hostile_paste_mask_length);
    QLineEdit* target = window.box(box);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(target->selectedText(), target->text());

    // The same input to a model without a window.
    StartedWindow reference;
    type_text(reference, hostile_paste_address);
    drag_scroll_bar(reference, hostile_paste_mask_length);
    click_into(reference, box);
    reference.set_selection(box, 0, utf8::character_count(reference.text(box)));
    paste(reference, pasted.toStdString());

    QGuiApplication::clipboard()->setText(pasted);
    const auto recalculations = window.model.recalculation_count();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    const double handled = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    window.binding.window().repaint();
    const double painted = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    qInfo("%s: paste handled in %.2f ms, window painted after %.2f ms", QTest::currentDataTag(), handled, painted);
    if (painted > slowest_.milliseconds)
        slowest_ = { QString::fromUtf8(QTest::currentDataTag()), painted };

    // Not QCOMPARE, which would print a megabyte.
    QVERIFY2(target->text() == shown, qPrintable(QStringLiteral("the box shows \"%1\"").arg(excerpt(target->text()))));
    QCOMPARE(window.box(sub_host_bin(index))->text(), bits);
    QVERIFY(window.model.recalculation_count() > recalculations);
    const QString difference = first_difference(window, reference);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void HostilePasteWindowTest::cleanupTestCase()
{
    qInfo("slowest paste: %s, %.2f ms to the painted window", qPrintable(slowest_.row), slowest_.milliseconds);
}

QTEST_MAIN(HostilePasteWindowTest)
#include "hostile_paste_window_test.moc"
