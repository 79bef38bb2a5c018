#pragma once

#include "platform/HeadingSource.h"
#include "platform/PositionSource.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

// The compass sheets' one source of heading and device position, and the
// reasons no place is known yet. Counts the sheets on screen: the first to
// appear starts the position search, the last to close stops it; headings,
// once started, keep coming for the life of the process.
//
// Every property changes on the owner's thread, in a task of its own after a
// source reports, never inside the source's own call.
class DeviceHeading : public QObject
{
    Q_OBJECT
    // Degrees clockwise from north as the compass reported them, not
    // normalised; null while there is no usable heading.
    Q_PROPERTY(QVariant headingDegrees READ headingDegreesOrNull NOTIFY headingDegreesChanged)
    Q_PROPERTY(QVariant headingAccuracy READ headingAccuracyOrNull NOTIFY headingAccuracyChanged)
    Q_PROPERTY(bool usesMagneticHeading READ usesMagneticHeading NOTIFY usesMagneticHeadingChanged)
    Q_PROPERTY(bool headingHardwareAvailable READ headingHardwareAvailable NOTIFY
                   headingHardwareAvailableChanged)
    Q_PROPERTY(QGeoCoordinate coordinate READ coordinateOrInvalid NOTIFY coordinateChanged)
    Q_PROPERTY(bool locationDenied READ locationDenied NOTIFY locationDeniedChanged)
    Q_PROPERTY(bool locationSettled READ locationSettled NOTIFY locationSettledChanged)

public:
    // Headings closer than this to the last accepted one are dropped, on top
    // of the source's own filter, to keep the dial's redraws few.
    static constexpr double deadBandDegrees = 3;
    static constexpr double sourceFilterDegrees = 5;
    static constexpr double goodEnoughAccuracyMetres = 3000;
    // How long a sheet waits for a first position before it stops saying
    // it is looking for one.
    static constexpr std::chrono::seconds settleTime{6};

    // Over the given sources, which this object then owns.
    DeviceHeading(std::unique_ptr<PositionSource> positions,
                  std::unique_ptr<HeadingSource> headings, QObject *parent = nullptr);
    ~DeviceHeading() override;

    // Created on first use over the system's positioning and compass; lives
    // as long as the application.
    static DeviceHeading &shared();

    std::optional<double> headingDegrees() const { return m_headingDegrees; }
    std::optional<double> headingAccuracy() const { return m_headingAccuracy; }
    bool usesMagneticHeading() const { return m_usesMagneticHeading; }
    bool headingHardwareAvailable() const { return m_headingHardwareAvailable; }
    std::optional<QGeoCoordinate> coordinate() const { return m_coordinate; }
    bool locationDenied() const { return m_locationDenied; }
    bool locationSettled() const { return m_locationSettled; }

    // The position service, whose permission the face asks for before it
    // opens a compass.
    PositionSource &manager() const { return *m_manager; }
    qint64 users() const { return m_users; }

    // A compass sheet was shown; the first one starts the search.
    void sheetAppeared();
    // A compass sheet was closed; after the last one the position search and
    // the settle watch stop.
    void sheetDisappeared();

Q_SIGNALS:
    void headingDegreesChanged();
    void headingAccuracyChanged();
    void usesMagneticHeadingChanged();
    void headingHardwareAvailableChanged();
    void coordinateChanged();
    void locationDeniedChanged();
    void locationSettledChanged();

private:
    QVariant headingDegreesOrNull() const;
    QVariant headingAccuracyOrNull() const;
    QGeoCoordinate coordinateOrInvalid() const { return m_coordinate.value_or(QGeoCoordinate()); }

    void begin();
    // Access is allowed: look for a position and follow the compass.
    void startSearch();
    void startHeading();
    void armSettleWatch();
    static QCoro::Task<> settleWatch(QPointer<DeviceHeading> self, quint64 watch);
    void settleWatchEnded();

    void authorizationAnswered(PositionSource::Authorization status);
    void positionArrived(const PositionSource::Fix &fix);
    void headingArrived(const HeadingSource::Reading &reading);
    void accessRefused();

    // Stores a published value and tells observers, only when it changes.
    template<typename Field, typename Value>
    void publish(Field &field, const Value &value, void (DeviceHeading::*changed)());
    void setHeadingDegrees(std::optional<double> degrees);
    void setHeadingAccuracy(std::optional<double> accuracy);
    void setUsesMagneticHeading(bool magnetic);
    void setHeadingHardwareAvailable(bool available);
    void setCoordinate(const QGeoCoordinate &coordinate);
    void setLocationDenied(bool denied);
    void setLocationSettled(bool settled);

    PositionSource *m_manager = nullptr;
    HeadingSource *m_headings = nullptr;

    std::optional<double> m_headingDegrees;
    std::optional<double> m_headingAccuracy;
    bool m_usesMagneticHeading = false;
    bool m_headingHardwareAvailable = false;
    std::optional<QGeoCoordinate> m_coordinate;
    bool m_locationDenied = false;
    bool m_locationSettled = false;

    qint64 m_users = 0;
    // The one settle watch that may still act. Arming a new watch or
    // cancelling moves it on; a watch still asleep then wakes to no effect.
    quint64 m_settleWatch = 0;
};
