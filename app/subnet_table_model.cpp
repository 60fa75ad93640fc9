/*
 * Serves a SubnetList to Qt views as a table model. show() swaps in a new list, resetting views
 * only when the rows differ, and data() formats each cell's text from the list on request.
 * headerData() gives column titles, and under widest_texts_role sample texts from which a view can
 * size each column.
 */
#include "app/subnet_table_model.h"

#include "app/qt_text.h"
#include "app/row_table_view.h"

namespace kestrin {

SubnetTableModel::SubnetTableModel(const SubnetList& list, QObject* parent)
    : QAbstractTableModel(parent)
    , list_(list)
{
}

bool SubnetTableModel::show(const SubnetList& list)
{
    // With the same rows, the list is still taken, so list() reports the new current row; no
    // signal goes out.
    if (list_.has_same_rows(list)) {
        list_ = list;
        return false;
    }
    // The new list goes in between the two calls, so views forget the old rows before the model
    // changes.
    beginResetModel();
    list_ = list;
    endResetModel();
    return true;
}

// A list has at most 2^24 rows (class A at /32), well inside Qt's int.
int SubnetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(list_.row_count());
}

int SubnetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : subnet_column_count;
}

QVariant SubnetTableModel::data(const QModelIndex& index, int role) const
{
    // Any other role, or an invalid index, gets an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
        return {};
    return to_qstring(list_.text(static_cast<std::uint64_t>(index.row()), static_cast<SubnetColumn>(index.column())));
}

QVariant SubnetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= subnet_column_count)
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto column = static_cast<SubnetColumn>(section);
    if (role == Qt::DisplayRole)
        return to_qstring(SubnetList::column_title(column));
    if (role == widest_texts_role)
        return widest_texts(column);
    return {};
}

// Every digit in every place of the longest address, since a font's digits need not be equally wide.
QStringList SubnetTableModel::widest_texts(SubnetColumn column)
{
    if (column == SubnetColumn::mark)
        return { to_qstring(SubnetList::mark_text(SubnetMark::all_zeros)),
            to_qstring(SubnetList::mark_text(SubnetMark::all_ones)) };
    QStringList texts;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const QString octet(3, QChar::fromLatin1(digit));
        QString address = QStringList { octet, octet, octet, octet }.join(u'.');
        if (column == SubnetColumn::subnet)
            address += QStringLiteral("/32");
        texts << address;
    }
    return texts;
}

} // namespace kestrin
