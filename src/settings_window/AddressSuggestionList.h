/*
 * Declares the list model behind the address suggestions. Views read each row through the label
 * and symbol roles and watch count, which follows setSuggestions.
 */
#pragma once

#include "model/SideRecords.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The suggestions under the address field, in the order the search gave them.
class AddressSuggestionList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The location pane owns its suggestions")

    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Roles start just above Qt::UserRole so they cannot collide with Qt's own roles. roleNames
    // exposes them to QML as label and symbol.
    enum Role {
        LabelRole = Qt::UserRole + 1,
        SymbolRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    // The size is narrowed to int to fit the count property and rowCount.
    int count() const { return int(m_suggestions.size()); }
    const QList<AddressSuggestion> &suggestions() const { return m_suggestions; }
    std::optional<AddressSuggestion> at(int row) const;
    void setSuggestions(const QList<AddressSuggestion> &suggestions);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<AddressSuggestion> m_suggestions;
};
