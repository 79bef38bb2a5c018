#pragma once

#include <QString>

#include <optional>

// Which scene graph draws the windows. Where OpenGL is a rasteriser running on
// the processor (Mesa's llvmpipe in a virtual machine, under Xvfb or over a
// remote desktop), OpenGL redraws the whole window at every frame at the cost
// of milliseconds of processor time each, and its compiler takes tens of
// megabytes; Qt Quick's software renderer repaints only what changed. On a
// graphics card OpenGL stays. A renderer the user asked for in the environment
// always wins.
namespace RendererChoice {

enum class Renderer {
    // Qt reads the user's own setting.
    AsTheUserSet,
    Software,
    OpenGL,
};

// What the user may have asked for.
struct Environment {
    // QT_QUICK_BACKEND, or the older QMLSCENE_DEVICE.
    QString quickBackend;
    // QSG_RHI_BACKEND: a graphics interface for the default scene graph.
    QString rhiBackend;
    // LIBGL_ALWAYS_SOFTWARE: the user told OpenGL itself to run on the processor.
    bool softwareGl = false;

    static Environment current();
};

// Whether OpenGL's renderer string names a rasteriser that runs on the
// processor rather than a graphics device.
bool isCpuRasteriser(const QString &glRenderer);

// Whether the display lets OpenGL reach a graphics device. An X server
// without direct rendering (no DRI3, DRI2 or NVIDIA's own, as Xvfb, VNC and
// remote desktops are) leaves OpenGL only the processor; Unknown where the
// display is not X11, or did not answer.
enum class DirectRendering { Absent, Present, Unknown };

// The X server's answer for `display` (as DISPLAY names it).
DirectRendering xDirectRendering(const QByteArray &display);
// For the platform the application will open, from its arguments
// ("-platform") and the environment (QT_QPA_PLATFORM, DISPLAY), asked
// before the application object exists: X11 (and the offscreen platform,
// which draws through the X server when there is one) is asked; any other
// platform is Unknown.
DirectRendering displayDirectRendering(int argc, char **argv);

// Whether the choice waits on the display's OpenGL renderer string.
bool needsRendererString(const Environment &environment, DirectRendering display);

// `glRenderer`: the renderer string of an OpenGL context made on the display,
// or nothing when none could be made (no OpenGL at all, or no answer).
Renderer choose(const Environment &environment, DirectRendering display,
                const std::optional<QString> &glRenderer);

// The diagnostics line of the choice: the renderer and what it was chosen
// from ("drawing with the software renderer (OpenGL: llvmpipe)").
QString describe(Renderer renderer, DirectRendering display,
                 const std::optional<QString> &glRenderer);

} // namespace RendererChoice
