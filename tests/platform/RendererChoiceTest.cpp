// Which scene graph draws the windows, from the display's OpenGL and the
// user's own settings; and the child process that reads the display's OpenGL.

#include "platform/RendererChoice.h"
#include "platform/RendererProbe.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using RendererChoice::Renderer;

// Each renderer string is paired with whether it counts as a rasteriser on the processor. The
// cases expect a match whatever the letter case ("LLVMPIPE"), and also inside a wrapper such as
// zink or D3D12. Virtual cards (virgl, SVGA3D) and an empty string are not counted.
TEST(RendererChoice, ARasteriserOnTheProcessorIsToldFromAGraphicsDevice)
{
    struct Case {
        const char *renderer;
        bool onTheProcessor;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"llvmpipe (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Mesa DRI Intel(R) HD Graphics (SKL GT2) swrast", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"GDI Generic", true},
        {"LLVMPIPE (LLVM 15.0.6, 256 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6700 XT (navi22, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"virgl (Intel(R) UHD Graphics 630)", false},
        {"SVGA3D; build: RELEASE;  LLVM;", false},
        {"Apple M1", false},
        {"", false},
    };
    // The renderer string goes into the failure message, so a failing row names itself.
    for (const Case &c : cases)
        EXPECT_EQ(RendererChoice::isCpuRasteriser(QString::fromUtf8(c.renderer)), c.onTheProcessor)
            << c.renderer;
}

// The same table checks two things: which renderer is chosen, and whether the renderer string
// needs to be read for that choice.
TEST(RendererChoice, SoftwareWhereOpenGLRunsOnTheProcessorOrNotAtAllAndTheUserWins)
{
    using Env = RendererChoice::Environment;
    using Display = RendererChoice::DirectRendering;
    // Three inputs for the OpenGL renderer: a processor rasteriser, a real card, and nothing at
    // all (no context).
    const std::optional<QString> llvmpipe = u"llvmpipe (LLVM 15.0.6, 256 bits)"_s;
    const std::optional<QString> card = u"Mesa Intel(R) UHD Graphics 620 (KBL GT2)"_s;
    const std::optional<QString> none;
    struct Case {
        const char *what;
        Env environment;
        Display display;
        std::optional<QString> renderer;
        Renderer expected;
        // Whether the renderer string must be read before choosing; false means the environment or
        // the display settles it alone.
        bool reads;
    };
    // Any user backend, quick or rhi, wins with AsTheUserSet and reads nothing, even over
    // softwareGl. With softwareGl alone the result is Software, also without reading. An absent
    // display gives Software without reading. An all-blank renderer string counts like none and
    // gives Software.
    const Case cases[] = {
        {"llvmpipe on a display with direct rendering", {}, Display::Present, llvmpipe,
         Renderer::Software, true},
        {"a graphics card", {}, Display::Present, card, Renderer::OpenGL, true},
        {"a graphics card behind a display that did not say", {}, Display::Unknown, card,
         Renderer::OpenGL, true},
        {"llvmpipe behind a display that did not say", {}, Display::Unknown, llvmpipe,
         Renderer::Software, true},
        {"an X server without direct rendering (Xvfb)", {}, Display::Absent, none,
         Renderer::Software, false},
        {"no OpenGL at all", {}, Display::Present, none, Renderer::Software, true},
        {"an empty renderer string", {}, Display::Unknown, u"  "_s, Renderer::Software, true},
        {"the user's software", {.quickBackend = u"software"_s}, Display::Present, card,
         Renderer::AsTheUserSet, false},
        {"the user's OpenGL on Xvfb", {.quickBackend = u"rhi"_s}, Display::Absent, none,
         Renderer::AsTheUserSet, false},
        {"the user's graphics interface", {.rhiBackend = u"vulkan"_s}, Display::Present,
         llvmpipe, Renderer::AsTheUserSet, false},
        {"OpenGL told to run on the processor", {.softwareGl = true}, Display::Present, card,
         Renderer::Software, false},
        {"the user's backend over that", {.quickBackend = u"rhi"_s, .softwareGl = true},
         Display::Present, card, Renderer::AsTheUserSet, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RendererChoice::choose(c.environment, c.display, c.renderer), c.expected)
            << c.what;
        EXPECT_EQ(RendererChoice::needsRendererString(c.environment, c.display), c.reads)
            << c.what;
    }
}

// The log line names the renderer. Only Software and OpenGL add a reason in parentheses.
TEST(RendererChoice, TheLogSaysWhichRendererDrawsAndWhy)
{
    using Display = RendererChoice::DirectRendering;
    struct Case {
        Renderer renderer;
        Display display;
        std::optional<QString> glRenderer;
        QString said;
    };
    // For Software, an absent display explains itself and a blank string "names no renderer". A
    // present display with no string adds nothing. A present display with a string quotes the
    // string.
    const Case cases[] = {
        {Renderer::AsTheUserSet, Display::Absent, std::nullopt,
         u"drawing with the renderer set in the environment"_s},
        {Renderer::Software, Display::Present, u"llvmpipe (LLVM 15.0.6, 256 bits)"_s,
         u"drawing with the software renderer (OpenGL: llvmpipe (LLVM 15.0.6, 256 bits))"_s},
        {Renderer::Software, Display::Absent, std::nullopt,
         u"drawing with the software renderer (the display has no direct rendering)"_s},
        {Renderer::Software, Display::Unknown, u"  "_s,
         u"drawing with the software renderer (OpenGL names no renderer)"_s},
        {Renderer::Software, Display::Present, std::nullopt, u"drawing with the software renderer"_s},
        {Renderer::OpenGL, Display::Present, u"Mesa Intel(R) UHD Graphics 620"_s,
         u"drawing with the OpenGL renderer (OpenGL: Mesa Intel(R) UHD Graphics 620)"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RendererChoice::describe(c.renderer, c.display, c.glRenderer), c.said);
}

// This runs against a real X server of the test's own, so the display query is exercised end to
// end.
TEST(RendererChoice, AnXServerWithoutDirectRenderingIsToldWithoutOpenGL)
{
    PrivateXServer x;
    // Without a running server the rest has nothing to ask; the server's own error message
    // explains why.
    ASSERT_TRUE(x.isRunning()) << qPrintable(x.error());
    const QByteArray display = x.display().toUtf8();
    EXPECT_EQ(RendererChoice::xDirectRendering(display), RendererChoice::DirectRendering::Absent)
        << "Xvfb offers no DRI";
    // Nothing listens at ":1999", so a failed connection is expected to read as Unknown rather
    // than Absent.
    EXPECT_EQ(RendererChoice::xDirectRendering(":1999"), RendererChoice::DirectRendering::Unknown)
        << "no server answers there";

    // The platform the application will open decides which display is asked.
    struct Case {
        QList<QByteArray> arguments;
        std::optional<QByteArray> platform;
        std::optional<QByteArray> shownOn;
        RendererChoice::DirectRendering expected;
    };
    using Display = RendererChoice::DirectRendering;
    // The platform comes from QT_QPA_PLATFORM or from the -platform argument. Per the cases, xcb
    // and offscreen ask the X display and give Absent here; offscreen does so even with DISPLAY
    // unset. Wayland and eglfs give Unknown. In "xcb:nomitshm;wayland" the first entry decides. In
    // the last row the arguments win over both variables, and the X display is taken from
    // -display.
    const Case cases[] = {
        {{}, std::nullopt, display, Display::Absent},
        {{}, QByteArray("xcb"), display, Display::Absent},
        {{}, QByteArray("xcb:nomitshm;wayland"), display, Display::Absent},
        {{}, QByteArray("offscreen"), display, Display::Absent},
        {{}, QByteArray("offscreen"), std::nullopt, Display::Absent},
        {{}, QByteArray("wayland"), display, Display::Unknown},
        {{"-platform", "eglfs"}, std::nullopt, display, Display::Unknown},
        {{"-platform", "xcb", "-display", display}, QByteArray("wayland"), QByteArray(":1999"),
         Display::Absent},
    };
    for (const Case &c : cases) {
        // A nullopt value leaves the variable unset for this row; the previous value returns when
        // the row ends.
        ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        ScopedEnv shownOn("DISPLAY", c.shownOn);
        // argv[0] is the program name, as a real command line would have it.
        QList<QByteArray> arguments{"sorvane"};
        arguments += c.arguments;
        // argv holds pointers into the buffers of arguments, so arguments must outlive the call.
        // The loop takes non-const references so that data() yields char *.
        QList<char *> argv;
        for (QByteArray &argument : arguments)
            argv.append(argument.data());
        EXPECT_EQ(RendererChoice::displayDirectRendering(int(argv.size()), argv.data()), c.expected)
            << c.platform.value_or("(none)").constData() << " "
            << QByteArrayList(c.arguments).join(' ').constData();
    }
}

// The environment is read from the real process variables, with two rounds set through nested
// scopes.
TEST(RendererChoice, TheEnvironmentIsReadAsTheUserWroteIt)
{
    // QT_QUICK_BACKEND is unset, so the older QMLSCENE_DEVICE is read in its place. The spaces
    // around " opengl " are expected to be trimmed, and "0" must read as off.
    ScopedEnv backend("QT_QUICK_BACKEND", std::nullopt);
    ScopedEnv device("QMLSCENE_DEVICE", QByteArray("softwarecontext"));
    ScopedEnv rhi("QSG_RHI_BACKEND", QByteArray(" opengl "));
    ScopedEnv softwareGl("LIBGL_ALWAYS_SOFTWARE", QByteArray("0"));
    RendererChoice::Environment read = RendererChoice::Environment::current();
    EXPECT_EQ(read.quickBackend, u"softwarecontext"_s) << "the older name stands in";
    EXPECT_EQ(read.rhiBackend, u"opengl"_s);
    EXPECT_FALSE(read.softwareGl) << "0 is off";

    // These nested scopes override the first round. The newer name takes precedence over the older
    // one, and "1" turns software OpenGL on.
    ScopedEnv newer("QT_QUICK_BACKEND", QByteArray("software"));
    ScopedEnv softwareOn("LIBGL_ALWAYS_SOFTWARE", QByteArray("1"));
    read = RendererChoice::Environment::current();
    EXPECT_EQ(read.quickBackend, u"software"_s);
    EXPECT_TRUE(read.softwareGl);
}

// The probe runs the answer in a child process and parses what it prints.
TEST(RendererProbe, HandsBackTheChildsAnswerAndNothingForNoneOrAChildThatNeverAnswers)
{
    struct Case {
        const char *what;
        RendererProbe::Answer answer;
        std::chrono::milliseconds limit;
        std::optional<QString> expected;
    };
    // Only "=" followed by a non-blank name and a newline yields a renderer. "-" means no context.
    // A line without its newline, no output, a blank name, a crash and a hang all yield nothing.
    const Case cases[] = {
        {"a renderer", [] { return QByteArray("=llvmpipe (LLVM 15.0.6, 256 bits)\n"); }, 60s,
         u"llvmpipe (LLVM 15.0.6, 256 bits)"_s},
        {"no context", [] { return QByteArray("-\n"); }, 60s, std::nullopt},
        {"half a line", [] { return QByteArray("=llvmpi"); }, 60s, std::nullopt},
        {"nothing at all", [] { return QByteArray(); }, 60s, std::nullopt},
        {"an empty name", [] { return QByteArray("=  \n"); }, 60s, std::nullopt},
        {"a child that crashes", []() -> QByteArray { std::abort(); }, 60s, std::nullopt},
        // It never answers: the limit runs out whatever the machine's speed.
        {"a child that hangs",
         []() -> QByteArray {
             // pause() returns only for a handled signal, so this child prints nothing until the
             // 300ms limit ends it.
             for (;;)
                 ::pause();
         },
         300ms, std::nullopt},
    };
    for (const Case &c : cases) {
        RendererProbe probe(c.answer);
        EXPECT_EQ(probe.renderer(c.limit), c.expected) << c.what;
        // With a zero limit the same result is expected, so the first answer is handed back
        // instead of being waited for again.
        EXPECT_EQ(probe.renderer(0ms), c.expected) << c.what << ": asked again";
    }
}
