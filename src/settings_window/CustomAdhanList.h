#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The two rows of the user's own adhan recordings, fajr then the other four
// prayers: each its title and whether the user's file or the built-in sound
// is in use. Whether a file is there is asked again only on refresh().
class CustomAdhanList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The adhan pane keeps the rows")

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        LabelRole,
        StatusRole,
        HasCustomRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    // The kind of a row ("fajr", "regular"); empty outside the list.
    QString kindAt(int row) const;
    QString labelAt(int row) const;
    bool hasCustomAt(int row) const;
    QString statusAt(int row) const;
    // Asks the store again for every row.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
