/*
 * Decides once, when built, whether the splash shows; when it does not, componentComplete queues
 * continued so the signal arrives after QML has connected its handlers.
 */
#include "tools/BlessingsSplashGateModel.h"

#include "tools/BlessingsCopy.h"

BlessingsSplashGateModel::BlessingsSplashGateModel(QObject *parent)
    : QObject(parent)
    , m_showsSplash(!BlessingsCopy::splashSwitchedOff())
{}

void BlessingsSplashGateModel::componentComplete()
{
    if (!m_showsSplash)
        QMetaObject::invokeMethod(this, &BlessingsSplashGateModel::continued, Qt::QueuedConnection);
}
