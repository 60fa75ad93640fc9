// The subnet list as a Qt table model: every cell's text is computed from the SubnetList when a view asks
// for it, and nothing is kept per row. Decides nothing about what the list holds (window/subnet_list.h does).
#pragma once

#include "window/subnet_list.h"

#include <QAbstractTableModel>

namespace kestrin {

class SubnetTableModel final : public QAbstractTableModel {
public:
    SubnetTableModel(const SubnetList& list, QObject* parent);

    [[nodiscard]] const SubnetList& list() const { return list_; }

    // Takes `list`: a reset where its rows differ from the ones shown, no signal at all where only its
    // current row does. True after a reset.
    bool show(const SubnetList& list);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    [[nodiscard]] static QStringList widest_texts(SubnetColumn column);

    SubnetList list_;
};

} // namespace kestrin
