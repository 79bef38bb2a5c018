/*
 * Builds request query strings from key and value pairs that are percent-encoded beforehand, and
 * writes doubles as plain decimal text.
 */
#include "network/QueryText.h"

#include <QUrlQuery>

#include <array>
#include <charconv>
#include <cmath>

namespace QueryText {

QUrl withItems(const QUrl &url, const Items &items)
{
    if (url.isEmpty())
        return url;
    QUrlQuery query;
    // A value "%2B" goes in as "%252B" and "a+b" as "a%2Bb", so the server reads back exactly the
    // text given.
    for (const auto &[key, value] : items) {
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                           QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    QUrl result = url;
    result.setQuery(query);
    return result;
}

QString number(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        value = 0; // -0.0 is written as "0.0"

    // Fixed notation at its shortest round-trip length; the largest double
    // needs a little over 300 digits.
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed);
    if (error != std::errc())
        return {};
    QString text = QString::fromLatin1(buffer.data(), end - buffer.data());
    // Fixed-form to_chars writes 40.0 as "40", so ".0" is appended; 0.25 already has its point and
    // stays "0.25".
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace QueryText
