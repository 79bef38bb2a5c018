/*
 * Exercises APIClient against a fake HTTP server. fetchTheme and fetchBranding each try their own
 * address first and then the sample bundle; branding last of all probes logo slots 1 to 10 by HEAD
 * and fetches a picture only when the HEAD answer cannot decide. The tests check the decoded
 * records, the exact requests and their order, the headers left off, and that every broken answer
 * ends in no result rather than a partial one. The server base comes from SORVANE_ENDPOINT_SERVER,
 * which some tests set themselves.
 */
#include "network/APIClient.h"

#include "ServerFixture.h"

#include <QJsonDocument>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

// Serialises the full bundle fixture with one value set at a dotted path, such as
// branding.logo_available, so a test can change one part of an otherwise valid bundle.
QByteArray bundleWith(const QString &path, const QJsonValue &value)
{
    const QJsonObject bundle
        = Fixtures::with(Fixtures::readObject(u"model/bundle_full.json"_s), path, value);
    return QJsonDocument(bundle).toJson(QJsonDocument::Compact);
}

// Serialises the same fixture with the part at a path removed, giving a bundle that lacks, for
// example, its theme or its location.
QByteArray bundleWithout(const QString &path)
{
    return QJsonDocument(Fixtures::without(Fixtures::readObject(u"model/bundle_full.json"_s), path))
        .toJson(QJsonDocument::Compact);
}

// Starts like a PNG picture; the rest is filler.
QByteArray png(qsizetype size)
{
    // The eight PNG signature bytes come first and filler pads the rest, so png(200) is 200 bytes
    // in all.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.append(QByteArray(size - bytes.size(), 'x'));
    return bytes;
}

// An answer with headers and no body, used as the HEAD reply for a logo slot.
Answer headOnly(FakeHttpServer::Headers headers)
{
    Answer answer;
    answer.headers = std::move(headers);
    return answer;
}

class APIClientTest : public ServerFixture
{
protected:
    // Lists each request as "METHOD path" in arrival order, so comparing the whole list checks
    // both the order and that nothing extra was asked.
    QStringList pathsAsked() const
    {
        QStringList paths;
        for (const auto &request : server.received())
            paths.append(QString::fromLatin1(request.method) + u' ' + request.path);
        return paths;
    }
};

} // namespace

TEST_F(APIClientTest, TheThemeComesFromItsOwnAddress)
{
    // Only the theme address is served, and the single request in the log shows that no bundle
    // fallback follows a good answer.
    server.onGet(u"/v1/theme"_s, Answer::json(Fixtures::read(u"network/theme.json"_s)));

    const auto theme = run(APIClient::shared().fetchTheme());
    ASSERT_TRUE(theme.has_value());
    EXPECT_EQ(theme->moonInClock, false);
    EXPECT_EQ(theme->sunInClock, true);
    EXPECT_EQ(theme->moonSize, 140);
    EXPECT_EQ(theme->sunImageUrl, u"https://sdo.example/latest_512_0171.jpg"_s);
    EXPECT_EQ(pathsAsked(), QStringList{u"GET /v1/theme"_s});
}

TEST_F(APIClientTest, AnEmptyObjectIsAThemeWithEveryFieldAbsent)
{
    // An empty object is still a valid theme, so its success ends the chain before the bundle is
    // asked for.
    server.onGet(u"/v1/theme"_s, Answer::json("{}"));
    EXPECT_EQ(run(APIClient::fetchTheme()), ThemeConfig{});
    EXPECT_EQ(server.count(u"/v1/bundle"_s), 0);
}

TEST_F(APIClientTest, AMissingThemeIsTakenFromTheSampleBundle)
{
    // With no theme route the client falls back to the bundle; a moon size of 120 here, against
    // 140 in the theme fixture, shows which source was used.
    server.onGet(u"/v1/bundle"_s, Answer::json(Fixtures::read(u"model/bundle_full.json"_s)));

    const auto theme = run(APIClient::fetchTheme());
    ASSERT_TRUE(theme.has_value());
    EXPECT_EQ(theme->moonSize, 120);
    EXPECT_EQ(pathsAsked(), (QStringList{u"GET /v1/theme"_s, u"GET /v1/bundle"_s}));

    const auto bundleRequest = server.received().last();
    // The sample bundle is asked for with fixed query items in this exact order, so changing any
    // parameter or its position breaks the comparison.
    const QList<QPair<QString, QString>> expectedQuery{{u"lat"_s, u"0"_s},
                                                       {u"lon"_s, u"0"_s},
                                                       {u"lang"_s, u"en"_s},
                                                       {u"adhan_lang"_s, u"ar"_s},
                                                       {u"method"_s, u"MWL"_s},
                                                       {u"asr"_s, u"1"_s},
                                                       {u"high_lat"_s, u"NightMiddle"_s},
                                                       {u"forecast_days"_s, u"1"_s}};
    EXPECT_EQ(bundleRequest.query.queryItems(), expectedQuery);
    for (const auto &request : server.received()) {
        EXPECT_FALSE(request.header("Cache-Control").has_value()) << request.path.toStdString();
        EXPECT_FALSE(request.header("Pragma").has_value()) << request.path.toStdString();
    }
}

TEST_F(APIClientTest, ThemeAndBundleReachTheSameServerWithOrWithoutATrailingSlash)
{
    server.onGet(u"/v1/bundle"_s, Answer::json(Fixtures::read(u"model/bundle_full.json"_s)));
    // With either base, the paths must come out as /v1/theme and /v1/bundle with no doubled slash.
    for (const QString &base : {server.baseUrl().toString(), server.baseUrl().toString() + u'/'}) {
        qputenv("SORVANE_ENDPOINT_SERVER", base.toUtf8());
        server.clearLog();
        EXPECT_TRUE(run(APIClient::fetchTheme()).has_value()) << base.toStdString();
        EXPECT_EQ(pathsAsked(), (QStringList{u"GET /v1/theme"_s, u"GET /v1/bundle"_s}))
            << base.toStdString();
    }
}

TEST_F(APIClientTest, ServerPathsKeepTheBaseAndAbsoluteAddressesStayAsTheyAre)
{
    const QString base = server.baseUrl().toString();
    qputenv("SORVANE_ENDPOINT_SERVER", (base + u"/"_s).toUtf8());
    // A path that starts with a slash is joined to the base without doubling the slash, while a
    // full address with its own scheme and host is returned as it is.
    EXPECT_EQ(APIClient::serverUrl(u"/v1/logo/3"_s), QUrl(base + u"/v1/logo/3"_s));
    EXPECT_EQ(APIClient::serverUrl(u"https://cdn.example/logos/3.png?v=2"_s),
              QUrl(u"https://cdn.example/logos/3.png?v=2"_s));
    // A base with a path prefix keeps it, so /clock goes before /v1/theme and before the sample
    // bundle's path.
    qputenv("SORVANE_ENDPOINT_SERVER", (base + u"/clock"_s).toUtf8());
    EXPECT_EQ(APIClient::serverUrl(u"/v1/theme"_s), QUrl(base + u"/clock/v1/theme"_s));
    EXPECT_EQ(APIClient::sampleBundleUrl().path(), u"/clock/v1/bundle"_s)
        << "every request goes to the same server, under the same prefix";
}

TEST_F(APIClientTest, EveryBrokenThemeAnswerEndsInNoTheme)
{
    const QByteArray bundle = Fixtures::read(u"model/bundle_full.json"_s);
    const QByteArray theme = Fixtures::read(u"network/theme.json"_s);
    const auto themeAnswers = brokenAnswers(theme);
    const auto bundleAnswers = brokenAnswers(bundle);
    // Theme and bundle answers of the same index are set together, so every theme failure also
    // meets a broken bundle fallback; bundleAnswers must be at least as long as themeAnswers.
    for (qsizetype i = 0; i < themeAnswers.size(); ++i) {
        server.onGet(u"/v1/theme"_s, themeAnswers[i].answer);
        server.onGet(u"/v1/bundle"_s, bundleAnswers[i].answer);
        EXPECT_FALSE(run(APIClient::fetchTheme()).has_value()) << themeAnswers[i].name;
    }

    // A theme with a wrongly typed field fails, and the fallback then needs a complete bundle: a
    // missing theme or a missing location both end in no theme.
    server.onGet(u"/v1/theme"_s, Answer::json(R"({"moon_size":"large"})"));
    server.onGet(u"/v1/bundle"_s, Answer::json(bundleWithout(u"theme"_s)));
    EXPECT_FALSE(run(APIClient::fetchTheme()).has_value()) << "a bundle without a theme";
    server.onGet(u"/v1/bundle"_s, Answer::json(bundleWithout(u"location"_s)));
    EXPECT_FALSE(run(APIClient::fetchTheme()).has_value()) << "a partial bundle";
}

TEST_F(APIClientTest, WithoutAUsableServerNothingIsAskedAndNothingIsGiven)
{
    // This test applies only when the build sets no server address of its own.
    if (!QUrl(QStringLiteral(SORVANE_SERVER_BASE_URL)).isEmpty())
        GTEST_SKIP() << "this build has a server of its own";
    // An empty base, text that is not an address, and an ftp address each leave the client with no
    // usable server, so both fetches fail without sending a single request.
    for (const char *base : {"", "not an address", "ftp://127.0.0.1/"}) {
        qputenv("SORVANE_ENDPOINT_SERVER", base);
        EXPECT_FALSE(run(APIClient::fetchTheme()).has_value()) << base;
        EXPECT_FALSE(run(APIClient::fetchBranding()).has_value()) << base;
    }
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(APIClientTest, BrandingWithALogoComesFromItsOwnAddress)
{
    server.onGet(u"/v1/branding"_s, Answer::json(Fixtures::read(u"network/branding.json"_s)));

    const auto branding = run(APIClient::fetchBranding());
    ASSERT_TRUE(branding.has_value());
    // The client's result must equal the fixture decoded directly, so no field, the nosv ones
    // included, changes on the way.
    EXPECT_EQ(branding, Json::decode<Branding>(Fixtures::read(u"network/branding.json"_s)));
    EXPECT_EQ(branding->nosvVersion, u"n3"_s) << "carried unchanged";
    EXPECT_EQ(pathsAsked(), QStringList{u"GET /v1/branding"_s});
}

TEST_F(APIClientTest, BrandingIsTakenFromTheSampleBundleWhenItsOwnAddressFails)
{
    // A 502 HTML page on the branding address counts as a failure, so the bundle's branding is
    // used, here with logo /v1/logo/2.
    server.onGet(u"/v1/branding"_s,
                 Answer::html(Fixtures::read(u"network/error_page.html"_s), 502));
    server.onGet(u"/v1/bundle"_s, Answer::json(Fixtures::read(u"model/bundle_full.json"_s)));

    const auto branding = run(APIClient::fetchBranding());
    ASSERT_TRUE(branding.has_value());
    EXPECT_EQ(branding->logoUrl, u"/v1/logo/2"_s);
    EXPECT_EQ(pathsAsked(), (QStringList{u"GET /v1/branding"_s, u"GET /v1/bundle"_s}));
}

TEST_F(APIClientTest, BrandingFallsBackThroughItsChainDownToTheTenLogoSlots)
{
    // Branding and bundle both say there is no logo, so the client probes slots 1 to 10 by HEAD;
    // only slots 3 and 7 answer as images.
    server.onGet(u"/v1/branding"_s,
                 Answer::json(R"({"logo_available":false,"logo_url":"/v1/logo/1"})"));
    server.onGet(u"/v1/bundle"_s, Answer::json(bundleWith(u"branding.logo_available"_s, false)));
    server.onHead(u"/v1/logo/3"_s, headOnly({{"Content-Type", "image/png"}, {"ETag", R"("e3")"}}));
    server.onHead(u"/v1/logo/7"_s, headOnly({{"Content-Type", "image/png"}, {"ETag", R"("e7")"}}));

    const auto branding = run(APIClient::fetchBranding());
    ASSERT_TRUE(branding.has_value());
    EXPECT_TRUE(branding->logoAvailable);
    // The first usable slot becomes active and quotes are stripped from each ETag; with two slots,
    // rotation is on, and the bundle version joins slot:version pairs with |, giving 3:e3|7:e7.
    EXPECT_EQ(branding->logoUrl, u"/v1/logo/3"_s);
    EXPECT_EQ(branding->activeLogo, 3);
    EXPECT_EQ(branding->rotateLogos, true);
    EXPECT_EQ(branding->logos,
              (QList<LogoSlot>{{3, u"/v1/logo/3"_s, u"e3"_s}, {7, u"/v1/logo/7"_s, u"e7"_s}}));
    EXPECT_EQ(branding->bundleVersion, u"3:e3|7:e7"_s);
    EXPECT_FALSE(branding->nosvAvailable.has_value());
    EXPECT_FALSE(branding->nosvUrl.has_value());
    EXPECT_FALSE(branding->nosvVersion.has_value());

    const QStringList asked = pathsAsked();
    // There are two GETs and ten HEADs in all: a slot whose HEAD answer decides is never fetched,
    // and every slot is probed even after one has been found.
    ASSERT_EQ(asked.size(), 12);
    EXPECT_EQ(asked.mid(0, 2), (QStringList{u"GET /v1/branding"_s, u"GET /v1/bundle"_s}));
    for (int slot = 1; slot <= 10; ++slot) {
        EXPECT_EQ(server.count(u"/v1/logo/"_s + QString::number(slot), "HEAD"), 1) << slot;
        EXPECT_EQ(server.count(u"/v1/logo/"_s + QString::number(slot), "GET"), 0) << slot;
    }
    // No request may carry an Authorization header or any header whose name starts with x-.
    for (const auto &request : server.received()) {
        EXPECT_FALSE(request.header("Authorization").has_value());
        for (const auto &header : request.headers)
            EXPECT_FALSE(header.first.toLower().startsWith("x-")) << header.first.constData();
    }
}

TEST_F(APIClientTest, ASingleSlotWithoutAVersionGivesAFixedLogo)
{
    // Only slot 5 answers, with an image type but no ETag or length, so its version is ?; with one
    // slot, rotateLogos is present and false rather than absent.
    server.onHead(u"/v1/logo/5"_s, headOnly({{"Content-Type", "image/png"}}));

    const auto branding = run(APIClient::fetchBranding());
    ASSERT_TRUE(branding.has_value());
    EXPECT_EQ(branding->logoUrl, u"/v1/logo/5"_s);
    EXPECT_EQ(branding->activeLogo, 5);
    EXPECT_EQ(branding->rotateLogos, false) << "present, and false";
    EXPECT_EQ(branding->bundleVersion, u"5:?"_s);
}

TEST_F(APIClientTest, EveryBrokenAnswerAlongTheChainEndsInNoBranding)
{
    const QByteArray branding = Fixtures::read(u"network/branding.json"_s);
    const QByteArray bundle = Fixtures::read(u"model/bundle_full.json"_s);
    const auto brandingAnswers = brokenAnswers(branding);
    const auto bundleAnswers = brokenAnswers(bundle);
    // Answers at the same index are set on the branding address, the bundle and all ten logo GETs
    // together, so each kind of broken answer must fail the whole chain.
    const auto logoAnswers = brokenAnswers(png(4096));
    for (qsizetype i = 0; i < brandingAnswers.size(); ++i) {
        server.onGet(u"/v1/branding"_s, brandingAnswers[i].answer);
        server.onGet(u"/v1/bundle"_s, bundleAnswers[i].answer);
        for (int slot = 1; slot <= 10; ++slot)
            server.onGet(u"/v1/logo/"_s + QString::number(slot), logoAnswers[i].answer);
        EXPECT_FALSE(run(APIClient::fetchBranding()).has_value()) << brandingAnswers[i].name;
    }
}

TEST_F(APIClientTest, ALogoSlotIsJudgedByItsHeadAnswerAndOnlyThenByItsPicture)
{
    struct Case {
        const char *name;
        std::optional<Answer> head; // none: the GET answer without its body
        std::optional<Answer> get;
        std::optional<QString> version; // the slot's version, or "-" for no slot at all
        bool getSent;
    };
    const QString noSlot = u"-"_s;
    // How an answer decides: an image type with an ETag uses the ETag without its quotes, and an
    // image type with a length and Last-Modified uses length-date. A length of 150 is rejected
    // whatever the type, and no type with 5120 gives len-5120. Otherwise the picture is fetched
    // and must be a PNG of more than 200 bytes with a success status; its version then comes from
    // the HEAD length if one was given, else from the picture's own length.
    const Case cases[] = {
        {"a JSON type is skipped even when large",
         headOnly({{"Content-Type", "application/json"}, {"Content-Length", "9000"}}), std::nullopt,
         noSlot, false},
        {"an image with its length and date, no ETag",
         headOnly({{"Content-Type", "image/png"},
                   {"Content-Length", "5120"},
                   {"Last-Modified", "Sat, 14 Mar 2026 10:00:00 GMT"}}),
         std::nullopt, u"5120-Sat, 14 Mar 2026 10:00:00 GMT"_s, false},
        {"an image with a quoted ETag",
         headOnly(
             {{"Content-Type", "IMAGE/PNG"}, {"ETag", R"("abc")"}, {"Content-Length", "5120"}}),
         std::nullopt, u"abc"_s, false},
        {"an image type with a tiny length",
         headOnly({{"Content-Type", "image/png"}, {"Content-Length", "150"}}), std::nullopt, noSlot,
         false},
        {"no type and a tiny length", headOnly({{"Content-Length", "150"}}), std::nullopt, noSlot,
         false},
        {"no type and a large length", headOnly({{"Content-Length", "5120"}}), std::nullopt,
         u"len-5120"_s, false},
        {"no type, no length: the picture decides", headOnly({}), Answer::bytes(png(4096), ""),
         u"len-4096"_s, true},
        {"a length of exactly 200 and no image type: the picture decides",
         headOnly({{"Content-Type", "application/octet-stream"}, {"Content-Length", "200"}}),
         Answer::bytes(png(300), "application/octet-stream"), u"len-200"_s, true},
        {"a picture of exactly 200 bytes", headOnly({}), Answer::bytes(png(200), ""), noSlot, true},
        {"a picture that is not a PNG", headOnly({}),
         Answer::bytes(QByteArray(4096, 'j'), "application/octet-stream"), noSlot, true},
        {"a PNG behind an error status", headOnly({}), Answer::bytes(png(4096), "image/png", 500),
         noSlot, true},
        {"no HEAD of its own: the GET answer's headers", std::nullopt,
         Answer::bytes(png(4096), "image/png").with("ETag", "W/\"weak\""), u"W/\"weak"_s, false},
        {"a missing slot", std::nullopt, Answer::html("<h1>404</h1>", 404), noSlot, false},
    };
    for (const Case &c : cases) {
        // A fresh server for each case, so request counts start at zero and routes from other
        // cases cannot answer.
        FakeHttpServer slotServer;
        slotServer.serveAs("SERVER");
        if (c.head)
            slotServer.onHead(u"/v1/logo/1"_s, *c.head);
        if (c.get)
            slotServer.onGet(u"/v1/logo/1"_s, *c.get);

        const auto branding = run(APIClient::fetchBranding());
        // The noSlot marker means the slot must be rejected, which leaves no branding at all
        // because nothing else is served.
        if (c.version == noSlot) {
            EXPECT_FALSE(branding.has_value()) << c.name;
        } else {
            ASSERT_TRUE(branding.has_value()) << c.name;
            EXPECT_EQ(branding->logos, QList<LogoSlot>({{1, u"/v1/logo/1"_s, c.version}}))
                << c.name;
        }
        // A GET of the picture is expected only in the cases where the HEAD answer could not
        // decide.
        EXPECT_EQ(slotServer.count(u"/v1/logo/1"_s, "GET"), c.getSent ? 1 : 0) << c.name;
    }
}
