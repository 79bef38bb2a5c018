#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class TasbihModel;

// The phrase chips above the counter, one per phrase in counting order; the
// chip of the current phrase is the selected one.
class TasbihPhraseList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The tasbih counter owns its phrase chips")

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        SelectedRole,
        FillRole,
        TextColorRole,
        OutlineRole,
    };

    explicit TasbihPhraseList(TasbihModel *counter);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void selectionMoved(int from, int to);

private:
    TasbihModel *m_counter;
};

// The tasbih counter: one stored count, from which the current phrase and
// the bead within its set of 33 follow. A tap counts a bead, a chip moves to
// the first bead of its phrase in the current cycle, "Reset" starts at 0.
// Every change is stored at once, so the count survives a restart.
class TasbihModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qint64 count READ count NOTIFY countChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged)
    Q_PROPERTY(int phraseIndex READ phraseIndex NOTIFY countChanged)
    Q_PROPERTY(QString arabic READ arabic NOTIFY countChanged)
    Q_PROPERTY(QString name READ name NOTIFY countChanged)
    Q_PROPERTY(QString meaning READ meaning NOTIFY countChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY countChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY countChanged)
    Q_PROPERTY(TasbihPhraseList *phrases READ phrases CONSTANT)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString tapHint READ tapHint CONSTANT)
    Q_PROPERTY(QString resetLabel READ resetLabel CONSTANT)
    Q_PROPERTY(qreal arabicSize READ arabicSize CONSTANT)
    Q_PROPERTY(qreal arabicMinimumSize READ arabicMinimumSize CONSTANT)
    Q_PROPERTY(qreal countSize READ countSize CONSTANT)
    // The height of the count's line: its digits have no descenders.
    Q_PROPERTY(qreal countHeight READ countHeight CONSTANT)
    Q_PROPERTY(QColor cardOutline READ cardOutline CONSTANT)
    Q_PROPERTY(QColor resetOutline READ resetOutline CONSTANT)

    // The measures of the sheet: its column, the chips, the card and "Reset".
    Q_PROPERTY(qreal spacing MEMBER spacing CONSTANT)
    Q_PROPERTY(qreal padding MEMBER padding CONSTANT)
    Q_PROPERTY(qreal verticalPadding MEMBER verticalPadding CONSTANT)
    Q_PROPERTY(qreal maxWidth MEMBER maxWidth CONSTANT)
    Q_PROPERTY(qreal chipSpacing MEMBER chipSpacing CONSTANT)
    Q_PROPERTY(qreal chipVerticalPadding MEMBER chipVerticalPadding CONSTANT)
    Q_PROPERTY(qreal chipHorizontalPadding MEMBER chipHorizontalPadding CONSTANT)
    Q_PROPERTY(qreal cardSpacing MEMBER cardSpacing CONSTANT)
    Q_PROPERTY(qreal cardVerticalPadding MEMBER cardVerticalPadding CONSTANT)
    Q_PROPERTY(qreal cardHorizontalPadding MEMBER cardHorizontalPadding CONSTANT)
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius CONSTANT)
    Q_PROPERTY(qreal resetVerticalPadding MEMBER resetVerticalPadding CONSTANT)
    Q_PROPERTY(qreal resetHorizontalPadding MEMBER resetHorizontalPadding CONSTANT)

public:
    explicit TasbihModel(QObject *parent = nullptr);

    qint64 count() const { return m_count; }
    QString countText() const;
    int phraseIndex() const;
    QString arabic() const;
    QString name() const;
    QString meaning() const;
    QString positionText() const;
    QString accessibleName() const;
    TasbihPhraseList *phrases() { return &m_phrases; }

    QString title() const;
    QString tapHint() const;
    QString resetLabel() const;
    qreal arabicSize() const { return 34; }
    qreal arabicMinimumSize() const { return arabicSize() * 0.55; }
    qreal countSize() const { return 88; }
    qreal countHeight() const { return countSize() * 0.8; }
    QColor cardOutline() const;
    QColor resetOutline() const;

    Q_INVOKABLE void tap();
    Q_INVOKABLE void jumpTo(int phraseId);
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void countChanged();

private:
    void setCount(qint64 count);

    qint64 m_count;
    TasbihPhraseList m_phrases;

    const qreal spacing = 18;
    const qreal padding = 24;
    const qreal verticalPadding = 16;
    const qreal maxWidth = 560;
    const qreal chipSpacing = 8;
    const qreal chipVerticalPadding = 10;
    const qreal chipHorizontalPadding = 12;
    const qreal cardSpacing = 8;
    const qreal cardVerticalPadding = 20;
    const qreal cardHorizontalPadding = 12;
    const qreal cardRadius = 24;
    const qreal resetVerticalPadding = 12;
    const qreal resetHorizontalPadding = 28;
};
