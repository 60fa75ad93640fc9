// Hostile pastes through the real window: into each octet box of a window that shows an address, the
// clipboard's text goes in by Ctrl+V, as a user pastes it. The box must keep the text, cap it to 255 or
// count it as 0, and the window must show what a model given the same input without a window holds: the
// pasted octet and every result recomputed from it. How long each paste takes is written to the log; the
// model's own handling of these texts is tested in tests/unit.
#include "address/utf8.h"
#include "app/window_binding.h"
#include "tests/qt/window_fixture.h"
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

constexpr std::string_view typed_address = "10.20.30.40";
constexpr int chosen_mask_length = 26;

using kestrin::testing::shown_text;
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

void type(WindowModel& model, std::string_view keys)
{
    for (std::size_t offset = 0; offset < keys.size();) {
        const std::size_t next = utf8::next_boundary(keys, offset);
        press_key(model, static_cast<std::int32_t>(utf8::decode_single(keys.substr(offset, next - offset))));
        offset = next;
    }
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

    struct Row {
        const char* name;
        QString pasted;
        QString shown; // null: the text stays as pasted
        QString bits;
    };
    const QString capped = QStringLiteral("255");
    const QString megabyte(1 << 20, u'x');
    const Row rows[] = {
        { "the empty text", QString(), {}, QStringLiteral("00000000") },
        { "10,000 digits", QString(10'000, u'9'), capped, QStringLiteral("11111111") },
        { "-1", QStringLiteral("-1"), {}, QStringLiteral("11111111") },
        { "-32768.5", QStringLiteral("-32768.5"), {}, QStringLiteral("10000000") },
        { "-32769", QStringLiteral("-32769"), {}, QStringLiteral("00000000") },
        { "1e400", QStringLiteral("1e400"), capped, QStringLiteral("11111111") },
        { "-1e400", QStringLiteral("-1e400"), {}, QStringLiteral("00000000") },
        { "nan", QStringLiteral("nan"), {}, QStringLiteral("00000000") },
        { "inf", QStringLiteral("inf"), {}, QStringLiteral("00000000") },
        { "0x1F", QStringLiteral("0x1F"), {}, QStringLiteral("00000000") },
        { "blanks around 12", QStringLiteral(" 12 "), {}, QStringLiteral("00001100") },
        { "12abc", QStringLiteral("12abc"), {}, QStringLiteral("00001100") },
        { "full-width digits", QStringLiteral("１２"), {}, QStringLiteral("00000000") },
        { "Chinese text", QStringLiteral("子网掩码"), {}, QStringLiteral("00000000") },
        { "an emoji", QStringLiteral("\U0001F642"), {}, QStringLiteral("00000000") },
        { "a NUL after 12", QStringLiteral("12") + QChar(u'\0') + QStringLiteral("34"), {},
            QStringLiteral("00001100") },
        { "a line break after 200", QStringLiteral("200\n100"), {}, QStringLiteral("11001000") },
        { "a megabyte after 172", QStringLiteral("172") + megabyte, {}, QStringLiteral("10101100") },
        { "a megabyte of digits", QString(1 << 20, u'1'), capped, QStringLiteral("11111111") },
    };
    for (int index = 0; index < 4; ++index) {
        for (const Row& row : rows) {
            QTest::addRow("sub_address(%d): %s", index, row.name)
                << index << row.pasted << (row.shown.isNull() ? row.pasted : row.shown) << row.bits;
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
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed_address));
    qobject_cast<QScrollBar*>(window.widget(ControlId::scr_mask_bits))->setValue(chosen_mask_length);
    QLineEdit* target = window.box(box);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(target->selectedText(), target->text());

    // The same input to a model without a window.
    WindowModel reference;
    reference.start();
    type(reference, typed_address);
    drag_scroll_bar(reference, chosen_mask_length);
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
