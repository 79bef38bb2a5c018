#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The bar that tells the user what could not be saved (SaveNotice): its
// text, whether it shows, and its look. The clock's window and the settings
// window show the same bar; putting it away in one puts it away in both.
class SaveNoticeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString dismissLabel READ dismissLabel CONSTANT)
    Q_PROPERTY(QColor fill READ fill CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)
    Q_PROPERTY(QColor buttonFill READ buttonFill CONSTANT)
    Q_PROPERTY(QFont font READ font CONSTANT)
    Q_PROPERTY(qreal padding MEMBER padding CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(qreal maximumWidth MEMBER maximumWidth CONSTANT)
    Q_PROPERTY(qreal margin MEMBER margin CONSTANT)

public:
    explicit SaveNoticeModel(QObject *parent = nullptr);
    ~SaveNoticeModel() override;

    QString text() const;
    bool shown() const { return !text().isEmpty(); }
    QString dismissLabel() const;
    QColor fill() const;
    QColor outline() const;
    QColor textColor() const;
    QColor buttonFill() const;
    QFont font() const;

    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();

private:
    const qreal padding = 12;
    const qreal radius = 10;
    const qreal maximumWidth = 620;
    const qreal margin = 16;
};
