#pragma once

#include "model/BundleRef.h"
#include "settings/AppSettings.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The common ground of the face's panel presenters: the published bundle and
// the settings the clock face hands in. A panel without settings reads
// metric units (as the locale has them), the 12-hour clock and the default
// button titles. Whenever either changes, or a setting that texts depend on,
// the presenter works out what its panel shows again.
class BundleView : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(BundleRef bundle READ bundle WRITE setBundle NOTIFY bundleChanged)
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    // The bundle's language reads right to left.
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY bundleChanged)

public:
    explicit BundleView(QObject *parent = nullptr);
    ~BundleView() override;

    BundleRef bundle() const { return m_bundle; }
    void setBundle(const BundleRef &bundle);
    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    bool rightToLeft() const;

Q_SIGNALS:
    void bundleChanged();
    void settingsChanged();
    // The panel's look moved: its layout inputs, or the script of its bundle.
    void lookChanged();

protected:
    // The bundle shown: an empty one until one is handed in.
    const ClockBundle &shown() const;
    bool metric() const;
    bool use24Hour() const;
    QString learnAdhanButtonTitle() const;
    // The alert range in force: the setting, or its default ("city").
    QString alertsScope() const;
    // The look sized for the bundle's script.
    QVariantMap forScript(const QVariantMap &look) const;

    // Works out everything again; the subclass's own inputs call it too.
    virtual void refresh() {}

private:
    BundleRef m_bundle;
    QPointer<AppSettings> m_settings;
    QList<QMetaObject::Connection> m_watches;
};
