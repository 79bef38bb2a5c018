#include "platform/RendererProbe.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <thread>
#include <utility>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The answer is one line: "=" and the renderer string, or "-" for none.
constexpr qsizetype longestAnswer = 4096;

void writeAll(int fd, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += n;
    }
}

// The display's OpenGL renderer string, read in the child: the child's own
// application on the same display, and a context made there. They are left
// for the child's exit to drop, so the answer never waits on their clean-up.
QByteArray glRendererLine(int argc, char **argv)
{
    qunsetenv("SESSION_MANAGER");
    static int count = argc;
    new QGuiApplication(count, argv);
    auto *context = new QOpenGLContext;
    if (!context->create())
        return "-\n";
    auto *surface = new QOffscreenSurface;
    surface->setFormat(context->format());
    surface->create();
    if (!context->makeCurrent(surface))
        return "-\n";
    const auto *name = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    if (!name || !*name)
        return "-\n";
    return QByteArray("=") + QByteArray(name).left(longestAnswer / 2) + '\n';
}

// Runs in the child, then leaves without running anything the parent set up
// to run at exit.
[[noreturn]] void answerAndExit(const RendererProbe::Answer &answer, int out)
{
    // Nothing of the child reaches the terminal or a core file, whatever the
    // driver does.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
    }
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    writeAll(out, answer());
    ::_exit(0);
}

} // namespace

RendererProbe::RendererProbe(int argc, char **argv)
    : RendererProbe([argc, argv] { return glRendererLine(argc, argv); })
{}

RendererProbe::RendererProbe(const Answer &answer)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_done = true;
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        answerAndExit(answer, fds[1]);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        m_done = true;
        return;
    }
    m_child = child;
    m_answer = fds[0];
}

RendererProbe::~RendererProbe()
{
    finish();
}

std::optional<QString> RendererProbe::renderer(std::chrono::milliseconds limit)
{
    if (m_done)
        return m_renderer;
    QByteArray answer;
    const QDeadlineTimer deadline(limit);
    char buffer[512];
    while (!answer.endsWith('\n') && answer.size() < longestAnswer) {
        pollfd readable{m_answer, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // no answer in time
        const ssize_t n = ::read(m_answer, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the child ended without a whole answer
        answer.append(buffer, n);
    }
    if (answer.startsWith('=') && answer.endsWith('\n')) {
        const QString name = QString::fromUtf8(answer.mid(1).chopped(1)).trimmed();
        if (!name.isEmpty())
            m_renderer = name;
    }
    finish();
    return m_renderer;
}

void RendererProbe::finish()
{
    if (m_answer >= 0) {
        ::close(m_answer);
        m_answer = -1;
    }
    m_done = true;
    if (m_child <= 0)
        return;
    const pid_t child = std::exchange(m_child, -1);
    // A child that answered ends by itself; one that did not is stopped. Either
    // way it is collected beside the start-up, which never waits on its exit.
    ::kill(child, SIGKILL);
    std::thread([child] {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}
