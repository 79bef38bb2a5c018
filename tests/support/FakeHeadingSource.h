#pragma once

#include "platform/HeadingSource.h"

// A compass driven by the test: present or not, counting starts, reporting
// exactly the readings it is told to (no filter of its own).
class FakeHeadingSource final : public HeadingSource
{
    Q_OBJECT

public:
    explicit FakeHeadingSource(bool available = true, QObject *parent = nullptr);

    bool headingAvailable() const override { return m_available; }
    void setHeadingFilter(double degrees) override { m_filterDegrees = degrees; }
    void startUpdatingHeading() override;

    void setAvailable(bool available) { m_available = available; }
    void deliver(const Reading &reading);

    double filterDegrees() const { return m_filterDegrees; }
    int startCount() const { return m_startCount; }

private:
    bool m_available;
    double m_filterDegrees = 0;
    int m_startCount = 0;
};
