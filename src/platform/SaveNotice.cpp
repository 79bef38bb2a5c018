#include "platform/SaveNotice.h"

#include "platform/Diagnostics.h"

#include <QCoreApplication>
#include <QThread>

using namespace Qt::StringLiterals;

SaveNotice &SaveNotice::shared()
{
    static SaveNotice *const instance = [] {
        auto *notice = new SaveNotice;
        // Owned by the main thread, whichever thread asks first.
        if (QCoreApplication::instance())
            notice->moveToThread(QCoreApplication::instance()->thread());
        return notice;
    }();
    return *instance;
}

void SaveNotice::saveFailed(Kept what, const QString &reason)
{
    if (QThread::currentThread() == thread())
        apply(what, true, reason);
    else
        QMetaObject::invokeMethod(this, [this, what, reason] { apply(what, true, reason); });
}

void SaveNotice::saved(Kept what)
{
    if (QThread::currentThread() == thread())
        apply(what, false, QString());
    else
        QMetaObject::invokeMethod(this, [this, what] { apply(what, false, QString()); });
}

void SaveNotice::dismiss()
{
    if (m_text.isEmpty())
        return;
    m_text.clear();
    Q_EMIT changed();
}

void SaveNotice::reset()
{
    for (int i = 0; i < kinds; ++i) {
        m_failing[i] = false;
        m_reason[i].clear();
    }
    m_text.clear();
    Q_EMIT changed();
}

void SaveNotice::apply(Kept what, bool failed, const QString &reason)
{
    const int kind = int(what);
    if (failed == m_failing[kind])
        return;
    const QString shownForIt = textFor(what, m_reason[kind]);
    m_failing[kind] = failed;
    m_reason[kind] = reason;
    Diagnostics::log(textFor(what, reason));
    if (failed) {
        // A trouble already shown is not replaced by the next one.
        if (m_text.isEmpty())
            m_text = textFor(what, reason);
    } else if (m_text == shownForIt) {
        m_text.clear();
    }
    Q_EMIT changed();
}

QString SaveNotice::textFor(Kept what, const QString &reason)
{
    const bool resolved = reason.isEmpty();
    switch (what) {
    case Kept::Settings:
        return resolved ? u"Settings are saved again."_s
                        : u"Your settings could not be saved: %1. Changes made now are kept only "
                          u"until Sorvane closes."_s.arg(reason);
    case Kept::NotificationSchedule:
        return resolved ? u"The prayer notification schedule is saved again."_s
                        : u"The prayer notification schedule could not be saved: %1. "
                          u"Notifications may not come after Sorvane restarts."_s.arg(reason);
    case Kept::Identity:
        return resolved ? u"This clock's identity is saved again."_s
                        : u"This clock's identity could not be saved: %1."_s.arg(reason);
    }
    return QString();
}
