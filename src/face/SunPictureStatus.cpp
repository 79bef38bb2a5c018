/*
 * Holds one application-wide answered flag, created on first use; it signals only on an actual
 * change.
 */
#include "face/SunPictureStatus.h"

SunPictureStatus &SunPictureStatus::shared()
{
    static SunPictureStatus status;
    return status;
}

void SunPictureStatus::setAnswered(bool answered)
{
    if (answered == m_answered)
        return;
    m_answered = answered;
    Q_EMIT answeredChanged();
}
