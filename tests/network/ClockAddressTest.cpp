/*
 * Checks query-string building and the clock-address request against the fake server. It covers
 * number text, encoding of awkward values, which items the request sends, and how the JSON answer
 * is decoded whatever the status. It also checks out-of-range coordinates and the case with no
 * reachable server. Shorter tests cover the city filter for presence check-ins and the JSON form
 * of a geocode result. Most tests register one answer, make one request, then inspect either the
 * request the server logged or the decoded record.
 */
#include "network/APIClient.h"
#include "network/Endpoints.h"
#include "network/GeocodeResult.h"
#include "network/QueryText.h"

#include "ServerFixture.h"
#include "ServerQuery.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;
using Items = QList<std::pair<QString, QString>>;

namespace {

class ClockAddressTest : public ServerFixture
{
protected:
    // Records a failure unless exactly one request arrived. On none, it still returns an empty
    // request so the caller's checks run.
    FakeHttpServer::Received onlyRequest() const
    {
        const auto requests = server.received();
        EXPECT_EQ(requests.size(), 1);
        return requests.isEmpty() ? FakeHttpServer::Received{} : requests.first();
    }
};

// Rewrites one top-level key of a JSON object, where an undefined value removes the key. A body
// that is not an object comes back as an empty object.
QByteArray withValue(const QByteArray &json, const QString &key, const QJsonValue &value)
{
    QJsonObject object = QJsonDocument::fromJson(json).object();
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(QueryText, NumbersAreWrittenAtTheirShortestExactLengthWithoutExponents)
{
    // Numbers use the shortest digits that read back exactly and never an exponent. Whole values
    // keep ".0", 1e-7 and 1e21 are written out in full, and negative zero prints as "0.0". NaN and
    // infinity give empty text.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {40, "40.0"},
        {-3, "-3.0"},
        {21.4225, "21.4225"},
        {0.1, "0.1"},
        {-0.5, "-0.5"},
        {39.826206, "39.826206"},
        {0.00001, "0.00001"},
        {1e-7, "0.0000001"},
        {-0.0, "0.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1000000000000000000000.0"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto &c : cases) {
        const QString text = QueryText::number(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.text;
        if (!text.isEmpty()) {
            // Negative zero passes this read-back check because -0.0 compares equal to 0.0.
            EXPECT_EQ(text.toDouble(), c.value) << c.text << " reads back the same";
        }
    }
}

TEST_F(ClockAddressTest, EveryQueryValueReachesTheServerExactlyAsGiven)
{
    // The value mixes a plus, space, ampersand, equals, slash, a non-ASCII letter, hash, question
    // mark and an already-encoded "%2B", and each must arrive unchanged.
    const QString awkward = u"a+b c&d=e%2Bf/ü#g?h"_s;
    server.onGet(u"/echo"_s, Answer::json("{}"));
    const QUrl url = QueryText::withItems(Endpoints::resolve(server.baseUrl(), u"/echo"_s),
                                          {{u"first"_s, awkward}, {u"second key"_s, u"+"_s}});
    run(Http::get(url, 1s));

    const auto request = onlyRequest();
    EXPECT_EQ(serverReadsItems(request), (Items{{u"first"_s, awkward}, {u"second key"_s, u"+"_s}}));
    EXPECT_FALSE(request.query.query(QUrl::FullyEncoded).contains(u'+'))
        << "a bare plus would reach the server as a space";
    // An empty base address yields an empty result rather than a query on its own.
    EXPECT_TRUE(QueryText::withItems(QUrl(), {{u"a"_s, u"b"_s}}).isEmpty());
}

TEST_F(ClockAddressTest, TheDeviceIdentifierIsSentTrimmedAndOnlyWhenSomethingIsLeft)
{
    // The device id is trimmed of spaces, tabs and line breaks, and is sent only if text is left.
    // clock_id is always sent first.
    const struct {
        const char *name;
        std::optional<QString> deviceId;
        Items expected;
    } cases[] = {
        {"none", std::nullopt, {{u"clock_id"_s, u"clk-0a1b2c3d"_s}}},
        {"empty", u""_s, {{u"clock_id"_s, u"clk-0a1b2c3d"_s}}},
        {"only spaces", u"   \t "_s, {{u"clock_id"_s, u"clk-0a1b2c3d"_s}}},
        {"a trailing line break",
         u"D3B07384-D9A0-4C1A-8E5F-1A2B3C4D5E6F\n"_s,
         {{u"clock_id"_s, u"clk-0a1b2c3d"_s},
          {u"device_id"_s, u"D3B07384-D9A0-4C1A-8E5F-1A2B3C4D5E6F"_s}}},
    };
    server.onGet(u"/v1/clock_address"_s, Answer::json(R"({"found": false})"));
    for (const auto &c : cases) {
        // The log is cleared for each case so that onlyRequest sees just that case's request.
        server.clearLog();
        run(APIClient::shared().fetchClockAddress(u"clk-0a1b2c3d"_s, c.deviceId));
        const auto request = onlyRequest();
        EXPECT_EQ(request.method, "GET") << c.name;
        EXPECT_EQ(serverReadsItems(request), c.expected) << c.name;
    }
}

TEST_F(ClockAddressTest, AClockIdentifierTravelsOnlyAsOneEncodedQueryValue)
{
    server.onGet(u"/v1/clock_address"_s, Answer::json(R"({"found": false})"));
    // The ampersand and hash inside the identifier must be encoded into its value instead of
    // starting a new item or a fragment.
    const QString hostile = u"clk-abc def+1&device_id=x#frag"_s;
    run(APIClient::fetchClockAddress(hostile, u"DEV"_s));

    const auto request = onlyRequest();
    EXPECT_EQ(request.path, u"/v1/clock_address"_s);
    EXPECT_EQ(serverReadsItems(request),
              (Items{{u"clock_id"_s, hostile}, {u"device_id"_s, u"DEV"_s}}))
        << "spaces kept, and nothing in the identifier adds a query item";
}

TEST_F(ClockAddressTest, ASavedAddressAnswerBecomesTheRecord)
{
    server.onGet(u"/v1/clock_address"_s,
                 Answer::json(Fixtures::read(u"network/clock_address.json"_s)));
    const auto record = run(APIClient::fetchClockAddress(u"clk-9f3a27c1"_s, std::nullopt));
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->found);
    EXPECT_EQ(record->clockId, u"clk-9f3a27c1"_s);
    EXPECT_EQ(record->address, u"12 King Street, Leeds LS1 2HL, UK"_s);
    // Coordinates are compared exactly, so decoding must keep the full double from the saved
    // answer.
    EXPECT_EQ(record->lat, 53.7979438);
    EXPECT_EQ(record->lon, -1.5493371);
    EXPECT_EQ(record->tzOffsetHours, 1.0);
    EXPECT_EQ(record->city, u"Leeds"_s);
    EXPECT_EQ(record->country, u"GB"_s);
    EXPECT_EQ(record->placeId, u"ChIJ3xYdM5pZeUgRk2nqJQm8b5E"_s);
    EXPECT_EQ(record->updatedAt, u"2026-03-01T09:14:07Z"_s);
}

TEST_F(ClockAddressTest, TheBodyDecidesWhateverTheStatus)
{
    const QByteArray saved = Fixtures::read(u"network/clock_address.json"_s);
    // The body alone decides, and 404 with "found": false is an ordinary not-found record. Nulls
    // read as absent. A missing "found", a wrongly typed field, HTML, cut-off JSON, a top-level
    // list or an answer held past the time-out all give no record.
    const struct {
        const char *name;
        Answer answer;
        std::optional<ClockAddressInfo> expected;
    } cases[] = {
        {"only found, false", Answer::json(R"({"found": false})"), ClockAddressInfo{}},
        {"not found under status 404", Answer::json(R"({"found": false})", 404),
         ClockAddressInfo{}},
        {"nulls for every optional field",
         Answer::json(R"({"found": true, "clock_id": null, "address": null, "lat": null,
                          "lon": null, "tz_offset_hours": null, "place_id": null})"),
         ClockAddressInfo{.found = true}},
        {"an address without found",
         Answer::json(withValue(saved, u"found"_s, QJsonValue(QJsonValue::Undefined))),
         std::nullopt},
        {"found as text", Answer::json(withValue(saved, u"found"_s, u"true"_s)), std::nullopt},
        {"a latitude as text", Answer::json(withValue(saved, u"lat"_s, u"53.79"_s)), std::nullopt},
        {"an HTML error page", Answer::html(Fixtures::read(u"network/error_page.html"_s), 502),
         std::nullopt},
        {"cut-off JSON", Answer::json(saved.left(saved.size() / 2)), std::nullopt},
        {"a list", Answer::json(R"([{"found": true}])"), std::nullopt},
        {"an answer slower than the time-out", Answer::json(saved).never(), std::nullopt},
    };
    for (const auto &c : cases) {
        server.onGet(u"/v1/clock_address"_s, c.answer);
        EXPECT_EQ(run(APIClient::fetchClockAddress(u"clk-9f3a27c1"_s, std::nullopt)), c.expected)
            << c.name;
    }
}

TEST_F(ClockAddressTest, ACoordinateOrOffsetBeyondItsRangeIsMissing)
{
    const QByteArray saved = Fixtures::read(u"network/clock_address.json"_s);
    const auto savedRecord = Json::decode<ClockAddressInfo>(saved);
    ASSERT_TRUE(savedRecord.has_value());
    // Copies the saved record with one optional field cleared. The parameter is a pointer to
    // member, so the same lambda serves lat, lon and the offset.
    const auto without = [&](auto ClockAddressInfo::*field) {
        ClockAddressInfo record = *savedRecord;
        record.*field = std::nullopt;
        return record;
    };
    // A value out of range clears only that field, and the rest of the record still decodes.
    // Bounds are inclusive: -90 latitude and 14 hours are kept, while 90.5, 302 longitude, 30
    // hours and 1e308 hours are dropped.
    const struct {
        const char *name;
        QString key;
        double value;
        ClockAddressInfo expected;
    } cases[] = {
        {"a latitude beyond the pole", u"lat"_s, 90.5, without(&ClockAddressInfo::lat)},
        {"a longitude of 302", u"lon"_s, 302, without(&ClockAddressInfo::lon)},
        {"an offset of 30 hours", u"tz_offset_hours"_s, 30,
         without(&ClockAddressInfo::tzOffsetHours)},
        {"an offset of 1e308 hours", u"tz_offset_hours"_s, 1e308,
         without(&ClockAddressInfo::tzOffsetHours)},
        {"the pole itself", u"lat"_s, -90,
         [&] {
             ClockAddressInfo record = *savedRecord;
             record.lat = -90;
             return record;
         }()},
        {"an offset of 14 hours", u"tz_offset_hours"_s, 14,
         [&] {
             ClockAddressInfo record = *savedRecord;
             record.tzOffsetHours = 14;
             return record;
         }()},
    };
    for (const auto &c : cases) {
        server.onGet(u"/v1/clock_address"_s, Answer::json(withValue(saved, c.key, c.value)));
        EXPECT_EQ(run(APIClient::fetchClockAddress(u"clk-9f3a27c1"_s, std::nullopt)), c.expected)
            << c.name;
    }
}

TEST_F(ClockAddressTest, WithoutAReachableServerThereIsNoRecord)
{
    // A server that refuses connections gives no record, the same as a bad answer.
    qputenv("SORVANE_ENDPOINT_SERVER", FakeHttpServer::refusingUrl().toEncoded());
    EXPECT_FALSE(run(APIClient::fetchClockAddress(u"clk-9f3a27c1"_s, u"DEV"_s)).has_value());

    // The remaining checks only make sense when the build has no compiled-in server address. Then
    // an empty variable leaves no server at all.
    if (!QUrl(QStringLiteral(SORVANE_SERVER_BASE_URL)).isEmpty())
        return;
    qputenv("SORVANE_ENDPOINT_SERVER", "");
    // With no server, no address is built and no request is sent.
    EXPECT_TRUE(APIClient::clockAddressUrl(u"clk-9f3a27c1"_s, std::nullopt).isEmpty());
    EXPECT_FALSE(run(APIClient::fetchClockAddress(u"clk-9f3a27c1"_s, u"DEV"_s)).has_value());
    EXPECT_TRUE(server.received().isEmpty());
}

TEST(PresenceCheckinCity, ACityThatBeginsWithADigitIsLeftOut)
{
    // The city is blanked when its first character is any Unicode digit, as with the Arabic-Indic
    // case. Otherwise it is sent untouched, without trimming, so " 12 Leeds" passes because it
    // starts with a space.
    const struct {
        QString city;
        QString sent;
    } cases[] = {
        {u""_s, u""_s},
        {u"1 Infinite Loop"_s, u""_s},
        {u"75001 Paris"_s, u""_s},
        {u"\u0661\u0662 Riyadh"_s, u""_s}, // Arabic-Indic digits count as digits
        {u"Leeds"_s, u"Leeds"_s},
        {u" 12 Leeds"_s, u" 12 Leeds"_s}, // the first character is a space
        {u"  Makkah "_s, u"  Makkah "_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(APIClient::presenceCheckinCity(c.city), c.sent) << c.city.toStdString();
}

TEST(GeocodeResult, OnlyFoundIsRequiredAndAbsentFieldsAreNotWritten)
{
    // Only "found" is written for an empty result. Optional fields appear only when set, and keys
    // come back sorted.
    EXPECT_EQ(GeocodeResult{}.toJson(), QJsonObject({{u"found"_s, false}}));

    const GeocodeResult full{.found = true,
                             .lat = 37.4223878,
                             .lon = -122.0841877,
                             .name = u"Mountain View"_s,
                             .country = u"US"_s};
    const auto json = full.toJson();
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(json->keys(), (QStringList{u"country"_s, u"found"_s, u"lat"_s, u"lon"_s, u"name"_s}));
    EXPECT_EQ(GeocodeResult::fromJson(*json), full);

    // Null fields read as absent. A missing "found" or a latitude given as text rejects the whole
    // result.
    EXPECT_EQ(Json::decode<GeocodeResult>(R"({"found": true, "lat": null, "name": null})"),
              GeocodeResult{.found = true});
    EXPECT_FALSE(Json::decode<GeocodeResult>(R"({"lat": 1.5, "lon": 2.5})").has_value());
    EXPECT_FALSE(Json::decode<GeocodeResult>(R"({"found": true, "lat": "1.5"})").has_value());
}
