// For subnet_list_ipaddress.py: reads one address with its mask length a line ("10.1.2.3/30") from standard
// input, pastes it into the first octet box of a real window (offscreen), opens the subnet list and writes
// what the list shows as one JSON object a line: the heading, the number of rows, the current row, and the
// cells of the first, second, current, middle, last but one and last rows. Reads the table's Qt model, as
// the view draws it; computes nothing itself.
#include "app/subnet_list_window.h"
#include "tests/qt/shown_window.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableView>
#include <QTextStream>
#include <QtTest>

#include <cstdio>
#include <set>

using namespace kestrin;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        testing::Window window;
        QGuiApplication::clipboard()->setText(line);
        QTest::keyClick(window.box(sub_address(0)), Qt::Key_V, Qt::ControlModifier);
        window.binding.open_subnet_list();
        const SubnetListWindow& list = *window.binding.subnet_list();
        const QAbstractItemModel& rows = *list.table().model();
        const int count = rows.rowCount();
        const int current = list.table().currentIndex().row();

        QJsonObject cells;
        for (const int row : std::set<int> { 0, 1, current, count / 2, count - 2, count - 1 }) {
            if (row < 0 || row >= count)
                continue;
            QJsonArray texts;
            for (int column = 0; column < rows.columnCount(); ++column)
                texts.append(rows.data(rows.index(row, column)).toString());
            cells.insert(QString::number(row), texts);
        }
        const QJsonObject answer { { QStringLiteral("input"), line },
            { QStringLiteral("heading"), list.heading().text() }, { QStringLiteral("rows"), count },
            { QStringLiteral("current"), current }, { QStringLiteral("cells"), cells } };
        out << QJsonDocument(answer).toJson(QJsonDocument::Compact) << '\n';
        out.flush();
    }
    return 0;
}
