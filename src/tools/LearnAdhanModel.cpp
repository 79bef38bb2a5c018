/*
 * Drives the Learn Prayer sheet through one pass. appear() either raises the splash or goes
 * straight to openAndClose(), and splashContinued() lowers the splash and does the same.
 * openAndClose() hands the link to the desktop at most once and, when that works, starts a
 * detached coroutine that dismisses the sheet after closeDelay. The flags m_appeared, m_opened and
 * m_dismissed make each step count once, whatever order late calls arrive in.
 */
#include "tools/LearnAdhanModel.h"

#include "model/Theme.h"
#include "platform/Clock.h"
#include "tools/BlessingsCopy.h"
#include "tools/LearnAdhanVideo.h"

using namespace Qt::StringLiterals;

namespace {

const QString openingText = u"Opening YouTube\u2026"_s;
const QString failedText = u"Could not open YouTube. Check the Learn Prayer link in Settings."_s;

} // namespace

LearnAdhanModel::LearnAdhanModel(QObject *parent)
    : QObject(parent)
{}

LearnAdhanModel::~LearnAdhanModel() = default;

void LearnAdhanModel::setSettings(AppSettings *settings)
{
    // The same pointer again changes nothing and emits nothing.
    if (settings == m_settings)
        return;
    // Cuts every connection from the old settings to this model, so they can no longer notify it.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &AppSettings::learnAdhanButtonTitleChanged, this,
                &LearnAdhanModel::settingsChanged);
        connect(m_settings, &AppSettings::learnAdhanVideoURLChanged, this,
                &LearnAdhanModel::settingsChanged);
    }
    // Emitted even when the settings become null, so title and link fall back to their defaults.
    Q_EMIT settingsChanged();
}

QString LearnAdhanModel::title() const
{
    // A whitespace-only title trims to empty: "  " gives "Learn Prayer".
    const QString title = m_settings ? m_settings->learnAdhanButtonTitle().trimmed() : QString();
    return title.isEmpty() ? u"Learn Prayer"_s : title;
}

QString LearnAdhanModel::link() const
{
    return LearnAdhanVideo::resolvedURLString(userLink());
}

QString LearnAdhanModel::statusText() const
{
    // Until openAndClose() has run, the status already reads as opening.
    return m_statusText.isEmpty() ? openingText : m_statusText;
}

QColor LearnAdhanModel::indicatorColor() const
{
    return Theme::gold();
}

QColor LearnAdhanModel::textColor() const
{
    return Theme::textMuted();
}

void LearnAdhanModel::appear()
{
    // Only the first appearance counts; a sheet shown again starts nothing new.
    if (m_appeared)
        return;
    m_appeared = true;
    const bool wantsSplash = m_settings && m_settings->showBlessingsSplash();
    // With no settings there is no splash, and the server switch overrides the user's choice.
    if (!wantsSplash || BlessingsCopy::splashSwitchedOff())
        openAndClose();
    else
        setShowsSplash(true);
}

void LearnAdhanModel::splashContinued()
{
    // A second call finds the splash already lowered and does nothing.
    if (!m_showsSplash)
        return;
    setShowsSplash(false);
    openAndClose();
}

void LearnAdhanModel::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    Q_EMIT closeRequested();
}

std::optional<QString> LearnAdhanModel::userLink() const
{
    if (!m_settings)
        return std::nullopt;
    return m_settings->learnAdhanVideoURL();
}

void LearnAdhanModel::setShowsSplash(bool shows)
{
    if (shows == m_showsSplash)
        return;
    m_showsSplash = shows;
    Q_EMIT showsSplashChanged();
}

void LearnAdhanModel::openAndClose()
{
    // A closed sheet opens nothing, whatever step of the splash comes late.
    if (m_opened || m_dismissed)
        return;
    // Set before the opener runs, so a reentrant call cannot open the link twice.
    m_opened = true;
    m_statusText = openingText;
    Q_EMIT statusTextChanged();
    if (LearnAdhanVideo::openExternally(userLink())) {
        // Not awaited; the QPointer lets the coroutine see whether the model was destroyed during
        // the delay.
        closeLater(QPointer(this));
        return;
    }
    // m_opened stays true, so a failed open is never retried and the sheet waits for "Done".
    m_failed = true;
    m_statusText = failedText;
    Q_EMIT statusTextChanged();
}

QCoro::Task<> LearnAdhanModel::closeLater(QPointer<LearnAdhanModel> model)
{
    co_await Clock::shared().sleep(closeDelay);
    // dismiss() guards itself, so a user who already closed the sheet gets no second
    // closeRequested.
    if (model)
        model->dismiss();
}
