#pragma once

#include "app/AppMark.h"
#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What stands in for the clock face while there is no bundle: progress while
// the place is being found, or the reason none could be made with a way to
// try again and a way to the settings where the place is set (the face's
// gear is not there yet). The view only lays these out.
class LoadingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The reason no bundle could be made: a text (an empty one too) is a
    // reason; undefined or null is none, and the view shows progress.
    Q_PROPERTY(QVariant error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY errorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)

    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString retryText READ retryText CONSTANT)
    // Beside "Try again": the settings, where the place is set.
    Q_PROPERTY(QString settingsText READ settingsText CONSTANT)
    Q_PROPERTY(QString progressText READ progressText CONSTANT)
    // symbolSize, symbolColor, titleFont, titleColor, textFont, secondaryColor,
    // errorMaxWidth, spacing, buttonSpacing, margin, tint, spinnerSize, spinnerDots,
    // spinnerDotSize, spinnerPeriod.
    Q_PROPERTY(QVariantMap look READ look CONSTANT)

public:
    explicit LoadingModel(QObject *parent = nullptr);

    QVariant error() const { return m_error; }
    void setError(const QVariant &error);
    bool showsError() const;
    QString errorText() const;

    QString symbol() const { return AppMark::symbol(); }
    QString title() const { return AppMark::name(); }
    QString retryText() const;
    QString settingsText() const;
    QString progressText() const;
    QVariantMap look() const;

Q_SIGNALS:
    void errorChanged();

private:
    QVariant m_error;
};
