/*
 * Feeds the alerts panel. refresh() takes the bundle's alerts for the range in force, then builds
 * the ticker rows and text from them and signals contentChanged. The urgency, colour, symbol and
 * count getters read that list as it stood at the last refresh. The emergency banner and
 * now-playing fields are read live from the watched AdhanPlayer, whose changes are passed on as
 * playerChanged.
 */
#include "face/AlertsPanelModel.h"

#include "adhan/AdhanPlayer.h"
#include "face/AlertTicker.h"
#include "model/Theme.h"
#include "tools/BlessingsCopy.h"
#include "ui/TextStyles.h"

using namespace Qt::StringLiterals;
using TextStyles::Style;

AlertsPanelModel::AlertsPanelModel(QObject *parent)
    : BundleView(parent)
    , m_segments({"separator", "mark", "summary"})
{
    setPlayer(&AdhanPlayer::shared());
    // The first view finds the shared player watched and the ticker already built.
    refresh();
}

AlertsPanelModel::~AlertsPanelModel() = default;

void AlertsPanelModel::setPlayer(AdhanPlayer *player)
{
    // Returns early only when this player is already watched. With no watches in place, the same
    // player is connected again.
    if (player == m_player && !m_watches.isEmpty())
        return;
    // Drops the old player's connections so a replaced player no longer reaches this panel.
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_player = player;
    if (player) {
        // All six player signals lead to one playerChanged, so every banner and now-playing getter
        // is read again.
        for (auto changed :
             {&AdhanPlayer::emergencyRingingChanged, &AdhanPlayer::emergencyTitleChanged,
              &AdhanPlayer::emergencyBodyChanged, &AdhanPlayer::ringingChanged,
              &AdhanPlayer::activeTitleChanged, &AdhanPlayer::activeTextChanged})
            m_watches.append(connect(player, changed, this, &AlertsPanelModel::playerChanged));
    }
    // Emitted even for a null player, so views clear the banner.
    Q_EMIT playerChanged();
}

void AlertsPanelModel::refresh()
{
    m_alerts = AlertTicker::alertsInForce(shown(), alertsScope());
    const QList<AlertTicker::Segment> segments
        = AlertTicker::segments(m_alerts, shown(), metric());
    QList<QVariantList> rows;
    for (const AlertTicker::Segment &s : segments)
        rows.append({s.afterSeparator ? AlertTicker::separator() : QString(), s.mark, s.summary});
    m_segments.setRows(rows);
    m_tickerText = AlertTicker::text(segments);
    // One signal covers the rows, the ticker text and the getters that read m_alerts.
    Q_EMIT contentChanged();
}

QString AlertsPanelModel::title() const
{
    return shown().label(u"status_alerts"_s);
}

bool AlertsPanelModel::showEmergency() const
{
    // With no player, the banner and now-playing fields are hidden or empty.
    return m_player && m_player->emergencyRinging();
}

QString AlertsPanelModel::emergencyTitle() const
{
    return m_player ? m_player->emergencyTitle() : QString();
}

QString AlertsPanelModel::emergencyBody() const
{
    return m_player ? m_player->emergencyBody() : QString();
}

QString AlertsPanelModel::stopText() const
{
    return u"Stop"_s;
}

bool AlertsPanelModel::showNowPlaying() const
{
    return m_player && m_player->ringing();
}

QString AlertsPanelModel::activeTitle() const
{
    return m_player ? m_player->activeTitle() : QString();
}

QString AlertsPanelModel::activeText() const
{
    return m_player ? m_player->activeText() : QString();
}

QString AlertsPanelModel::blessingLine() const
{
    const BlessingsCard card = BlessingsCopy::fiSabilillah();
    // The fixed texts stand in only when the card leaves a field empty.
    const QString arabic = card.arabic.isEmpty() ? u"في سبيل الله"_s : card.arabic;
    const QString prayer = card.authorDuaEnglish.isEmpty() ? u"May Allah reward the author"_s
                                                           : card.authorDuaEnglish;
    // Arabic first in the panel's own direction, whichever script leads.
    const QString direction = rightToLeft() ? u"\u200F"_s : u"\u200E"_s;
    // The direction mark comes first, so it sets the direction of the whole line.
    return direction + arabic + u" \u00B7 "_s + prayer;
}

AlertTicker::Quiet AlertsPanelModel::quiet() const
{
    return AlertTicker::quiet(shown(), alertsScope());
}

QString AlertsPanelModel::noAlertsText() const
{
    return shown().label(AlertTicker::quietLabel(quiet()));
}

QColor AlertsPanelModel::quietColor() const
{
    // Green is a word of safety: only for a range asked and found quiet.
    return quiet() == AlertTicker::Quiet::NoAlerts ? Theme::green() : Theme::textMuted();
}

bool AlertsPanelModel::urgent() const
{
    // Reads the list kept at the last refresh, not the bundle as it stands now.
    return AlertTicker::anyUrgent(m_alerts);
}

QColor AlertsPanelModel::accentColor() const
{
    return urgent() ? AlertTicker::urgentColour() : AlertTicker::calmColour();
}

QColor AlertsPanelModel::badgeColor() const
{
    QColor c = accentColor();
    // The badge is the accent at a quarter opacity, so it turns red or orange with the alerts.
    c.setAlphaF(0.25f);
    return c;
}

QString AlertsPanelModel::alertSymbol() const
{
    return urgent() ? u"exclamationmark.triangle.fill"_s : u"bell.badge.fill"_s;
}

QString AlertsPanelModel::countText() const
{
    // Counts only the alerts of the range in force; alerts of another range give "0".
    return QString::number(m_alerts.size());
}

QVariantMap AlertsPanelModel::look() const
{
    QColor body = Qt::white;
    body.setAlphaF(0.9f);
    // The quiet and alert symbols follow the caption text size, and the banner symbols follow the
    // subheadline size.
    const int caption = TextStyles::metrics(Style::Caption).pixelSize;
    return forScript({
        {u"emergencyColor"_s, AlertTicker::emergencyColour()},
        {u"bodyColor"_s, body},
        {u"titleFont"_s, TextStyles::font(Style::Subheadline, QFont::Bold)},
        {u"bodyFont"_s, TextStyles::font(Style::Caption2)},
        {u"stopFont"_s, TextStyles::font(Style::Caption, QFont::Bold)},
        {u"nowTitleFont"_s, TextStyles::font(Style::Subheadline, QFont::Bold)},
        {u"nowTextFont"_s, TextStyles::font(Style::Caption)},
        {u"blessingFont"_s, TextStyles::font(Style::Caption2)},
        {u"quietFont"_s, TextStyles::font(Style::Caption)},
        {u"badgeFont"_s, TextStyles::font(10, QFont::Bold)},
        {u"tickerFont"_s, TextStyles::font(Style::Caption, QFont::Medium)},
        {u"quietSymbolSize"_s, caption},
        {u"alertSymbolSize"_s, caption},
        {u"nowSymbolSize"_s, TextStyles::metrics(Style::Subheadline).pixelSize},
        {u"emergencySymbolSize"_s, TextStyles::metrics(Style::Subheadline).pixelSize},
        {u"bannerSpacing"_s, 8.0},
        {u"blockSpacing"_s, 4.0},
        {u"sectionGap"_s, 8.0},
        {u"barSpacing"_s, 10.0},
        {u"quietSpacing"_s, 8.0},
        {u"barHeight"_s, 20.0},
        {u"bodyLines"_s, 2},
        {u"activeTextLines"_s, 6},
        {u"badgeHPadding"_s, 5.0},
        {u"badgeVPadding"_s, 1.0},
        {u"markGap"_s, 4.0},
        {u"tickerSpeed"_s, 55.0},
        {u"tickerGap"_s, 60.0},
        {u"stopRadius"_s, 6.0},
        {u"stopHPadding"_s, 10.0},
        {u"stopVPadding"_s, 4.0},
        {u"pressedOpacity"_s, 0.75},
    });
}

void AlertsPanelModel::stopEmergency()
{
    // With no player, Stop does nothing.
    if (m_player)
        m_player->stopEmergency();
}
