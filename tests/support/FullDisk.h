#pragma once

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

// A disk with room for only `bytes` more in any file, while it lives: the
// kernel refuses every write that would take a file of this process past
// that size (EFBIG), after writing what fits, just as a disk filling up cuts
// a write short. The signal that would end the process meanwhile is ignored.
// Code that writes whole files through QSaveFile, QSettings or our own
// writer meets it the same way, so a test shows what each does with a disk
// that fills up half-way through a file.
class FullDisk
{
public:
    explicit FullDisk(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previous;
        limited.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
