#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// A piece of a test run as a user who is not root. Root reads and writes
// every file whatever its permissions say, so what a user meets (a folder
// the user may not write, a file the user may not read) can only be shown by
// a process that is not root. When the tests run as root, such a piece runs
// in a program of its own that gives up root for an unprivileged user before
// it does anything; when they do not, it runs as the user running them.
namespace Unprivileged {

// The user a piece runs as when the tests run as root: nobody, and its group
// of the same number.
constexpr uid_t user = 65534;

// The argument that asks a program of the tests to give up root for `user`.
inline constexpr char flag[] = "--as-unprivileged-user";

bool root();

// For a program's main, before anything else: when its arguments hold the
// flag, takes it out of them and gives up root for `user`. False when asked
// and that could not be done; the program then ends.
bool dropRootIfAsked(int &argc, char **argv);

// Gives `folder`, and everything under it, to `user` when this process is
// root, so a piece can use it as its home.
void handOver(const QString &folder);

// This process's environment with `home` as HOME and its "config", "data"
// and "cache" folders as the XDG ones.
QProcessEnvironment environmentIn(const QString &home);

struct Ended {
    // Whether it ended by itself rather than by a signal.
    bool exited = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs `program` with `arguments` in `environment` and waits for it to end:
// as `user` when this process is root, else as this process's user.
Ended run(const QString &program, QStringList arguments, const QProcessEnvironment &environment);
// The same as this process's user, root included.
Ended runAsIs(const QString &program, const QStringList &arguments,
              const QProcessEnvironment &environment);

// For a test that shows what a user meets and that root would pass all
// the same: when this process is root, runs the test again, alone, in a
// process of this executable as `user`, with a home of that user's, makes
// its outcome this test's, and returns true (the test then returns). Not
// root: false, and the test runs here.
bool runThisTestAsAUser();

} // namespace Unprivileged
