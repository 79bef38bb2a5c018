// CTest's green must mean every test ran and passed. These run small CTest
// projects laid out as the build lays out each folder's (one entry per
// suite, from the executable's own listing) over stand-in executables that
// fail to list, list nothing, skip, fail beside a skip, or hang.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Finished {
    int exitCode = -1;
    QString output;
};

Finished run(const QString &program, const QStringList &arguments,
             const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // No limit of its own: a run that never ends is this test's hang, which
    // the test's own watch names.
    process.waitForFinished(-1);
    Finished finished;
    finished.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    finished.output = QString::fromLocal8Bit(process.readAll());
    return finished;
}

// The environment of a run inside this test: what the stand-ins skip goes to
// `skippedLog`, never to the log of the run this test is part of; `extra`
// is what the caller's shell holds besides.
QProcessEnvironment environmentWith(const QString &skippedLog,
                                    const QList<std::pair<QString, QString>> &extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"SORVANE_SKIPPED_LOG"_s, skippedLog);
    environment.remove(u"SORVANE_TEST_HANG_SECONDS"_s);
    for (const auto &[name, value] : extra)
        environment.insert(name, value);
    return environment;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A CTest project of one test executable, written as the build writes a
// folder's: the suite file decides its entries when CTest starts.
void writeProject(const QString &folder, const QString &executable, int hangSeconds = 300)
{
    const QString testfile = uR"(set(SORVANE_SUITE_EXECUTABLE "%1")
set(SORVANE_SUITE_PREFIX "standin/")
set(SORVANE_SUITE_ALONE "")
set(SORVANE_SUITE_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
set(SORVANE_SUITE_TIMEOUT %2)
include("%3")
)"_s.arg(executable)
                                 .arg(hangSeconds)
                                 .arg(QStringLiteral(SORVANE_SUITE_TESTS));
    writeFile(folder + u"/CTestTestfile.cmake"_s, testfile.toUtf8());
}

Finished ctest(const QString &folder, const QStringList &arguments, const QString &skippedLog,
               const QList<std::pair<QString, QString>> &shell = {})
{
    const QString program = QStandardPaths::findExecutable(u"ctest"_s);
    EXPECT_FALSE(program.isEmpty()) << "ctest is not on the PATH";
    return run(program, QStringList{u"--test-dir"_s, folder, u"--output-on-failure"_s} + arguments,
               environmentWith(skippedLog, shell));
}

// CTest's own line for an entry that passed ("1/2 Test #2: standin/Quiet ...   Passed").
bool passedEntry(const QString &output, const QString &entry)
{
    return output.contains(QRegularExpression(u"Test +#[0-9]+: "_s
                                              + QRegularExpression::escape(entry)
                                              + u" \\.+ +Passed"_s));
}

// The entries of a listing (ctest -N), in its order.
QStringList entriesOf(const QString &output)
{
    QStringList entries;
    static const QRegularExpression line(u"Test +#[0-9]+: (\\S+)"_s);
    for (auto match = line.globalMatch(output); match.hasNext();)
        entries.append(match.next().captured(1));
    return entries;
}

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// A run of the stand-in's Mixed and Quiet entries, every test of theirs
// run once: Mixed fails for its failing test, Quiet passes, and each skip is
// listed once with its reason, the disabled test as disabled (not run).
void expectMixedFailsAndQuietPasses(const Finished &result, const QString &skippedLog)
{
    EXPECT_NE(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(u"standin/Mixed (Failed)"_s)) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(u"Mixed.Fails"_s)) << result.output.toStdString();
    EXPECT_TRUE(passedEntry(result.output, u"standin/Quiet"_s)) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains(u"standin/Quiet (Failed)"_s))
        << result.output.toStdString();
    EXPECT_EQ(linesOf(skippedLog),
              (QStringList{
                  u"standin/Mixed.DISABLED_IsNotReady: disabled"_s,
                  u"standin/Mixed.SkipsWithAReason: no sound server answers here"_s,
                  u"standin/Quiet.SkipsWithoutAReason: no reason given"_s,
              }));
}

} // namespace

// An executable that cannot list its tests (a crash at start, a listing that
// ran out of time) or lists none has none of its tests run: that fails the
// suite, naming the executable, even when a second listing would work.
TEST(SuiteEntries, AnExecutableWhoseListingFailsOrListsNoTestFailsTheSuiteNamingIt)
{
    struct Case {
        const char *name;
        const char *script;
        bool passes;
        QStringList entries;
    };
    const Case cases[] = {
        {"fails its first listing only",
         "case \"$1\" in --gtest_list_tests)\n"
         "  if [ ! -e \"$0.listed\" ]; then : >\"$0.listed\"; echo 'aborted at start' >&2; exit 134; fi\n"
         "  printf 'Works.\\n  Fine\\n';;\nesac\nexit 0\n",
         false, {u"standin/LISTING_FAILED"_s}},
        {"crashes at every listing", "kill -SEGV $$\n", false, {u"standin/LISTING_FAILED"_s}},
        {"lists no test", "exit 0\n", false, {u"standin/NO_TESTS_LISTED"_s}},
        {"lists its tests and passes them",
         "case \"$1\" in --gtest_list_tests) printf 'Works.\\n  Fine\\n';; esac\nexit 0\n", true,
         {u"standin/Works"_s}},
        // Names CMake would take for false, were a name read as a truth value.
        {"lists suites named as CMake's words for false",
         "case \"$1\" in --gtest_list_tests)\n"
         "  printf 'No.\\n  One\\nOff.\\n  One\\nN.\\n  One\\nIgnore.\\n  One\\n"
         "NotFound.\\n  One\\n';;\n"
         "esac\nexit 0\n",
         true,
         {u"standin/No"_s, u"standin/Off"_s, u"standin/N"_s, u"standin/Ignore"_s,
          u"standin/NotFound"_s}},
        {"lists one suite named as a false word",
         "case \"$1\" in --gtest_list_tests) printf 'Off.\\n  One\\n';; esac\nexit 0\n", true,
         {u"standin/Off"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString executable = folder.filePath(u"tests_script"_s);
        writeFile(executable, QByteArray("#!/bin/sh\n") + c.script);
        QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeProject(folder.path(), executable);

        const Finished result = ctest(folder.path(), {}, folder.filePath(u"skipped.log"_s));
        EXPECT_EQ(result.exitCode == 0, c.passes) << result.output.toStdString();
        for (const QString &entry : c.entries) {
            if (c.passes)
                EXPECT_TRUE(passedEntry(result.output, entry)) << result.output.toStdString();
            else
                EXPECT_TRUE(result.output.contains(entry)) << result.output.toStdString();
        }
        if (!c.passes)
            EXPECT_TRUE(result.output.contains(executable)) << result.output.toStdString();
    }
}

// Per-suite entries pass with skipped tests in them, so the skips are
// written down, each with its reason, for the run to list at its close; a
// failure in the same entry still fails it.
TEST(SuiteEntries, ASkipIsListedWithItsReasonAndNeverHidesAFailureBesideIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeProject(folder.path(), QStringLiteral(SORVANE_STANDIN));
    const QString log = folder.filePath(u"skipped.log"_s);

    expectMixedFailsAndQuietPasses(
        ctest(folder.path(), {u"-R"_s, u"^standin/(Mixed|Quiet)$"_s}, log), log);
}

// GoogleTest reads its flags from the environment as well: whatever the
// caller's shell left exported (a filter, shards, repeats, disabled tests
// asked for) changes neither which entries CTest lists nor what each runs.
TEST(SuiteEntries, GoogleTestsOwnVariablesInTheCallersShellChangeNoEntryNorWhatItRuns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeProject(folder.path(), QStringLiteral(SORVANE_STANDIN));
    const QString log = folder.filePath(u"skipped.log"_s);
    const QStringList everyEntry = entriesOf(ctest(folder.path(), {u"-N"_s}, log).output);
    ASSERT_TRUE(everyEntry.contains(u"standin/Mixed"_s)) << everyEntry.join(u' ').toStdString();

    const QList<QList<std::pair<QString, QString>>> shells{
        {{u"GTEST_FILTER"_s, u"Quiet.*"_s}},
        // Would hide the failure, run the disabled test and run each twice.
        {{u"GTEST_FILTER"_s, u"-Mixed.Fails"_s},
         {u"GTEST_ALSO_RUN_DISABLED_TESTS"_s, u"1"_s},
         {u"GTEST_REPEAT"_s, u"2"_s}},
        {{u"TESTBRIDGE_TEST_ONLY"_s, u"Quiet.*"_s}},
        {{u"GTEST_TOTAL_SHARDS"_s, u"3"_s}, {u"GTEST_SHARD_INDEX"_s, u"2"_s}},
    };
    for (const auto &shell : shells) {
        SCOPED_TRACE(shell.first().first.toStdString() + '=' + shell.first().second.toStdString());
        EXPECT_EQ(entriesOf(ctest(folder.path(), {u"-N"_s}, log, shell).output), everyEntry);

        QFile::remove(log);
        expectMixedFailsAndQuietPasses(
            ctest(folder.path(), {u"-R"_s, u"^standin/(Mixed|Quiet)$"_s}, log, shell), log);
    }
}

// A hung test ends its entry at its own limit, by name, long before the
// entry's limit (the sum over its suite) would. The limit is counted from the
// test's own start: a start slower than the limit (a busy machine) is
// not taken for the test's hang.
TEST(SuiteEntries, AHungTestIsNamedAndEndedAtItsOwnLimit)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeProject(folder.path(), QStringLiteral(SORVANE_STANDIN), 2);

    const Finished result = ctest(folder.path(), {u"-R"_s, u"^standin/Hang$"_s},
                                  folder.filePath(u"skipped.log"_s),
                                  {{u"SORVANE_STANDIN_START_SECONDS"_s, u"3"_s}});
    EXPECT_NE(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(
        u"[  HUNG    ] standin/Hang.WaitsForAnAnswerThatNeverComes: still running after 2 s"_s))
        << result.output.toStdString();
    // Ended by the test's own watch, not by CTest's last resort.
    EXPECT_FALSE(result.output.contains(u"Timeout"_s)) << result.output.toStdString();
}

// A run whose filter matches no test ran nothing, which is no pass; one that
// matches only a disabled test says so in the list of what did not run.
TEST(TestRun, AFilterThatSelectsNoTestFailsAndADisabledOneIsListed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString log = folder.filePath(u"skipped.log"_s);
    const QProcessEnvironment environment = environmentWith(log);

    const Finished none
        = run(QStringLiteral(SORVANE_STANDIN), {u"--gtest_filter=Absent.*"_s}, environment);
    EXPECT_NE(none.exitCode, 0) << none.output.toStdString();
    EXPECT_TRUE(none.output.contains(u"selected no test"_s)) << none.output.toStdString();

    const Finished disabled = run(QStringLiteral(SORVANE_STANDIN),
                                  {u"--gtest_filter=Mixed.DISABLED_IsNotReady"_s}, environment);
    EXPECT_EQ(disabled.exitCode, 0) << disabled.output.toStdString();
    EXPECT_EQ(linesOf(log), QStringList{u"standin/Mixed.DISABLED_IsNotReady: disabled"_s});
}
