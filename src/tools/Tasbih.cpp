/*
 * Maps a single running bead count onto a fixed list of phrases. Each phrase takes setSize counts
 * and the list repeats. All functions are pure arithmetic on the count, apart from load and store,
 * which keep it in the standard Preferences.
 */
#include "tools/Tasbih.h"

#include "platform/Preferences.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace Tasbih {

namespace {

// Used as the ceiling at which counting and jumping saturate instead of overflowing.
constexpr qint64 largest = std::numeric_limits<qint64>::max();

} // namespace

const QList<Phrase> &phrases()
{
    // Each entry's first field matches its position in the list, and jumped() places an id at
    // id·setSize, so the ids and their order must stay in step.
    static const QList<Phrase> list{
        {0, u"سُبْحَانَ ٱللَّٰهِ"_s, u"SubhanAllah"_s, u"Glory be to Allah"_s},
        {1, u"ٱلْحَمْدُ لِلَّٰهِ"_s, u"Alhamdulillah"_s, u"All praise is due to Allah"_s},
        {2, u"ٱللَّٰهُ أَكْبَرُ"_s, u"Allahu Akbar"_s, u"Allah is the Greatest"_s},
        {3, u"لَا إِلَٰهَ إِلَّا ٱللَّٰهُ"_s, u"La ilaha illallah"_s, u"There is no god but Allah"_s},
        {4, u"أَسْتَغْفِرُ ٱللَّٰهَ"_s, u"Astaghfirullah"_s, u"I seek forgiveness from Allah"_s},
        {5, u"سُبْحَانَ ٱللَّٰهِ وَبِحَمْدِهِ"_s, u"SubhanAllahi wa bihamdihi"_s,
         u"Glory and praise be to Allah"_s},
        {6, u"سُبْحَانَ ٱللَّٰهِ ٱلْعَظِيمِ"_s, u"SubhanAllahil Azeem"_s,
         u"Glory be to Allah, the Magnificent"_s},
        {7, u"لَا حَوْلَ وَلَا قُوَّةَ إِلَّا بِٱللَّٰهِ"_s, u"La hawla wa la quwwata illa billah"_s,
         u"There is no power nor might except with Allah"_s},
        {8, u"ٱللَّٰهُمَّ صَلِّ عَلَىٰ مُحَمَّدٍ"_s, u"Allahumma salli ala Muhammad"_s,
         u"O Allah, send blessings upon Muhammad"_s},
        {9, u"حَسْبُنَا ٱللَّٰهُ وَنِعْمَ ٱلْوَكِيلُ"_s, u"Hasbunallahu wa ni'mal wakeel"_s,
         u"Allah is sufficient for us, and He is the best disposer of affairs"_s},
        {10, u"لَا إِلَٰهَ إِلَّا ٱللَّٰهُ وَحْدَهُ لَا شَرِيكَ لَهُ"_s, u"Wahdahu la sharika lah"_s,
         u"None has the right to be worshipped but Allah alone, with no partner"_s},
        {11, u"أَسْتَغْفِرُ ٱللَّٰهَ ٱلْعَظِيمَ"_s, u"Astaghfirullah al-Azeem"_s,
         u"I seek forgiveness from Allah, the Magnificent"_s},
        {12, u"سُبْحَانَ ٱللَّٰهِ وَٱلْحَمْدُ لِلَّٰهِ وَلَا إِلَٰهَ إِلَّا ٱللَّٰهُ وَٱللَّٰهُ أَكْبَرُ"_s,
         u"SubhanAllah walhamdulillah"_s,
         u"Glory be to Allah, all praise is due to Allah, there is no god but Allah, and Allah "
         u"is the Greatest"_s},
    };
    return list;
}

qint64 cycleLength()
{
    // Thirteen phrases give a cycle of 13·setSize counts.
    return phrases().size() * setSize;
}

qint64 cycle(qint64 count)
{
    const qint64 length = cycleLength();
    // The double modulo keeps the result in [0, length) even for negative counts. For example, a
    // count of -1 gives (-1 + length) % length = length - 1, the last bead of the last phrase.
    return (count % length + length) % length;
}

int phraseIndex(qint64 count)
{
    // The min clamps the index to the last phrase, so the result is always a valid index into
    // phrases().
    return static_cast<int>(std::min<qint64>(cycle(count) / setSize, phrases().size() - 1));
}

int positionInSet(qint64 count)
{
    // Gives the bead's place within the current phrase's set, from 0 to setSize - 1.
    return static_cast<int>(cycle(count) % setSize);
}

qint64 counted(qint64 count)
{
    // At the largest qint64 the count stays put instead of wrapping round to a negative value.
    return count == largest ? largest : count + 1;
}

qint64 jumped(qint64 count, int id)
{
    // Integer division drops the count back to the start of its cycle. For example, count 2·L + 5
    // with id 3 gives 2·L + 3·setSize, where L is cycleLength().
    const qint64 cycleStart = count / cycleLength() * cycleLength();
    const qint64 offset = qint64(id) * setSize;
    // If adding the offset would pass the largest qint64, the result saturates there instead.
    if (cycleStart > largest - offset)
        return largest;
    return cycleStart + offset;
}

qint64 load()
{
    // Reads the count saved under countKey.
    return Preferences::standard().integer(countKey);
}

void store(qint64 count)
{
    // Saves the count under the same key that load() reads.
    Preferences::standard().setInteger(countKey, count);
}

} // namespace Tasbih
