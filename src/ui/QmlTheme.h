/*
 * Declares the QML Theme singleton. The colours and the font family come from getters that forward
 * to the model and font code. Panel radius, padding, spacing and title tracking are fixed const
 * members, exposed directly through MEMBER properties. Every property is CONSTANT, so QML reads
 * each one once and listens for no change.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The palette and the panel's measures, as the views bind to them.
class QmlTheme : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor panel READ panel CONSTANT)
    Q_PROPERTY(QColor panelHi READ panelHi CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor gold READ gold CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)

    Q_PROPERTY(qreal panelRadius MEMBER panelRadius CONSTANT)
    Q_PROPERTY(qreal panelPadding MEMBER panelPadding CONSTANT)
    Q_PROPERTY(qreal panelSpacing MEMBER panelSpacing CONSTANT)
    Q_PROPERTY(qreal panelTitleSize READ panelTitleSize CONSTANT)
    Q_PROPERTY(qreal panelTitleTracking MEMBER panelTitleTracking CONSTANT)
    Q_PROPERTY(QString uiFont READ uiFont CONSTANT)

public:
    using QObject::QObject;

    QColor bg() const;
    QColor panel() const;
    QColor panelHi() const;
    QColor line() const;
    QColor gold() const;
    QColor green() const;
    QColor textMuted() const;
    qreal panelTitleSize() const; // the caption-2 text style
    QString uiFont() const;

private:
    // These are const and exposed as CONSTANT, so QML cannot set them and they change only here.
    const qreal panelRadius = 16;
    const qreal panelPadding = 14;
    const qreal panelSpacing = 10;
    const qreal panelTitleTracking = 1.2;
};
