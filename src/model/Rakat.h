#pragma once

#include <QList>
#include <QString>

// The rak'at customarily prayed with each prayer, Friday's noon prayer apart.
namespace Rakat {

struct Row {
    QString count; // text, since Friday's "4+2" is shown as written
    QString labelKey;

    bool operator==(const Row &) const = default;
};

struct Info {
    bool isJumuah = false;
    QList<Row> rows;
    qint64 total = 0;

    bool operator==(const Info &) const = default;
};

// The prayer key is compared exactly; any other key, "sunrise" too, has no rows.
Info info(const QString &prayer, bool friday);

} // namespace Rakat
