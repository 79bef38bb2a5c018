/*
 * Checks the fixed language table, how a list of preferred languages picks the app's language
 * code, the raw values of the Quran text sizes, and the page addresses built from the server named
 * in the environment. The server tests set or clear SORVANE_ENDPOINT_SERVER through ScopedEnv, so
 * every address comes from a known base or from none. The last test applies only to builds
 * compiled without a built-in server base.
 */
#include "SettingsTestHome.h"

#include "settings/AppLanguage.h"
#include "settings/QuranTextSize.h"
#include "settings/Server.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(AppLanguage, TableHoldsSeventeenDistinctLanguagesEnglishFirst)
{
    const QList<AppLanguage> &all = AppLanguage::all();
    // ASSERT rather than EXPECT, because the indexed reads below would run past the end of a
    // shorter table.
    ASSERT_EQ(all.size(), 17);
    EXPECT_EQ(all.first(), (AppLanguage{"en", "English", "English"}));
    EXPECT_EQ(all[1], (AppLanguage{"ar", "العربية", "Arabic"}));
    EXPECT_EQ(all.last(), (AppLanguage{"es", "Español", "Spanish"}));
    // A repeated code would collapse in the set and leave fewer than 17 entries.
    QSet<QString> codes;
    for (const AppLanguage &language : all)
        codes.insert(language.code);
    EXPECT_EQ(codes.size(), 17);
}

TEST(AppLanguage, PreferredCodeIsTheFirstLanguagesBaseWhenSupported)
{
    // Only the first preferred entry counts. Its first non-empty hyphen-separated part is matched
    // case-sensitively, and anything unsupported or empty falls back to "en". So "pt-BR","ar"
    // gives "en" even though Arabic follows, "AR-SA" gives "en" because of its case, and "-ur-PK"
    // still gives "ur".
    const struct {
        QStringList preferred;
        const char *code;
    } cases[] = {
        {{"zh-Hans-CN"}, "zh"}, {{"pt-BR", "ar"}, "en"}, {{"ar-SA"}, "ar"}, {{"AR-SA"}, "en"},
        {{"-ur-PK"}, "ur"},     {{"--"}, "en"},          {{""}, "en"},      {{}, "en"},
        {{"ms"}, "ms"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Locale::preferredLanguageCode(c.preferred), c.code)
            << c.preferred.join(',').toStdString();
}

TEST(QuranTextSize, RawValuesRoundTripAndMatchCaseSensitively)
{
    const QList<QuranTextSize> &all = QuranTextSizes::allCases();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.first(), QuranTextSize::small);
    EXPECT_EQ(all.last(), QuranTextSize::huge);
    for (QuranTextSize size : all)
        EXPECT_EQ(QuranTextSizes::fromRawValue(QuranTextSizes::rawValue(size)), size);
    EXPECT_EQ(QuranTextSizes::rawValue(QuranTextSize::normal), "normal");
    // Lookup is exact: "Huge" differs from "huge" only in letter case and is still refused.
    EXPECT_FALSE(QuranTextSizes::fromRawValue("Huge"));
    EXPECT_FALSE(QuranTextSizes::fromRawValue(""));
}

TEST(Server, PagesLiveUnderTheConfiguredServer)
{
    // Each page address is expected to be this base followed directly by its path.
    ScopedEnv server("SORVANE_ENDPOINT_SERVER", QByteArray("https://clock.example/"));
    EXPECT_EQ(Server::baseURL(), QUrl("https://clock.example/"));
    EXPECT_EQ(Server::websiteURL(), Server::baseURL());
    EXPECT_EQ(Server::privacyURL(), QUrl("https://clock.example/privacy"));
    EXPECT_EQ(Server::termsURL(), QUrl("https://clock.example/terms"));
    EXPECT_EQ(Server::developersURL(), QUrl("https://clock.example/developers"));
    EXPECT_EQ(Server::developersDocsURL(), QUrl("https://clock.example/developers/docs"));
}

TEST(Server, NoConfiguredServerGivesNoAddresses)
{
    // SORVANE_SERVER_BASE_URL is fixed at compile time. When it names a server, clearing the
    // environment would still leave one, so the test cannot apply.
    if (!QStringLiteral(SORVANE_SERVER_BASE_URL).isEmpty())
        GTEST_SKIP() << "this build names a server";
    ScopedEnv server("SORVANE_ENDPOINT_SERVER", std::nullopt);
    for (const QUrl &url : {Server::baseURL(), Server::privacyURL(), Server::termsURL(),
                            Server::developersURL(), Server::developersDocsURL()})
        EXPECT_TRUE(url.isEmpty()) << url.toString().toStdString();
    // With no server, the host that the clean-up records is empty too.
    EXPECT_EQ(InstallCleanup::currentServerHost(), "");
}
