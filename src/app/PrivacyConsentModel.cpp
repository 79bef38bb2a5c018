/*
 * Backs the consent screen. It holds fixed texts and look, a table of link rows whose row index
 * also indexes m_addresses, and agree(), which records consent on the settings when they are
 * attached. The rows are built once in the constructor: the server's pages when the build has a
 * server, and the support mailbox when the configured address passes supportLink.
 */
#include "app/PrivacyConsentModel.h"

#include "model/Theme.h"
#include "platform/UrlOpener.h"
#include "settings/Server.h"
#include "ui/TextStyles.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using Style = TextStyles::Style;

const QString PrivacyConsentModel::introText = u"Before you continue, please review and agree to "
                                               u"the Terms of Use and Privacy Policy."_s;
const QString PrivacyConsentModel::noteText
    = u"Prayer times, Qibla, weather, and alerts are calculated on your device. Location is "
      u"used only for those features. Optional server sync is off by default."_s;

PrivacyConsentModel::PrivacyConsentModel(QObject *parent)
    : QObject(parent)
    , m_links({"label", "symbol", "prominent", "labelFont", "labelColor", "fill"})
{
    const QFont headline = TextStyles::font(Style::Headline);
    const QFont caption = TextStyles::font(Style::Caption);
    QList<QVariantList> rows;
    // Each row append is paired with one address append, so row i and address i stay aligned;
    // linkAddress and openLink depend on that. Each row's values follow the column order given to
    // m_links.
    const auto prominent = [&](const QString &label, const QString &symbol, const QUrl &url) {
        rows.append({label, symbol, true, headline, Theme::gold(), Theme::panelHi()});
        m_addresses.append(url);
    };
    const auto plain = [&](const QString &label, const QUrl &url) {
        rows.append({label, QString(), false, caption, Theme::textMuted(), QColor(Qt::transparent)});
        m_addresses.append(url);
    };
    // The maker's pages exist only where this build has a server.
    if (!Server::baseURL().isEmpty()) {
        prominent(u"Terms of Use"_s, u"doc.text.fill"_s, Server::termsURL());
        prominent(u"Privacy Policy"_s, u"hand.raised.fill"_s, Server::privacyURL());
        plain(Server::websiteURL().toString(), Server::websiteURL());
    }
    // An address that fails the mailbox pattern gets no row at all.
    if (const std::optional<QUrl> mail = supportLink(configuredSupportAddress()))
        plain(configuredSupportAddress(), *mail);
    m_links.setRows(rows);
}

void PrivacyConsentModel::setSettings(AppSettings *settings)
{
    // Setting the same pointer again emits no settingsChanged.
    if (settings == m_settings)
        return;
    m_settings = settings;
    Q_EMIT settingsChanged();
}

QString PrivacyConsentModel::agreeText() const
{
    return u"Agree & Continue"_s;
}

QVariantMap PrivacyConsentModel::look() const
{
    return {
        {u"symbolSize"_s, 48.0},
        {u"symbolColor"_s, Theme::gold()},
        {u"titleFont"_s, TextStyles::font(Style::LargeTitle, QFont::Bold)},
        {u"titleColor"_s, QColor(Qt::white)},
        {u"bodyFont"_s, TextStyles::font(Style::Body)},
        {u"noteFont"_s, TextStyles::font(Style::Caption)},
        {u"mutedColor"_s, Theme::textMuted()},
        {u"spacing"_s, 22.0},
        {u"margin"_s, 24.0},
        {u"introMargin"_s, 28.0},
        {u"noteMargin"_s, 32.0},
        {u"rowMaxWidth"_s, 320.0},
        // The texts keep a readable measure in a wide window.
        {u"textMaxWidth"_s, 560.0},
        {u"linkPadding"_s, 12.0},
        {u"linkRadius"_s, 12.0},
        {u"linkSymbolSize"_s, double(TextStyles::metrics(Style::Headline).pixelSize)},
        {u"linkSpacing"_s, 8.0},
        {u"agreeFont"_s, TextStyles::font(Style::Headline, QFont::DemiBold)},
        {u"agreeColor"_s, QColor(Qt::black)},
        {u"agreeBackground"_s, Theme::gold()},
        {u"agreePadding"_s, 14.0},
        {u"agreeRadius"_s, 14.0},
        {u"pressedOpacity"_s, 0.8},
    };
}

QUrl PrivacyConsentModel::linkAddress(int row) const
{
    // Any row out of range, -1 included, yields an empty QUrl, which openLink ignores.
    return row >= 0 && row < m_addresses.size() ? m_addresses.at(row) : QUrl();
}

void PrivacyConsentModel::openLink(int row)
{
    const QUrl url = linkAddress(row);
    // Only a valid, non-empty address is handed to the opener, so a bad row opens nothing.
    if (url.isValid() && !url.isEmpty())
        UrlOpener::shared().open(url);
}

void PrivacyConsentModel::agree()
{
    // With no settings attached, agreeing does nothing and consent is not recorded.
    if (m_settings)
        m_settings->setAcceptedPrivacy(true);
}

std::optional<QUrl> PrivacyConsentModel::supportLink(const QString &address)
{
    // Letters, digits and the usual punctuation of a mailbox; a domain of
    // labels with at least one dot. Nothing that could smuggle in a query
    // (a subject, a body, another recipient) or a second address.
    static const QRegularExpression mailbox(
        uR"(^[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)+$)"_s);
    if (!mailbox.match(address).hasMatch())
        return std::nullopt;
    QUrl url;
    // The address goes in as the path, giving a mailto URL with no query or fragment.
    url.setScheme(u"mailto"_s);
    url.setPath(address);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString PrivacyConsentModel::configuredSupportAddress()
{
    // The address comes from a build-time macro; the constructor reads it twice, once to test it
    // and once as the row's label.
    return QStringLiteral(SORVANE_CONTACT_EMAIL);
}
