#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A fixed list of choices as a picker, a segmented control or a row of tabs
// shows it: each row a label, the value it selects and, for some, a symbol.
// A stored value that is none of the rows selects nothing (index -1).
class SettingsChoiceList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each pane builds its own choices")

    Q_PROPERTY(int count READ count CONSTANT)

public:
    struct Choice {
        QString label;
        QVariant value;
        QString symbol;
    };

    enum Role {
        LabelRole = Qt::UserRole + 1,
        ValueRole,
        SymbolRole,
    };
    Q_ENUM(Role)

    explicit SettingsChoiceList(QList<Choice> choices, QObject *parent = nullptr);

    int count() const { return int(m_choices.size()); }
    const QList<Choice> &choices() const { return m_choices; }
    // The row of the value, -1 when none selects it.
    Q_INVOKABLE int indexOf(const QVariant &value) const;
    // The value of a row; nothing outside the list.
    Q_INVOKABLE QVariant valueAt(int row) const;
    Q_INVOKABLE QString labelAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Choice> m_choices;
};
