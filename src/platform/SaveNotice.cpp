#include "platform/SaveNotice.h"

#include "platform/Diagnostics.h"
#include "platform/FileWriter.h"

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
    // A failure always has a reason to tell, if only that it is not known.
    const QString told = reason.trimmed().isEmpty() ? u"the reason is not known"_s : reason;
    if (QThread::currentThread() == thread())
        apply(what, true, told);
    else
        QMetaObject::invokeMethod(this, [this, what, told] { apply(what, true, told); });
}

void SaveNotice::saved(Kept what)
{
    if (QThread::currentThread() == thread())
        apply(what, false, QString());
    else
        QMetaObject::invokeMethod(this, [this, what] { apply(what, false, QString()); });
}

void SaveNotice::wrote()
{
    if (QThread::currentThread() == thread())
        retryOthers(std::nullopt);
    else
        QMetaObject::invokeMethod(this, [this] { retryOthers(std::nullopt); });
}

void SaveNotice::dismiss()
{
    if (m_text.isEmpty())
        return;
    m_dismissed = true;
    m_text.clear();
    Q_EMIT changed();
}

void SaveNotice::reset()
{
    for (int i = 0; i < kinds; ++i) {
        m_failing[i] = false;
        m_reason[i].clear();
    }
    m_dismissed = false;
    m_changeLost = false;
    m_text.clear();
    Q_EMIT changed();
}

void SaveNotice::apply(Kept what, bool failed, const QString &reason)
{
    const int kind = int(what);
    if (failed) {
        if (!m_failing[kind] || m_reason[kind] != reason) {
            // A new trouble, or the same one for another reason.
            m_failing[kind] = true;
            m_reason[kind] = reason;
            m_dismissed = false;
            Diagnostics::log(logLine(what, reason));
        } else if (what == Kept::Settings && m_dismissed) {
            // The user put the text away and has changed something since,
            // which is now kept only in memory too.
            m_changeLost = true;
            m_dismissed = false;
            Diagnostics::log(u"a change to the settings could not be saved either"_s);
        } else {
            return;
        }
    } else {
        // The disk takes writes again: whatever else failed is tried again
        // now, not only at its own next change.
        retryOthers(what);
        if (!m_failing[kind])
            return;
        m_failing[kind] = false;
        m_reason[kind].clear();
        if (what == Kept::Settings)
            m_changeLost = false;
        Diagnostics::log(logLine(what, QString()));
    }
    m_text = m_dismissed ? QString() : compose();
    Q_EMIT changed();
}

void SaveNotice::retryOthers(std::optional<Kept> saved)
{
    bool othersFailing = false;
    for (int kind = 0; kind < kinds; ++kind)
        othersFailing = othersFailing || ((!saved || kind != int(*saved)) && m_failing[kind]);
    if (!othersFailing || m_retryQueued)
        return;
    // After this report is told: a retry that fails again at once reports
    // into a notice already settled.
    m_retryQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_retryQueued = false;
            FileWriter::shared().retryFailed();
        },
        Qt::QueuedConnection);
}

namespace {

QString subject(SaveNotice::Kept what, bool changeLost)
{
    switch (what) {
    case SaveNotice::Kept::Settings:
        return changeLost ? u"the latest change to your settings"_s : u"your settings"_s;
    case SaveNotice::Kept::NotificationSchedule:
        return u"the prayer notification schedule"_s;
    case SaveNotice::Kept::Identity:
        return u"this clock's identity"_s;
    }
    return QString();
}

// "A, B and C could not be saved: reason."
QString notSaved(const QStringList &subjects, const QString &reason)
{
    QString listed = subjects.size() < 2 ? subjects.value(0)
                                         : subjects.first(subjects.size() - 1).join(u", "_s)
                                               + u" and "_s + subjects.last();
    if (!listed.isEmpty())
        listed[0] = listed[0].toUpper();
    return u"%1 could not be saved: %2."_s.arg(listed, reason);
}

} // namespace

QString SaveNotice::compose() const
{
    // One sentence for each reason, in the order of the kinds it holds back.
    QStringList sentences;
    QStringList toldReasons;
    for (int kind = 0; kind < kinds; ++kind) {
        if (!m_failing[kind] || toldReasons.contains(m_reason[kind]))
            continue;
        const QString &reason = m_reason[kind];
        toldReasons.append(reason);
        QStringList subjects;
        for (int other = kind; other < kinds; ++other) {
            if (m_failing[other] && m_reason[other] == reason)
                subjects.append(subject(Kept(other), m_changeLost));
        }
        sentences.append(notSaved(subjects, reason));
    }
    if (sentences.isEmpty())
        return QString();
    // What it means for the user, most important first.
    if (m_failing[int(Kept::Settings)]) {
        sentences.append(m_changeLost ? u"That change is kept only until Sorvane closes."_s
                                      : u"Changes made now are kept only until Sorvane closes."_s);
    }
    if (m_failing[int(Kept::NotificationSchedule)])
        sentences.append(u"Notifications may not come after Sorvane restarts."_s);
    return sentences.join(u' ');
}

QString SaveNotice::logLine(Kept what, const QString &reason)
{
    if (!reason.isEmpty())
        return notSaved({subject(what, false)}, reason);
    switch (what) {
    case Kept::Settings:
        return u"Settings are saved again."_s;
    case Kept::NotificationSchedule:
        return u"The prayer notification schedule is saved again."_s;
    case Kept::Identity:
        return u"This clock's identity is saved again."_s;
    }
    return QString();
}
