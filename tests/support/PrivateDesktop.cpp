/*
 * Runs a private X display with openbox as its window manager, and lets tests look at it and drive
 * it. The constructor goes step by step: the server, the openbox and xdotool programs, an xcb
 * connection, then openbox itself. It stops at the first failure and leaves the reason in m_error.
 * Queries read windows, size hints and pixels straight from the server over that connection and
 * give empty results when it is null. Clicks, keys and resizes go through xdotool processes
 * started against the same display.
 */
#include "support/PrivateDesktop.h"

#include "support/Eventually.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// xcb replies are allocated with malloc and left to the caller to free; Reply frees them on every
// return path.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // With only_if_exists at 0 the server makes the atom when it is new; a failed request gives
    // XCB_ATOM_NONE.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property's 32-bit values (windows, numbers); empty when it is not set.
QList<quint32> cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type)
{
    // Reads at most 4096 32-bit units from the start. An unset property has format 0 and is
    // refused below; one of another type comes back without values.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return {};
    // The length is in bytes: three window ids are 12 bytes, so three values.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    return QList<quint32>(values, values + count);
}

QString text(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
             xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 8)
        return {};
    // The data has no terminating zero, so its length is passed.
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

} // namespace

PrivateDesktop::PrivateDesktop(const QString &screen)
    : m_server(screen)
{
    // Each failed step sets m_error and returns early. Until the connection is made, m_connection
    // stays null, which the queries check.
    if (!m_server.isRunning()) {
        m_error = m_server.error();
        return;
    }
    const QString openbox = QStandardPaths::findExecutable(u"openbox"_s);
    if (openbox.isEmpty()) {
        m_error = u"openbox is not installed (scripts/setup installs it)"_s;
        return;
    }
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty()) {
        m_error = u"xdotool is not installed (scripts/setup installs it)"_s;
        return;
    }
    m_connection = xcb_connect(display().toLocal8Bit().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that object must still be freed with
    // xcb_disconnect.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_error = u"no connection to the private X server"_s;
        return;
    }

    // openbox gets the test's environment with DISPLAY pointed at the private server. Its errors
    // reach the test's output, and its ordinary output is dropped.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display());
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    // Its own configuration only, none of the machine user's.
    m_windowManager.start(openbox, {u"--sm-disable"_s});
    // The limit only matters when it never comes up.
    if (!eventually([this] {
            // Stops waiting as soon as openbox exits, so a failed start does not take the full
            // minute; the check after it tells that case from success.
            return windowManagerRuns() || m_windowManager.state() == QProcess::NotRunning;
        }, std::chrono::seconds(60))
        || !windowManagerRuns())
        m_error = u"openbox did not take the private display"_s;
}

PrivateDesktop::~PrivateDesktop()
{
    // Asked to end first; killed only when it has not ended within 30 s.
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(30'000)) {
            m_windowManager.kill();
            m_windowManager.waitForFinished(30'000);
        }
    }
    // Only a connection that was made is closed; on failure it was reset to null.
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool PrivateDesktop::windowManagerRuns() const
{
    // A window manager names itself through this property of the root window.
    return !cardinals(m_connection, rootOf(m_connection), atom(m_connection, "_NET_SUPPORTING_WM_CHECK"),
                      XCB_ATOM_WINDOW)
                .isEmpty();
}

QSize PrivateDesktop::screenSize() const
{
    if (!m_connection)
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    // The size in the setup data, as it was when the connection was made.
    return {screen->width_in_pixels, screen->height_in_pixels};
}

QList<PrivateDesktop::Window> PrivateDesktop::windowsOf(qint64 pid) const
{
    QList<Window> windows;
    if (!m_connection)
        return windows;
    const xcb_window_t root = rootOf(m_connection);
    const xcb_atom_t pidAtom = atom(m_connection, "_NET_WM_PID");
    const xcb_atom_t nameAtom = atom(m_connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(m_connection, "UTF8_STRING");
    // Every window the window manager manages, bottom to top.
    const QList<quint32> managed = cardinals(
        m_connection, root, atom(m_connection, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    for (const quint32 id : managed) {
        // Windows without _NET_WM_PID, or with another process's, are skipped.
        const QList<quint32> owner = cardinals(m_connection, id, pidAtom, XCB_ATOM_CARDINAL);
        if (owner.isEmpty() || owner.constFirst() != quint32(pid))
            continue;
        Window window;
        window.id = id;
        window.title = text(m_connection, id, nameAtom, utf8);
        const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, id), nullptr));
        // Viewable means mapped with every ancestor mapped as well, so an unmapped window reads
        // false.
        window.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr));
        // The geometry's x and y are relative to the parent, which under a window manager is its
        // frame. Translating the corner to the root gives the position on screen.
        const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, id, root, 0, 0), nullptr));
        // A window whose geometry or position cannot be read is left out.
        if (!geometry || !origin)
            continue;
        window.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        windows.append(window);
    }
    return windows;
}

std::optional<PrivateDesktop::Window> PrivateDesktop::windowOf(qint64 pid, const QString &title) const
{
    // Windows come in stacking order, so when titles repeat the lowest is returned.
    for (const Window &window : windowsOf(pid)) {
        if (window.title == title)
            return window;
    }
    return std::nullopt;
}

PrivateDesktop::SizeHints PrivateDesktop::sizeHints(quint32 window) const
{
    SizeHints hints;
    if (!m_connection)
        return hints;
    // The ICCCM's 18 fields: flags, four unused, minimum, maximum, increments,
    // smallest and largest ratio, base size, gravity.
    const QList<quint32> fields
        = cardinals(m_connection, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    // Fewer than 15 fields leaves every hint unset.
    if (fields.size() < 15)
        return hints;
    // Flag bits of the first field: minimum size, maximum size and aspect ratio.
    constexpr quint32 minimumFlag = 1u << 4;
    constexpr quint32 maximumFlag = 1u << 5;
    constexpr quint32 aspectFlag = 1u << 7;
    if (fields[0] & minimumFlag)
        hints.minimum = QSize(int(fields[5]), int(fields[6]));
    if (fields[0] & maximumFlag)
        hints.maximum = QSize(int(fields[7]), int(fields[8]));
    // The smallest ratio, numerator over denominator: 16 and 9 give about 1.78. A zero denominator
    // leaves it unset.
    if ((fields[0] & aspectFlag) && fields[12] != 0)
        hints.aspect = double(fields[11]) / fields[12];
    return hints;
}

QImage PrivateDesktop::grab(quint32 window) const
{
    if (!m_connection)
        return {};
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!geometry)
        return {};
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                      geometry->height, ~0u),
        nullptr));
    // The server's 24- and 32-bit visuals both come as 32 bits a pixel.
    const qsizetype bytes = qsizetype(geometry->width) * geometry->height * 4;
    // Too little data gives an empty image instead of a read past the reply.
    if (!image || xcb_get_image_data_length(image.get()) < bytes)
        return {};
    // This QImage uses the reply's buffer without copying it. The copy returned outlives the
    // reply, which is freed when this function ends.
    QImage picture(xcb_get_image_data(image.get()), geometry->width, geometry->height,
                   geometry->width * 4, QImage::Format_RGB32);
    return picture.copy();
}

// True only when xdotool ends normally with code 0 within a minute.
bool PrivateDesktop::xdotool(const QStringList &arguments) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display());
    tool.setProcessEnvironment(environment);
    tool.start(u"xdotool"_s, arguments);
    // The limit only matters when it hangs.
    return tool.waitForFinished(60'000) && tool.exitStatus() == QProcess::NormalExit
           && tool.exitCode() == 0;
}

bool PrivateDesktop::click(QPoint at) const
{
    // xdotool's synchronous move waits for a motion that never comes when
    // the pointer is there already (it gives up after 15 s).
    if (m_connection) {
        const Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(
            m_connection, xcb_query_pointer(m_connection, rootOf(m_connection)), nullptr));
        // The pointer is already there, so only the click is sent.
        if (pointer && QPoint(pointer->root_x, pointer->root_y) == at)
            return xdotool({u"click"_s, u"1"_s});
    }
    // --sync waits until the pointer has moved before the click.
    return xdotool({u"mousemove"_s, u"--sync"_s, QString::number(at.x()), QString::number(at.y()),
                    u"click"_s, u"1"_s});
}

bool PrivateDesktop::key(const QString &name) const
{
    return xdotool({u"key"_s, name});
}

bool PrivateDesktop::resize(quint32 window, QSize size) const
{
    return xdotool({u"windowsize"_s, QString::number(window), QString::number(size.width()),
                    QString::number(size.height())});
}
