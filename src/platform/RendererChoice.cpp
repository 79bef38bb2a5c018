/*
 * Decides which scene graph draws the windows from three inputs: the user's environment variables,
 * whether the X server offers direct rendering, and the OpenGL renderer string. current() and
 * displayDirectRendering() can run before the application object exists. needsRendererString()
 * says whether the OpenGL renderer string is needed at all. choose() turns the inputs into a
 * Renderer, and describe() puts that choice and its reason into one diagnostics line.
 */
#include "platform/RendererChoice.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <array>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace RendererChoice {

Environment Environment::current()
{
    Environment environment;
    environment.quickBackend = qEnvironmentVariable("QT_QUICK_BACKEND").trimmed();
    // QMLSCENE_DEVICE is read only when QT_QUICK_BACKEND is unset or blank, so the newer variable
    // wins when both are set.
    if (environment.quickBackend.isEmpty())
        environment.quickBackend = qEnvironmentVariable("QMLSCENE_DEVICE").trimmed();
    environment.rhiBackend = qEnvironmentVariable("QSG_RHI_BACKEND").trimmed();
    const QString softwareGl = qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE").trimmed();
    // Any non-empty value other than "0" or "false" (in any case) counts: "yes" and "2" turn it
    // on, while "FALSE" leaves it off.
    environment.softwareGl = !softwareGl.isEmpty() && softwareGl != u"0"_s
                             && softwareGl.compare(u"false"_s, Qt::CaseInsensitive) != 0;
    return environment;
}

bool isCpuRasteriser(const QString &glRenderer)
{
    // Mesa's llvmpipe, softpipe and the older swrast ("Software Rasterizer"),
    // Google's SwiftShader, and Windows' own stand-ins as a virtual machine or
    // the Linux subsystem may pass them through. A translating driver over one
    // of them names it too ("zink (llvmpipe …)", "D3D12 (Microsoft Basic
    // Render Driver)").
    static constexpr std::array names{"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                      "swiftshader", "basic render driver", "gdi generic"};
    for (const char *name : names) {
        // The match is a case-insensitive substring, so "zink (llvmpipe (LLVM 15.0, 256 bits))"
        // matches on "llvmpipe".
        if (glRenderer.contains(QLatin1StringView(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

DirectRendering xDirectRendering(const QByteArray &display)
{
    // An empty display name passes null, which makes xcb connect to the display named by DISPLAY.
    xcb_connection_t *connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(),
                                               nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        // A connection that failed is still disconnected, which releases it.
        xcb_disconnect(connection);
        return DirectRendering::Unknown;
    }
    // Asked together: one round trip.
    static constexpr std::array extensions{"DRI3", "DRI2", "NV-GLX"};
    std::array<xcb_query_extension_cookie_t, extensions.size()> asked{};
    for (std::size_t i = 0; i < extensions.size(); ++i)
        asked[i] = xcb_query_extension(connection, uint16_t(std::strlen(extensions[i])),
                                       extensions[i]);
    // answered stays true only if every query got a reply, and present is set by any extension
    // reported. So DRI2 present with DRI3 unanswered gives Present, but all absent with one
    // unanswered gives Unknown.
    bool answered = true;
    bool present = false;
    for (const xcb_query_extension_cookie_t cookie : asked) {
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
        answered = answered && reply;
        present = present || (reply && reply->present);
        // xcb allocates each reply with malloc, and the caller must free it.
        std::free(reply);
    }
    xcb_disconnect(connection);
    if (present)
        return DirectRendering::Present;
    return answered ? DirectRendering::Absent : DirectRendering::Unknown;
}

DirectRendering displayDirectRendering(int argc, char **argv)
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QByteArray display = qgetenv("DISPLAY");
    // Stopping at argc - 1 ignores an option given last with no value. A later occurrence
    // overrides an earlier one, and the arguments override the environment.
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            platform = argv[i + 1];
        else if (argument == "-display" || argument == "--display")
            display = argv[i + 1];
    }
    // "xcb:option=…" and "wayland;xcb" name the first platform tried first.
    platform = platform.split(';').constFirst().split(':').constFirst().trimmed();
    // This Qt opens X11 unless told otherwise.
    if (platform.isEmpty() || platform == "xcb")
        return xDirectRendering(display);
    // With no DISPLAY, the offscreen platform has no X server to draw through, so it is Absent and
    // the software renderer follows.
    if (platform == "offscreen")
        return display.isEmpty() ? DirectRendering::Absent : xDirectRendering(display);
    return DirectRendering::Unknown;
}

bool needsRendererString(const Environment &environment, DirectRendering display)
{
    // This mirrors the early returns of choose(): the string matters only when Present or Unknown
    // is left open.
    return environment.quickBackend.isEmpty() && environment.rhiBackend.isEmpty()
           && !environment.softwareGl && display != DirectRendering::Absent;
}

Renderer choose(const Environment &environment, DirectRendering display,
                const std::optional<QString> &glRenderer)
{
    // A backend the user set wins even over LIBGL_ALWAYS_SOFTWARE.
    if (!environment.quickBackend.isEmpty() || !environment.rhiBackend.isEmpty())
        return Renderer::AsTheUserSet;
    if (environment.softwareGl || display == DirectRendering::Absent)
        return Renderer::Software;
    // No context could be made: OpenGL would not draw the window at all.
    if (!glRenderer || glRenderer->trimmed().isEmpty())
        return Renderer::Software;
    return isCpuRasteriser(*glRenderer) ? Renderer::Software : Renderer::OpenGL;
}

QString describe(Renderer renderer, DirectRendering display,
                 const std::optional<QString> &glRenderer)
{
    QString which;
    switch (renderer) {
    case Renderer::AsTheUserSet:
        which = u"the renderer set in the environment"_s;
        break;
    case Renderer::Software:
        which = u"the software renderer"_s;
        break;
    case Renderer::OpenGL:
        which = u"the OpenGL renderer"_s;
        break;
    }
    // What the choice was made from; the user's own choice needs no reason.
    if (renderer == Renderer::AsTheUserSet)
        return u"drawing with "_s + which;
    QString why;
    // The renderer string is shown first when there is one, then a missing direct rendering. A
    // context with a blank string says so, and no context on a display that is not Absent adds no
    // reason.
    if (glRenderer && !glRenderer->trimmed().isEmpty())
        why = u" (OpenGL: %1)"_s.arg(glRenderer->trimmed());
    else if (display == DirectRendering::Absent)
        why = u" (the display has no direct rendering)"_s;
    else if (glRenderer)
        why = u" (OpenGL names no renderer)"_s;
    return u"drawing with "_s + which + why;
}

} // namespace RendererChoice
