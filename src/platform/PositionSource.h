#pragma once

#include <QGeoCoordinate>
#include <QList>
#include <QObject>
#include <QString>

class QGeoPositionInfoSource;

// The device's position service: permission state, a stream of fixes and
// failures. Signals come on the thread that owns the source.
class PositionSource : public QObject
{
    Q_OBJECT

public:
    enum class Authorization {
        NotDetermined,
        Denied, // refused by the user or unavailable on this machine
        Authorized,
    };

    struct Fix {
        QGeoCoordinate coordinate;
        // Metres; negative when the fix carries no accuracy.
        double horizontalAccuracy = -1;
    };

    struct Failure {
        bool denied = false; // the refusal of access, as opposed to any other failure
        QString description;
    };

    using QObject::QObject;
    ~PositionSource() override;

    virtual Authorization authorization() const = 0;
    virtual void requestWhenInUseAuthorization() = 0;
    virtual void requestAlwaysAuthorization() = 0;
    virtual void startUpdatingLocation() = 0;
    virtual void stopUpdatingLocation() = 0;
    // One fix as soon as possible, besides any running updates.
    virtual void requestLocation() = 0;

Q_SIGNALS:
    void authorizationChanged();
    void locationsUpdated(const QList<PositionSource::Fix> &fixes);
    void failed(const PositionSource::Failure &failure);
};

// The system's positioning (GeoClue on Linux) through QtPositioning, asked
// for a position of about a kilometre, or of about ten metres.
//
// Qt 6.4 has no permission API, so the permission state is inferred: with no
// position backend on the machine (no plugin, or GeoClue not on the system
// bus) the service counts as denied from the start; a refusal reported by the
// backend (AccessError) turns it denied for the rest of the process;
// otherwise it counts as authorized, and the desktop asks the user itself at
// the first update. It is never undecided.
class QtPositionSource final : public PositionSource
{
    Q_OBJECT

public:
    enum class Accuracy {
        Kilometre, // network and address based: quick and cheap
        TenMetres, // satellites too, where the machine has them
    };

    explicit QtPositionSource(QObject *parent = nullptr);
    explicit QtPositionSource(Accuracy accuracy, QObject *parent = nullptr);
    ~QtPositionSource() override;

    Authorization authorization() const override;
    void requestWhenInUseAuthorization() override {}
    void requestAlwaysAuthorization() override {}
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;
    void requestLocation() override;

private:
    QGeoPositionInfoSource *m_source = nullptr;
    bool m_refused = false;
    bool m_updating = false;
};
