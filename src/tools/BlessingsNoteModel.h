#pragma once

#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The blessings note: the "For the sake of Allah" card of the stored
// blessings (or the built-in one) with its prayer for the author, either as
// three lines at the leading edge (settings) or as a centred two-line credit
// that always carries a prayer for the author. The file is read when the
// note is built and again when its style changes.
class BlessingsNoteModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY styleChanged)

    // The lines top to bottom; a line with no text is left out.
    Q_PROPERTY(QString arabicLine READ arabicLine NOTIFY linesChanged)
    Q_PROPERTY(QString latinLine READ latinLine NOTIFY linesChanged)
    Q_PROPERTY(QString duaLine READ duaLine NOTIFY linesChanged)
    // Everything in one sentence for assistive technologies.
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY linesChanged)

    Q_PROPERTY(bool centred READ centred NOTIFY styleChanged)
    Q_PROPERTY(qreal spacing READ spacing NOTIFY styleChanged)
    Q_PROPERTY(QColor arabicColor READ arabicColor NOTIFY styleChanged)
    Q_PROPERTY(qreal arabicSize READ arabicSize NOTIFY styleChanged)
    Q_PROPERTY(QColor latinColor READ latinColor CONSTANT)
    Q_PROPERTY(qreal latinSize READ latinSize NOTIFY styleChanged)
    Q_PROPERTY(qreal duaSize READ duaSize CONSTANT)

public:
    enum Style { Settings, Credit };
    Q_ENUM(Style)

    explicit BlessingsNoteModel(QObject *parent = nullptr);

    Style style() const { return m_style; }
    void setStyle(Style style);

    QString arabicLine() const { return m_arabicLine; }
    QString latinLine() const { return m_latinLine; }
    QString duaLine() const { return m_duaLine; }
    QString accessibleText() const;

    bool centred() const { return m_style == Credit; }
    qreal spacing() const;
    QColor arabicColor() const;
    qreal arabicSize() const;
    QColor latinColor() const;
    qreal latinSize() const;
    qreal duaSize() const;

    // Reads the stored blessings again.
    Q_INVOKABLE void reload();

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void styleChanged();
    void linesChanged();

private:
    Style m_style = Settings;
    bool m_complete = true;
    QString m_arabicLine;
    QString m_latinLine;
    QString m_duaLine;
};
