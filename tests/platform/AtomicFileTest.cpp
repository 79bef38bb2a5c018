// Replacing a file: the new one whole, or the old one untouched.

#include "platform/AtomicFile.h"
#include "support/FileModes.h"
#include "support/FullDisk.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened yields a marker string, so a missing file fails comparisons visibly
// instead of looking empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Everything in the folder, hidden files included: no temporary file may be
// left behind.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A disk that takes `room` more bytes, then refuses with `error`.
AtomicFile::SystemCalls diskWithRoomFor(long room, int error = ENOSPC)
{
    // The remaining room lives in a shared pointer, so every copy of the lambda draws from the
    // same count.
    auto left = std::make_shared<long>(room);
    return {.write =
                [left, error](int fd, const char *data, long size) -> long {
                    // Once the room is used up, every call fails with the chosen errno, so
                    // retrying only repeats the same error.
                    if (*left <= 0) {
                        errno = error;
                        return -1;
                    }
                    // Each write is cut to the room left. With room for 6000 bytes, a 12000-byte
                    // write takes 6000, and the next call fails.
                    const long taken = ::write(fd, data, size_t(std::min(size, *left)));
                    if (taken > 0)
                        *left -= taken;
                    return taken;
                },
            .sync = {}};
}

} // namespace

TEST(AtomicFile, AWriteCutShortAnywhereLeavesThePreviousFileWholeAndNoLeftovers)
{
    TempHome home;
    const QString folder = home.path() + u"/files"_s;
    const QString path = folder + u"/settings.conf"_s;
    // The two sizes differ, so a file that was cut short or mixed never equals either one.
    const QByteArray good = QByteArray(9000, 'g');
    const QByteArray next = QByteArray(12000, 'n');

    // Each case faults one system call and names the errno the outcome must carry.
    const struct {
        const char *name;
        AtomicFile::SystemCalls calls;
        int error;
    } cases[] = {
        {"no room at all", diskWithRoomFor(0), ENOSPC},
        {"room for half", diskWithRoomFor(6000), ENOSPC},
        {"room for all but the last byte", diskWithRoomFor(11999), ENOSPC},
        {"the quota runs out", diskWithRoomFor(4096, EDQUOT), EDQUOT},
        {"the disk fails", diskWithRoomFor(100, EIO), EIO},
        {"a write that makes no progress",
         {.write = [](int, const char *, long) -> long { return 0; }, .sync = {}},
         ENOSPC},
        {"every byte written but never confirmed by the disk",
         {.write = {},
          .sync =
              [](int) {
                  // A sync that fails after every byte was written must still leave the old file,
                  // so the replacement may not take its place before a sync succeeds.
                  errno = EIO;
                  return -1;
              }},
         EIO},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts again from the good file, so no case depends on the one before it.
        ASSERT_TRUE(AtomicFile::write(path, good).ok());
        {
            // The faulty calls apply only inside this block; the good write above it and the
            // checks below it use the real calls.
            const AtomicFile::ScopedSystemCalls fault(c.calls);
            const AtomicFile::Outcome outcome = AtomicFile::write(path, next);
            EXPECT_FALSE(outcome.ok());
            EXPECT_EQ(outcome.error, c.error);
            EXPECT_FALSE(outcome.reason().isEmpty());
        }
        EXPECT_EQ(contents(path), good);
        // Only the target may remain. Hidden and system files are listed too, so any leftover
        // temporary file would show up here.
        EXPECT_EQ(filesIn(folder), QStringList{u"settings.conf"_s});
    }

    // The disk has room again.
    EXPECT_TRUE(AtomicFile::write(path, next).ok());
    EXPECT_EQ(contents(path), next);
}

TEST(AtomicFile, AFileTheKernelStopsGrowingNeverReplacesTheGoodOne)
{
    TempHome home;
    const QString path = home.path() + u"/pending.json"_s;
    ASSERT_TRUE(AtomicFile::write(path, QByteArray(3000, 'a')).ok());
    {
        // Under this limit a 10000-byte write fails with EFBIG, while a 4000-byte write succeeds.
        const FullDisk disk(4096);
        const AtomicFile::Outcome outcome = AtomicFile::write(path, QByteArray(10000, 'b'));
        EXPECT_EQ(outcome.error, EFBIG);
        EXPECT_TRUE(AtomicFile::write(path, QByteArray(4000, 'c')).ok()) << "what fits is written";
    }
    EXPECT_EQ(contents(path), QByteArray(4000, 'c'));
    // Only names containing the target's stem are checked, and none but the target itself may be
    // left.
    EXPECT_EQ(filesIn(home.path()).filter(u"pending"_s), QStringList{u"pending.json"_s});
}

TEST(AtomicFile, TheFullDiskIsNamedInWordsTheUserCanActOn)
{
    // An error of 0 means success, so its reason is empty.
    const std::pair<int, QString> cases[] = {
        {ENOSPC, u"the disk is full"_s},
        {EDQUOT, u"the disk quota is used up"_s},
        {EROFS, u"the disk is read-only"_s},
        {EACCES, u"the folder may not be written to"_s},
        {0, QString()},
    };
    for (const auto &[error, words] : cases)
        EXPECT_EQ(AtomicFile::Outcome{error}.reason(), words) << error;
}

TEST(AtomicFile, PermissionsArePrivateFromTheFirstByteOrKeptAsTheyWere)
{
    TempHome home;
    // With umask 022 a plainly created file would be 0644, yet OwnerOnly must still give 0600.
    const ScopedUmask umask{022};
    const QString secret = home.path() + u"/private/items.json"_s;
    ASSERT_TRUE(AtomicFile::write(secret, "{}", AtomicFile::Access::OwnerOnly).ok());
    EXPECT_EQ(modeOf(secret), mode_t(0600));

    // A private write looks at nothing but the target's own permissions.
    bool sawOpenToOthers = false;
    // The hook looks at the open file's mode on every write, so a file that was only narrowed
    // later would still be caught.
    const AtomicFile::ScopedSystemCalls watch(
        {.write =
             [&sawOpenToOthers](int fd, const char *data, long size) -> long {
                 struct stat info {};
                 ::fstat(fd, &info);
                 // The 077 mask covers the group and other bits; any bit set there means others
                 // could read the file.
                 sawOpenToOthers = sawOpenToOthers || (info.st_mode & 077) != 0;
                 return ::write(fd, data, size_t(size));
             },
         .sync = {}});
    ASSERT_TRUE(AtomicFile::write(secret, "{\"a\":1}", AtomicFile::Access::OwnerOnly).ok());
    EXPECT_FALSE(sawOpenToOthers) << "no byte is ever in a file others may read";

    const QString usual = home.path() + u"/usual.json"_s;
    ASSERT_TRUE(AtomicFile::write(usual, "1").ok());
    EXPECT_EQ(modeOf(usual), mode_t(0644)) << "a new file follows the umask";
    // Setting the mode to 0640, which the umask would not give, shows that a replacement keeps the
    // existing mode.
    ASSERT_TRUE(::chmod(QFile::encodeName(usual).constData(), 0640) == 0);
    ASSERT_TRUE(AtomicFile::write(usual, "2").ok());
    EXPECT_EQ(modeOf(usual), mode_t(0640)) << "an existing file keeps its permissions";
}

TEST(AtomicFile, ALinkIsWrittenThroughAndAFolderThatCannotBeMadeIsReported)
{
    TempHome home;
    const QString target = home.path() + u"/dotfiles/Sorvane.conf"_s;
    ASSERT_TRUE(AtomicFile::write(target, "old").ok());
    const QString link = home.path() + u"/Sorvane.conf"_s;
    ASSERT_TRUE(QFile::link(target, link));
    // Writing through the link replaces the target's contents and leaves the link as it was.
    ASSERT_TRUE(AtomicFile::write(link, "new").ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
    EXPECT_EQ(contents(target), "new");

    // A file stands where the folder should be.
    ASSERT_TRUE(AtomicFile::write(home.path() + u"/blocked"_s, "x").ok());
    // A regular file named blocked sits where a parent folder would have to be made, so making the
    // folders fails with ENOTDIR.
    const AtomicFile::Outcome outcome
        = AtomicFile::write(home.path() + u"/blocked/Sorvane/Sorvane.conf"_s, "y");
    EXPECT_EQ(outcome.error, ENOTDIR);
}

TEST(AtomicFile, WritesACrashCutOffAreClearedOnceAnHourOld)
{
    TempHome home;
    const QString path = home.path() + u"/Sorvane.conf"_s;
    // Creates a one-byte file and backdates its modification time by the given number of seconds.
    const auto make = [&home](const QString &name, qint64 ageSeconds) {
        QFile file(home.path() + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds),
                         QFileDevice::FileModificationTime);
    };
    // A two-hour-old leftover belonging to this target is the only file expected to be removed.
    make(u".Sorvane.conf.k3j2.part"_s, 7200);
    // This leftover is only a minute old and may still be a write in progress, so it stays.
    make(u".Sorvane.conf.a9x1.part"_s, 60);
    // This one is old but is named after another file, so it is not this target's to clear.
    make(u".other.conf.k3j2.part"_s, 7200);
    make(u"Sorvane.conf"_s, 7200);
    AtomicFile::removeLeftovers(path);
    EXPECT_EQ(filesIn(home.path()).filter(u".conf"_s),
              (QStringList{u".other.conf.k3j2.part"_s, u".Sorvane.conf.a9x1.part"_s,
                           u"Sorvane.conf"_s}));
}

TEST(AtomicFile, AReplacementIsClosedToOthersFromItsCreationAndAFailedChmodIsNoFailure)
{
    TempHome home;
    // A careless session: new files open to everyone.
    const ScopedUmask umask{0};
    const QString secret = home.path() + u"/schedule.json"_s;
    ASSERT_TRUE(AtomicFile::write(secret, "old").ok());
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);

    // A folder whose files take no permissions (a shared or foreign file
    // system) refuses the change of mode.
    mode_t createdWith = 0;
    const AtomicFile::ScopedSystemCalls noPermissions(
        {.write = {}, .sync = {}, .chmod = [&createdWith](int fd, mode_t) {
             struct stat info {};
             ::fstat(fd, &info);
             createdWith = info.st_mode & 07777;
             errno = EPERM;
             return -1;
         }});
    const AtomicFile::Outcome outcome = AtomicFile::write(secret, "new");
    // The temporary file must already be 0600 when it is created, not only after the chmod.
    EXPECT_EQ(createdWith, mode_t(0600)) << "others could read the temporary file";
    // A refused chmod does not make the write fail.
    EXPECT_TRUE(outcome.ok()) << "QSaveFile ignores it too: " << qPrintable(outcome.reason());
    EXPECT_EQ(contents(secret), "new");
}
