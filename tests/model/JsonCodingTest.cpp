// The strict coding rules on a tiny record of every field kind, so a fault in
// the shared coder shows here rather than deep inside a bundle.

#include "model/Json.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A record with one field of each kind the coder handles: a 64-bit integer, a double, a boolean,
// text, an optional integer, an integer list, a text-to-text map, and an integer with a default.
struct Sample {
    qint64 count = 0;
    double ratio = 0;
    bool flag = false;
    QString name;
    std::optional<qint64> maybe;
    QList<qint64> list;
    QMap<QString, QString> map;
    qint64 withDefault = 0;

    // The key strings here are the JSON names read and written, so withDefault lives under
    // with_default; fieldOr supplies 7 when that key is missing.
    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("count", &Sample::count),
                          Json::field("ratio", &Sample::ratio),
                          Json::field("flag", &Sample::flag),
                          Json::field("name", &Sample::name),
                          Json::field("maybe", &Sample::maybe),
                          Json::field("list", &Sample::list),
                          Json::field("map", &Sample::map),
                          Json::fieldOr("with_default", &Sample::withDefault, qint64(7))};
    }
    // The Sample::fromJson and toJson calls in these tests come from this macro, since the struct
    // declares neither.
    SORVANE_JSON_RECORD(Sample)
};

// Every key is present with a well-typed value, so any failure seen through decodeWith comes from
// the one value replaced.
const QByteArray valid =
    R"({"count": 3, "ratio": 0.5, "flag": true, "name": "n", "maybe": 4, "list": [1, 2],
        "map": {"a": "b"}, "with_default": 9})";

// Wraps the raw text in brackets because QJsonDocument parses only an array or an object at top
// level, then puts that element in for one key of the valid record; decodeWith("count", "5.5")
// decodes the valid record with count set to 5.5.
std::optional<Sample> decodeWith(const char *key, const QByteArray &rawValue)
{
    QJsonObject object = QJsonDocument::fromJson(valid).object();
    const QJsonDocument value = QJsonDocument::fromJson("[" + rawValue + "]");
    object.insert(QLatin1String(key), value.array().at(0));
    return Sample::fromJson(object);
}

} // namespace

TEST(JsonCoding, ValidRecordDecodesEveryFieldKind)
{
    const auto sample = Json::decode<Sample>(valid);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->count, 3);
    EXPECT_EQ(sample->ratio, 0.5);
    EXPECT_TRUE(sample->flag);
    EXPECT_EQ(sample->name, "n");
    EXPECT_EQ(sample->maybe, 4);
    EXPECT_EQ(sample->list, (QList<qint64>{1, 2}));
    EXPECT_EQ(sample->map.value("a"), "b");
    EXPECT_EQ(sample->withDefault, 9);
}

// One table row: the key to replace, the raw JSON text for its value, and whether the record
// should still decode.
struct Case {
    const char *key;
    const char *value;
    bool decodes;
};

// Lets googletest print a failing row as key=value instead of raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.key << '=' << c.value;
}

class JsonCodingCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(JsonCodingCases, FollowsTheStrictRules)
{
    const Case c = GetParam();
    EXPECT_EQ(decodeWith(c.key, c.value).has_value(), c.decodes) << c.key << " = " << c.value;
}

// Some rows worth tracing: 1e3 is 1000 and so whole, while 1e19 is above the 64-bit maximum of
// 9223372036854775807; 5.0 is whole and accepted; "[]" and "{}" pass as an empty list and an empty
// map, but each fails where the other kind is wanted.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonCodingCases,
    ::testing::Values(
        // Integers take whole numbers only, within 64 bits.
        Case{"count", "5.5", false}, Case{"count", "5.0", true}, Case{"count", "-0.25", false},
        Case{"count", "1e3", true}, Case{"count", "9223372036854775807", true},
        Case{"count", "1e19", false}, Case{"count", "\"5\"", false}, Case{"count", "true", false},
        Case{"count", "null", false},
        // Doubles take any number, integers included, and nothing else.
        Case{"ratio", "2", true}, Case{"ratio", "\"0.5\"", false}, Case{"ratio", "null", false},
        Case{"flag", "1", false}, Case{"flag", "\"true\"", false}, Case{"name", "5", false},
        Case{"name", "\"\"", true},
        // An optional field: null is absent, a wrong type fails.
        Case{"maybe", "null", true}, Case{"maybe", "\"4\"", false}, Case{"maybe", "4.5", false},
        // One bad element fails the list; a map's values must all be text.
        Case{"list", "[1, \"2\"]", false}, Case{"list", "[]", true}, Case{"list", "{}", false},
        Case{"map", "{\"a\": 1}", false}, Case{"map", "{}", true}, Case{"map", "[]", false},
        Case{"with_default", "\"9\"", false}, Case{"with_default", "null", true},
        // Unknown keys are ignored whatever they hold.
        Case{"extra", "{\"deep\": [null]}", true}));

// Only name is removed for the first check, so its failure shows that a plain field is required;
// maybe and with_default may both be missing, and encoding then omits maybe rather than writing
// null.
TEST(JsonCoding, MissingKeysFollowTheFieldKind)
{
    const QJsonObject object = QJsonDocument::fromJson(valid).object();

    QJsonObject noRequired = object;
    noRequired.remove("name");
    EXPECT_FALSE(Sample::fromJson(noRequired));

    QJsonObject noOptionals = object;
    noOptionals.remove("maybe");
    noOptionals.remove("with_default");
    const auto sample = Sample::fromJson(noOptionals);
    ASSERT_TRUE(sample);
    EXPECT_FALSE(sample->maybe.has_value());
    EXPECT_EQ(sample->withDefault, 7);

    const auto encoded = sample->toJson();
    ASSERT_TRUE(encoded);
    EXPECT_FALSE(encoded->contains("maybe")) << "absent optionals are left out, never null";
    EXPECT_EQ(encoded->value("with_default").toInteger(), 7);
}

// Decoding needs well-formed JSON whose top level is an object; an array, cut-off text, empty text
// or a bare number each give no record.
TEST(JsonCoding, NonObjectsAndBrokenTextDoNotDecode)
{
    EXPECT_FALSE(Json::decode<Sample>("[1, 2]"));
    EXPECT_FALSE(Json::decode<Sample>(R"({"count": 3,)"));
    EXPECT_FALSE(Json::decode<Sample>(""));
    EXPECT_FALSE(Sample::fromJson(QJsonValue(3)));
}

// JSON has no NaN or infinity, so a single such double makes both Json::encode and toJson return
// nothing, rather than a document with that field dropped.
TEST(JsonCoding, NonFiniteDoubleFailsTheWholeEncoding)
{
    Sample sample = *Json::decode<Sample>(valid);
    EXPECT_TRUE(Json::encode(sample));
    sample.ratio = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(Json::encode(sample));
    sample.ratio = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(sample.toJson());
}

// 9007199254740993 is 2^53 + 1, the first integer a double cannot hold, so this passes only if
// integers are read and written without going through double.
TEST(JsonCoding, LargeIntegersSurviveExactly)
{
    const auto sample = decodeWith("count", "9007199254740993");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->count, 9007199254740993LL);
    const auto again = Json::decode<Sample>(*Json::encode(*sample));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->count, 9007199254740993LL);
}
