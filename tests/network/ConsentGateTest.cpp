// Nothing reaches the maker's server before the privacy terms are accepted.

#include "network/APIClient.h"
#include "network/BlessingsCache.h"
#include "local/HijriAuthority.h"
#include "network/LogoDiskCache.h"
#include "network/NoStreetViewDiskCache.h"
#include "network/ThemeCache.h"
#include "platform/Preferences.h"
#include "settings/AppSettings.h"

#include "ServerFixture.h"

using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

// Registers answers for theme, Hijri date and check-in up front, so those requests can succeed
// once the terms are accepted.
class ConsentGateTest : public ServerFixture
{
protected:
    ConsentGateTest()
    {
        server.onGet(u"/v1/theme"_s, Answer::json(Fixtures::read(u"network/theme.json"_s)));
        server.onGet(u"/v1/hijri_date"_s,
                     Answer::json(Fixtures::read(u"network/hijri_date.json"_s)));
        server.onPost(u"/v1/checkin"_s, Answer::json(R"({"ok": true})"));
    }

    // Every request the clock makes of the maker's server, each once.
    void askEverything()
    {
        run(APIClient::fetchTheme());
        run(APIClient::fetchBranding());
        run(APIClient::fetchClockAddress(u"clk-0a1b2c3d"_s, u"DEVICE"_s));
        run(APIClient::presenceCheckin(QJsonObject{{u"platform"_s, u"linux"_s}}));
        run(ThemeCache::sync(true));
        run(BlessingsCache::sync(true));
        run(HijriAuthority::sync(21.4, 39.8, clock.now(), true));
        run(LogoDiskCache::shared().sync(true, 1));
        run(NoStreetViewDiskCache::shared().sync(true, 1));
    }
};

} // namespace

TEST_F(ConsentGateTest, NothingReachesTheServerBeforeTheTermsAreAccepted)
{
    // While the terms are refused, every call in askEverything must leave the server log empty.
    // Address builders must return empty for relative paths and absolute addresses alike.
    APIClient::setTermsAccepted(false);
    askEverything();
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_TRUE(APIClient::serverUrl(u"/v1/theme"_s).isEmpty());
    EXPECT_TRUE(APIClient::serverUrl(u"https://cdn.example/logo.png"_s).isEmpty())
        << "an address the server named stays behind the gate";
    EXPECT_TRUE(LogoDiskCache::slotAddress(u"https://cdn.example/logo.png"_s).isEmpty());
    EXPECT_TRUE(LogoDiskCache::slotAddress(u"/v1/logo/1"_s).isEmpty());

    // Once the terms are accepted, each listed path must be asked at least once. The set ignores
    // repeats.
    APIClient::setTermsAccepted(true);
    askEverything();
    QSet<QString> asked;
    for (const auto &request : server.received())
        asked.insert(request.path);
    for (const QString &path :
         {u"/v1/theme"_s, u"/v1/branding"_s, u"/v1/clock_address"_s, u"/v1/checkin"_s,
          u"/v1/blessings"_s, u"/v1/hijri_date"_s, u"/v1/streetview_unavailable/meta"_s})
        EXPECT_TRUE(asked.contains(path)) << path.toStdString();
    // An accepted relative logo path resolves against the fake server's base address.
    EXPECT_EQ(LogoDiskCache::slotAddress(u"/v1/logo/1"_s),
              server.baseUrl().toString() + u"/v1/logo/1"_s);
}

TEST_F(ConsentGateTest, TheSettingsOpenTheGateWithTheUsersWord)
{
    const AppSettings::HostInfo host{.preferredLanguages = {u"en-US"_s}};
    {
        AppSettings settings(host, AppSettings::KeychainIdentity{});
        EXPECT_FALSE(APIClient::termsAccepted()) << "a new user has not accepted them";
        // Each call to setAcceptedPrivacy switches the gate at once, in both directions.
        settings.setAcceptedPrivacy(true);
        EXPECT_TRUE(APIClient::termsAccepted());
        settings.setAcceptedPrivacy(false);
        EXPECT_FALSE(APIClient::termsAccepted());
        settings.setAcceptedPrivacy(true);
    }
    APIClient::setTermsAccepted(false);
    Preferences::resetStandard(); // the next start reads the stored answer
    // The gate was closed by hand just before, so only the acceptance stored by the first settings
    // object can reopen it here.
    AppSettings again(host, AppSettings::KeychainIdentity{});
    EXPECT_TRUE(APIClient::termsAccepted());
}
