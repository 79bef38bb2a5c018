#pragma once

#include "platform/PositionSource.h"

// A position service driven by the test: it holds a permission state, counts
// what it was asked to do, and reports fixes, failures and permission changes
// when told to.
class FakePositionSource final : public PositionSource
{
    Q_OBJECT

public:
    explicit FakePositionSource(Authorization authorization = Authorization::NotDetermined,
                                QObject *parent = nullptr);

    Authorization authorization() const override { return m_authorization; }
    void requestWhenInUseAuthorization() override;
    void requestAlwaysAuthorization() override;
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;
    void requestLocation() override;

    // What the user answers when asked (nothing set: the question stays open).
    void setAnswerWhenAsked(Authorization answer)
    {
        m_answer = answer;
        m_hasAnswer = true;
    }
    // The user changes the permission outside the clock.
    void changeAuthorization(Authorization authorization);
    void deliver(const QList<Fix> &fixes);
    void fail(const Failure &failure);

    bool updating() const { return m_updating; }
    int startCount() const { return m_startCount; }
    int stopCount() const { return m_stopCount; }
    int requestLocationCount() const { return m_requestLocationCount; }
    int whenInUseRequests() const { return m_whenInUseRequests; }
    int alwaysRequests() const { return m_alwaysRequests; }

private:
    Authorization m_authorization;
    Authorization m_answer = Authorization::NotDetermined;
    bool m_hasAnswer = false;
    bool m_updating = false;
    int m_startCount = 0;
    int m_stopCount = 0;
    int m_requestLocationCount = 0;
    int m_whenInUseRequests = 0;
    int m_alwaysRequests = 0;
};
