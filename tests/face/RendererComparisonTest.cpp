// The face's pictures under both scene graphs the program may draw with: the
// software renderer (chosen where OpenGL runs on the processor) and OpenGL.
// This executable's picture tests run again, once per renderer and once more
// in software, each into a folder of its own; the pairs are compared block by
// block, leaving out what differs from one software run to the next. Text and
// edges may differ by a shade of antialiasing; a stray line, a missing piece
// or a shifted panel may not. Both pictures and their difference are kept
// under screenshots/renderers/ to look at.

#include "support/OffscreenRender.h"
#include "support/PrivateXServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// A run of this executable's picture tests with `renderer`, saving into
// `folder`. The runs go on side by side: each draws into a home and a folder
// of its own.
class PictureRun
{
public:
    PictureRun(const QString &renderer, const QString &folder, const QString &display)
        : m_renderer(renderer)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"SORVANE_TEST_RENDERER"_s, renderer);
        environment.insert(u"SORVANE_SCREENSHOT_DIR"_s, folder);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.remove(u"QT_QUICK_BACKEND"_s);
        // The run's tests are this suite's again, not tests of their own:
        // each has the usual time before it counts as hung, and what they
        // skip is this executable's to tell.
        environment.remove(u"SORVANE_TEST_HANG_SECONDS"_s);
        environment.remove(u"SORVANE_SKIPPED_LOG"_s);
        // The offscreen platform draws with OpenGL through the display's, when it has one.
        if (display.isEmpty())
            environment.remove(u"DISPLAY"_s);
        else
            environment.insert(u"DISPLAY"_s, display);
        m_run.setProcessEnvironment(environment);
        m_run.setProcessChannelMode(QProcess::MergedChannels);
        // The tests that open the sky map and the reader draw no picture; the
        // first loads the web engine, which runs only alone (in a process of
        // its own), and both fetch what the pictures have no use for.
        m_run.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter=-Renderers.*:ClockFaceView.TheSkyMapSheetBringsTheWebEngineWithIt"
                     u":ClockFaceView.TheReaderCoversTheFaceUntilItCloses"_s});
    }

    // Waits for the run's end: why it failed, or nothing.
    QString finish()
    {
        // The limit only matters when a run hangs.
        if (!m_run.waitForFinished(30 * 60 * 1000)) {
            m_run.kill();
            m_run.waitForFinished();
            return u"the %1 run did not end"_s.arg(m_renderer);
        }
        if (m_run.exitStatus() != QProcess::NormalExit)
            return u"the %1 run crashed: %2"_s.arg(m_renderer,
                                                   QString::fromLocal8Bit(m_run.readAll().right(2000)));
        // A picture test that failed or hung there is told here.
        if (m_run.exitCode() != 0)
            return u"the %1 run failed (%2): %3"_s.arg(
                m_renderer, QString::number(m_run.exitCode()),
                QString::fromLocal8Bit(m_run.readAll().right(2000)));
        return {};
    }

private:
    QString m_renderer;
    QProcess m_run;
};

struct Difference {
    // Blocks of the picture whose mean colour differs by more than the
    // tolerance, and the largest such difference.
    int blocks = 0;
    int total = 0;
    int worst = 0;
    // Per block, row by row: whether it differs.
    QList<bool> differs;
    QImage map;
};

// Compared in blocks of `side` pixels, so a shade of antialiasing along an
// edge averages out while anything drawn in one and not the other stands.
// Blocks set in `skip` are left out (drawn blue in the map).
Difference compare(const QImage &a, const QImage &b, int side, int tolerance,
                   const QList<bool> &skip = {})
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    Difference result;
    result.map = QImage(x.size(), QImage::Format_RGB32);
    result.map.fill(Qt::black);
    for (int top = 0; top < x.height(); top += side) {
        for (int left = 0; left < x.width(); left += side) {
            const int bottom = std::min(top + side, x.height());
            const int right = std::min(left + side, x.width());
            long sums[2][3] = {};
            for (int row = top; row < bottom; ++row) {
                const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
                const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
                for (int col = left; col < right; ++col) {
                    sums[0][0] += qRed(p[col]);
                    sums[0][1] += qGreen(p[col]);
                    sums[0][2] += qBlue(p[col]);
                    sums[1][0] += qRed(q[col]);
                    sums[1][1] += qGreen(q[col]);
                    sums[1][2] += qBlue(q[col]);
                }
            }
            const long count = long(bottom - top) * (right - left);
            int difference = 0;
            for (int channel = 0; channel < 3; ++channel)
                difference = std::max(difference,
                                      int(std::labs(sums[0][channel] - sums[1][channel]) / count));
            const bool skipped = skip.value(result.differs.size(), false);
            const bool over = difference > tolerance && !skipped;
            result.differs.append(difference > tolerance);
            ++result.total;
            if (!skipped)
                result.worst = std::max(result.worst, difference);
            if (over)
                ++result.blocks;
            for (int row = top; row < bottom; ++row) {
                for (int col = left; col < right; ++col) {
                    const int shade = std::min(255, difference * 8);
                    result.map.setPixel(col, row, skipped ? qRgb(0, 0, 255)
                                                  : over  ? qRgb(255, 0, 0)
                                                          : qRgb(shade, shade, shade));
                }
            }
        }
    }
    return result;
}

} // namespace

TEST(Renderers, TheFacesPicturesAgreeUnderSoftwareAndOpenGL)
{
    PrivateXServer display;
    ASSERT_TRUE(display.isRunning()) << qPrintable(display.error());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString software = folder.filePath(u"software"_s);
    const QString opengl = folder.filePath(u"opengl"_s);
    // What differs between two runs of the same renderer (the clock's own
    // identity, made afresh in each run's home) is no renderer's doing.
    const QString again = folder.filePath(u"software-again"_s);
    PictureRun softwareRun(u"software"_s, software, {});
    PictureRun openglRun(u"opengl"_s, opengl, display.display());
    PictureRun againRun(u"software"_s, again, {});
    const QString softwareFailure = softwareRun.finish();
    const QString openglFailure = openglRun.finish();
    const QString againFailure = againRun.finish();
    ASSERT_TRUE(softwareFailure.isEmpty()) << qPrintable(softwareFailure);
    ASSERT_TRUE(openglFailure.isEmpty()) << qPrintable(openglFailure);
    ASSERT_TRUE(againFailure.isEmpty()) << qPrintable(againFailure);

    const QStringList names = QDir(software).entryList({u"*.png"_s}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 10) << "the picture tests drew too little";
    EXPECT_EQ(QDir(opengl).entryList({u"*.png"_s}, QDir::Files, QDir::Name), names)
        << "each renderer drew every picture";
    // The loading spinner turns with the animation clock, which the two
    // renderers' loops advance differently.
    const QStringList moving{u"sun-view-loading.png"_s};
    int leftOut = 0;
    for (const QString &name : names) {
        const QImage drawnInSoftware(software + u'/' + name);
        const QImage drawnInOpenGL(opengl + u'/' + name);
        ASSERT_FALSE(drawnInSoftware.isNull()) << qPrintable(name);
        ASSERT_EQ(drawnInSoftware.size(), drawnInOpenGL.size()) << qPrintable(name);
        const QString stem = name.chopped(4);
        OffscreenRender::save(drawnInSoftware, u"renderers/"_s + stem + u"-software.png"_s);
        OffscreenRender::save(drawnInOpenGL, u"renderers/"_s + stem + u"-opengl.png"_s);
        const QImage drawnAgain(again + u'/' + name);
        ASSERT_EQ(drawnAgain.size(), drawnInSoftware.size()) << qPrintable(name);
        const Difference runToRun = compare(drawnInSoftware, drawnAgain, 4, 0);
        // A line that changes from run to run is left out along its width: the
        // third run's identity differs from the other two in other letters.
        const int across = (drawnInSoftware.width() + 3) / 4;
        QList<bool> varies(runToRun.differs.size(), false);
        int variedRows = 0;
        for (qsizetype row = 0; row * across < runToRun.differs.size(); ++row) {
            const auto begin = runToRun.differs.cbegin() + row * across;
            const auto end = begin + std::min<qsizetype>(across, runToRun.differs.size() - row * across);
            if (std::find(begin, end, true) == end)
                continue;
            ++variedRows;
            std::fill(varies.begin() + (begin - runToRun.differs.cbegin()),
                      varies.begin() + (end - runToRun.differs.cbegin()), true);
        }
        // A picture of something moving on its own time (the events strip
        // scrolling, a spinner turning) differs from run to run as a whole:
        // there is nothing steady to compare.
        const int rows = int(runToRun.differs.size() / across);
        if (variedRows > rows / 4 || moving.contains(name)) {
            ++leftOut;
            continue;
        }
        const Difference difference
            = compare(drawnInSoftware, drawnInOpenGL, 4, 40, varies);
        OffscreenRender::save(difference.map, u"renderers/"_s + stem + u"-difference.png"_s);
        EXPECT_EQ(difference.blocks, 0)
            << qPrintable(name) << ": " << difference.blocks << " of " << difference.total
            << " blocks differ, the worst by " << difference.worst;
    }
    EXPECT_LE(leftOut, 3) << "too few pictures hold still to compare";
}
