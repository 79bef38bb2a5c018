#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// Whether the blessings splash shows at all: the server can switch it off
// for everyone. Switched off, the gate continues at once (on the next turn
// of the event loop, once its owner is fully built) and shows nothing.
class BlessingsSplashGateModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(bool showsSplash READ showsSplash CONSTANT)
    Q_PROPERTY(qreal autoAdvanceSeconds READ autoAdvanceSeconds CONSTANT)

public:
    explicit BlessingsSplashGateModel(QObject *parent = nullptr);

    bool showsSplash() const { return m_showsSplash; }
    qreal autoAdvanceSeconds() const { return 2.2; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    // Only when the splash is switched off; the splash continues by itself.
    void continued();

private:
    const bool m_showsSplash;
};
