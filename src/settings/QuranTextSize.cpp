/*
 * Maps each QuranTextSize to the lowercase text stored for it, and back. fromRawValue tries the
 * cases in allCases() order and returns the first whose text equals the input exactly.
 */
#include "settings/QuranTextSize.h"

using namespace Qt::StringLiterals;

namespace QuranTextSizes {

const QList<QuranTextSize> &allCases()
{
    static const QList<QuranTextSize> cases
        = {QuranTextSize::small, QuranTextSize::normal, QuranTextSize::large, QuranTextSize::huge};
    return cases;
}

QString rawValue(QuranTextSize size)
{
    switch (size) {
    case QuranTextSize::small:
        return u"small"_s;
    case QuranTextSize::normal:
        return u"normal"_s;
    case QuranTextSize::large:
        return u"large"_s;
    case QuranTextSize::huge:
        return u"huge"_s;
    }
    // Reached only by a value outside the four enumerators, which is stored as "huge".
    return u"huge"_s;
}

std::optional<QuranTextSize> fromRawValue(const QString &raw)
{
    for (QuranTextSize size : allCases()) {
        if (rawValue(size) == raw)
            return size;
    }
    return std::nullopt;
}

} // namespace QuranTextSizes
