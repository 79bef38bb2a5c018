#pragma once

#include <QObject>

// Whether the live sun picture the face shows is one the service gave within
// its freshness window (fetched now, or kept from a fetch that recent). The
// sun picture's own loop reports after each look; the status pill reads it.
// Nothing has answered until a look says so. Main thread only.
class SunPictureStatus : public QObject
{
    Q_OBJECT

public:
    static SunPictureStatus &shared();

    bool answered() const { return m_answered; }
    void setAnswered(bool answered);

Q_SIGNALS:
    void answeredChanged();

private:
    using QObject::QObject;

    bool m_answered = false;
};
