#pragma once

#include <QString>

#include <QByteArray>

#include <chrono>
#include <functional>
#include <optional>

#include <sys/types.h>

// Reads the OpenGL renderer string of the display in a short-lived child
// process, while this one starts up: the driver (a rasteriser on the
// processor brings tens of megabytes of compiler) never loads here unless
// the windows are to be drawn with it.
class RendererProbe
{
public:
    // Starts the child at once, before the application object exists (the
    // child makes its own, on the same display, from the same arguments).
    RendererProbe(int argc, char **argv);
    // The child runs `answer` instead and hands back what it returns: one
    // line, "=" and the renderer string, or "-" for none.
    using Answer = std::function<QByteArray()>;
    explicit RendererProbe(const Answer &answer);
    ~RendererProbe();
    RendererProbe(const RendererProbe &) = delete;
    RendererProbe &operator=(const RendererProbe &) = delete;

    // The renderer string, waiting at most `limit` for it; nothing when no
    // context could be made, the child failed, or it did not answer in time
    // (it is then stopped). Asked again, the same answer.
    std::optional<QString> renderer(std::chrono::milliseconds limit);

private:
    void finish();

    pid_t m_child = -1;
    int m_answer = -1;
    bool m_done = false;
    std::optional<QString> m_renderer;
};
