#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>

// The rows of a list the face shows, as its repeaters read them: the role
// names are fixed when the list is made, and each row holds one value per
// role, in that order. A new list of the same length changes only the rows
// that differ, in place, so delegates (and a strip's position) stay; a list
// of another length starts over.
class FaceListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit FaceListModel(const QList<QByteArray> &roles, QObject *parent = nullptr);

    // Rows whose length is not the number of roles are left out.
    void setRows(const QList<QVariantList> &rows);
    const QList<QVariantList> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    // One value by role name; invalid for a row or role that is not there.
    QVariant value(int row, const QByteArray &role) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<QVariantList> m_rows;
};
