#pragma once

#include "platform/PositionSource.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// The device's position at kilometre accuracy, and whether the clock may use
// it. Stops updating at the first fix good to 3 km; request() starts a new
// one. Every property changes on the owner's thread, in a task of its own
// after the source reports, never inside the source's own call.
class LocationManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QGeoCoordinate coordinate READ coordinateOrInvalid NOTIFY coordinateChanged)
    Q_PROPERTY(bool authorized READ authorized NOTIFY authorizedChanged)
    Q_PROPERTY(bool denied READ denied NOTIFY deniedChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)

public:
    static constexpr double goodEnoughAccuracyMetres = 3000;

    // Over the system's positioning.
    explicit LocationManager(QObject *parent = nullptr);
    // Over the given source, which this object then owns.
    explicit LocationManager(std::unique_ptr<PositionSource> source, QObject *parent = nullptr);
    ~LocationManager() override;

    std::optional<QGeoCoordinate> coordinate() const { return m_coordinate; }
    bool authorized() const { return m_authorized; }
    bool denied() const { return m_denied; }
    std::optional<QString> lastError() const { return m_lastError; }

    // Asks for permission when the system has not decided yet, and starts a
    // fix when allowed.
    Q_INVOKABLE void request();

    PositionSource &manager() const { return *m_manager; }

Q_SIGNALS:
    void coordinateChanged();
    void authorizedChanged();
    void deniedChanged();
    void lastErrorChanged();

private:
    QGeoCoordinate coordinateOrInvalid() const { return m_coordinate.value_or(QGeoCoordinate()); }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }

    void authorizationChanged();
    void locationsUpdated(const QList<PositionSource::Fix> &fixes);
    void failed(const PositionSource::Failure &failure);

    void setCoordinate(const QGeoCoordinate &coordinate);
    void setAuthorized(bool authorized);
    void setDenied(bool denied);
    void setLastError(const std::optional<QString> &lastError);

    PositionSource *m_manager = nullptr;
    std::optional<QGeoCoordinate> m_coordinate;
    bool m_authorized = false;
    bool m_denied = false;
    std::optional<QString> m_lastError;
};
