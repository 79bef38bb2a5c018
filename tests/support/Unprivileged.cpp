/*
 * Lets a test show what an unprivileged user meets even when the tests run as root. run() puts the
 * flag first among a child's arguments only when this process is root, and that child's main
 * strips it and gives up root before anything else. runThisTestAsAUser() hands a fresh temporary
 * home to the user, reruns this executable on the current test alone, and turns the child's OK or
 * SKIPPED line into this test's outcome.
 */
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <grp.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Unprivileged {

bool root()
{
    return ::geteuid() == 0;
}

// Keeps every argument but the flag, in their order, and argv[0] is never taken for the flag. For
// {prog, --as-unprivileged-user, --gtest_filter=A.B} it leaves {prog, --gtest_filter=A.B} and argc
// 2.
bool dropRootIfAsked(int &argc, char **argv)
{
    bool asked = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], flag) == 0)
            asked = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (!asked)
        return true;
    // The supplementary groups and the group go before the user, since once setuid has given up
    // root the process may no longer change them; the last two checks confirm the effective ids
    // really moved.
    return ::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0
           && ::geteuid() == user && ::getegid() == user;
}

void handOver(const QString &folder)
{
    if (!root())
        return;
    ::chown(QFile::encodeName(folder).constData(), user, user);
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        ::lchown(QFile::encodeName(entries.next()).constData(), user, user);
}

QProcessEnvironment environmentIn(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
    return environment;
}

Ended run(const QString &program, QStringList arguments, const QProcessEnvironment &environment)
{
    if (root())
        arguments.prepend(QString::fromLatin1(flag));
    return runAsIs(program, arguments, environment);
}

Ended runAsIs(const QString &program, const QStringList &arguments,
              const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Ended ended;
    // With -1 the wait has no time limit, so false here means the program could not be run; only
    // its error text is kept and exitCode stays -1.
    if (!process.waitForFinished(-1)) {
        ended.errors = process.errorString().toUtf8();
        return ended;
    }
    ended.exited = process.exitStatus() == QProcess::NormalExit;
    ended.exitCode = process.exitCode();
    ended.output = process.readAllStandardOutput();
    ended.errors = process.readAllStandardError();
    return ended;
}

namespace {

void skipAsTheUserDid(const QByteArray &output)
{
    // The reason the test gave, between its "Skipped" and its summary line.
    const qsizetype from = output.indexOf(": Skipped\n");
    const qsizetype to = output.indexOf("[  SKIPPED ]", from);
    // Ten is the length of the ": Skipped" mark with its line break, so the reason starts right
    // after it; when either mark is missing, the whole output stands as the reason.
    const QByteArray reason = from < 0 || to < 0 ? output : output.mid(from + 10, to - from - 10);
    GTEST_SKIP() << "as an unprivileged user: " << reason.trimmed().constData();
}

} // namespace

bool runThisTestAsAUser()
{
    if (!root())
        return false;
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    const QByteArray name = QByteArray(test->test_suite_name()) + '.' + test->name();

    // A home of the user's own: the test makes its private one inside /tmp,
    // but the program reads HOME before it gets there.
    QTemporaryDir home;
    handOver(home.path());
    // Its skip is told here, as this test's, not twice.
    QProcessEnvironment environment = environmentIn(home.path());
    environment.remove(u"SORVANE_SKIPPED_LOG"_s);
    const Ended ended = run(QCoreApplication::applicationFilePath(),
                            {u"--gtest_filter="_s + QString::fromUtf8(name), u"--gtest_color=no"_s},
                            environment);
    const QByteArray said = ended.output + ended.errors;
    // The " (" after the name keeps the line of a test A.Bc from matching A.B; the output and the
    // errors are searched together.
    if (ended.exited && ended.exitCode == 0 && said.contains("[  SKIPPED ] " + name + " (")) {
        skipAsTheUserDid(said);
        return true;
    }
    // A crash, a non-zero exit or a missing OK line fails this test here, with everything the
    // child printed.
    EXPECT_TRUE(ended.exited && ended.exitCode == 0 && said.contains("[       OK ] " + name + " ("))
        << "as an unprivileged user (exit code " << ended.exitCode << "):\n"
        << said.constData();
    return true;
}

} // namespace Unprivileged
