/*
 * Steps through the cached blessing cards: start() rereads them and reveals the first, each reveal
 * schedules an automatic advance after autoAdvanceSeconds, and advance() moves on or, past the
 * last card, finishes and emits continued once. Taps and timers both call advance(); each timer
 * carries the index it was set for, so one outlived by a tap does nothing.
 */
#include "tools/BlessingsSplashModel.h"

#include "model/Theme.h"
#include "platform/Clock.h"
#include "tools/BlessingsCopy.h"
#include "tools/ToolStyle.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Whole milliseconds, the fraction dropped; no wait for a negative or
// non-number time, and never longer than a day.
std::chrono::milliseconds waitFor(qreal seconds)
{
    // The negated comparison also catches NaN, which fails every comparison.
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    // For example, 2.2 seconds gives 2200 ms and 1.0005 seconds gives 1000 ms.
    return std::chrono::milliseconds(qint64(std::min(seconds, 86'400.0) * 1000));
}

} // namespace

BlessingsSplashModel::BlessingsSplashModel(QObject *parent)
    : QObject(parent)
    , m_cards(BlessingsCache::loadCached().orderedCards())
{}

BlessingsSplashModel::~BlessingsSplashModel() = default;

void BlessingsSplashModel::setAutoAdvanceSeconds(qreal seconds)
{
    if (seconds == m_autoAdvanceSeconds)
        return;
    m_autoAdvanceSeconds = seconds;
    Q_EMIT autoAdvanceSecondsChanged();
}

BlessingsCard BlessingsSplashModel::card() const
{
    if (m_cards.isEmpty())
        return BlessingsCopy::fiSabilillah();
    // The clamp keeps the last card shown if the index runs past the list; with no cards the
    // built-in card stands in.
    return m_cards.at(std::min<qsizetype>(m_index, m_cards.size() - 1));
}

QString BlessingsSplashModel::hint() const
{
    // With three cards, rows 0 and 1 show "Tap for next" and row 2 "Tap to continue"; with no
    // cards it is always "Tap to continue".
    return m_index + 1 < m_cards.size() ? u"Tap for next"_s : u"Tap to continue"_s;
}

QString BlessingsSplashModel::accessibleName() const
{
    const BlessingsCard shown = card();
    return shown.transliteration + u". "_s + shown.english;
}

QString BlessingsSplashModel::accessibleHint() const
{
    return u"Continues"_s;
}

QColor BlessingsSplashModel::backdropColor() const
{
    return ToolStyle::faded(Theme::bg(), 0.92f);
}

QColor BlessingsSplashModel::arabicColor() const
{
    return Theme::gold();
}

qreal BlessingsSplashModel::arabicSize() const
{
    return ToolStyle::arabicSize(28);
}

QColor BlessingsSplashModel::transliterationColor() const
{
    return ToolStyle::faded(Qt::white, 0.9f);
}

QColor BlessingsSplashModel::englishColor() const
{
    return Theme::textMuted();
}

QColor BlessingsSplashModel::dividerColor() const
{
    return Theme::line();
}

QColor BlessingsSplashModel::duaArabicColor() const
{
    return ToolStyle::faded(Theme::gold(), 0.95f);
}

qreal BlessingsSplashModel::duaArabicSize() const
{
    return ToolStyle::arabicSize(ToolStyle::title3);
}

QColor BlessingsSplashModel::hintColor() const
{
    return ToolStyle::faded(Theme::gold(), 0.7f);
}

void BlessingsSplashModel::start()
{
    if (m_started)
        return;
    m_started = true;
    // Read now rather than when built: a file the cache wrote in between shows.
    m_cards = BlessingsCache::loadCached().orderedCards();
    Q_EMIT cardChanged();
    reveal();
}

void BlessingsSplashModel::advance()
{
    if (m_finished)
        return;
    // Also true with no cards, so the first advance finishes the splash.
    if (m_index + 1 >= m_cards.size()) {
        // The end: the last card's pending step must not end it a second time.
        m_finished = true;
        Q_EMIT finishedChanged();
        Q_EMIT continued();
        return;
    }
    ++m_index;
    // Revealed drops and rises again, so a view bound to it sees the new card start hidden.
    m_revealed = false;
    Q_EMIT revealedChanged();
    Q_EMIT cardChanged();
    reveal();
}

void BlessingsSplashModel::reveal()
{
    m_revealed = true;
    Q_EMIT revealedChanged();
    scheduleAdvance();
}

void BlessingsSplashModel::scheduleAdvance()
{
    // The QPointer lets the delayed step notice that the model was destroyed while it slept.
    advanceLater(QPointer(this), m_index, waitFor(m_autoAdvanceSeconds));
}

QCoro::Task<> BlessingsSplashModel::advanceLater(QPointer<BlessingsSplashModel> model, int index,
                                                 std::chrono::milliseconds wait)
{
    co_await Clock::shared().sleep(wait);
    // A card already left by a tap does not move the splash on again.
    if (model && !model->m_finished && model->m_index == index)
        model->advance();
}
