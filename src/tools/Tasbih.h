#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The tasbih count as a string of prayer beads: thirteen phrases of 33 beads,
// one after the other, then round again.
namespace Tasbih {

struct Phrase {
    int id; // its place in the list, from 0
    QString arabic;
    QString name;
    QString meaning;
};

// The plain preferences key of the count (not one of the per-device settings).
inline const QString countKey = QStringLiteral("sorvane.tasbih.count");
constexpr int setSize = 33;

// The phrases in counting order.
const QList<Phrase> &phrases();
// Beads in one full cycle: 13 × 33 = 429.
qint64 cycleLength();

// The bead within the cycle, 0 to 428, also for a negative count.
qint64 cycle(qint64 count);
// The phrase the bead belongs to.
int phraseIndex(qint64 count);
// Beads already counted in the current set of 33, 0 to 32.
int positionInSet(qint64 count);

// One bead more; at the largest count it stays there.
qint64 counted(qint64 count);
// The first bead of phrase `id` in the current cycle: the full cycles
// counted stay (the division truncates toward zero). At the top of the range
// it stays at the largest count.
qint64 jumped(qint64 count, int id);

// The stored count, 0 when none; whole numbers read back exactly.
qint64 load();
void store(qint64 count);

} // namespace Tasbih
