#include "local/LocalBundleBuilder.h"

#include "local/FixedZone.h"

#include <QStringList>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace LocalBundleBuilder {

namespace {

// A plain decimal integer with an optional sign, nothing around it.
std::optional<int> decimal(QStringView text)
{
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Minutes since midnight of an "HH:mm" text (further pieces ignored).
std::optional<qint64> clockMinutes(const QString &text)
{
    if (!text.contains(u':'))
        return std::nullopt;
    const QList<QStringView> pieces = QStringView(text).split(u':', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    const auto hour = decimal(pieces[0]);
    const auto minute = decimal(pieces[1]);
    if (!hour || !minute)
        return std::nullopt;
    return qint64(*hour) * 60 + *minute;
}

QString labelOr(const QMap<QString, QString> &labels, const QString &key)
{
    return labels.value(key, key);
}

} // namespace

NextPrayer computeNext(const QMap<QString, QString> &prayers, const QDateTime &now,
                       double tzOffsetHours, const QMap<QString, QString> &labels)
{
    static const std::array<QString, 5> order{u"fajr"_s, u"dhuhr"_s, u"asr"_s, u"maghrib"_s,
                                              u"isha"_s};
    const qint64 nowMinutes
        = now.isValid() ? FixedZone::fromHours(tzOffsetHours).minuteOfDay(now) : 0;

    for (const QString &key : order) {
        const auto it = prayers.constFind(key);
        if (it == prayers.constEnd())
            continue;
        const auto minutes = clockMinutes(*it);
        if (minutes && nowMinutes < *minutes)
            return NextPrayer{key, labelOr(labels, key), *it};
    }

    const QString fajr = u"fajr"_s;
    return NextPrayer{fajr, labelOr(labels, fajr), prayers.value(fajr, u"--:--"_s)};
}

} // namespace LocalBundleBuilder
