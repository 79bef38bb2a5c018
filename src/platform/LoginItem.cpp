#include "platform/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

std::atomic<LoginItem *> installed{nullptr};

const QString entryGroup = u"[Desktop Entry]"_s;

// The value of a key in the entry's main group; nothing when it is absent.
std::optional<QString> entryValue(const QString &text, const QString &key)
{
    bool inGroup = false;
    const QStringList lines = text.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == entryGroup;
            continue;
        }
        if (!inGroup || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

LoginItem::~LoginItem() = default;

LoginItem &LoginItem::mainApp()
{
    if (LoginItem *item = installed.load())
        return *item;
    static XdgAutostartLoginItem desktop;
    return desktop;
}

void LoginItem::setMainApp(LoginItem *item)
{
    installed.store(item);
}

XdgAutostartLoginItem::XdgAutostartLoginItem(const QString &programPath)
    : m_programPath(programPath)
{}

QString XdgAutostartLoginItem::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + u"/autostart/sorvane.desktop"_s;
}

std::optional<QString> XdgAutostartLoginItem::execValue(const QString &programPath)
{
    // A line break cannot stand in a quoted argument of a line-based file,
    // and no program of ours has one in its path.
    if (!QDir::isAbsolutePath(programPath) || hasControlCharacter(programPath))
        return std::nullopt;
    QString quoted = u"\""_s;
    for (const QChar c : programPath) {
        // "%%" is a literal "%", never the start of a field code.
        if (c == u'%') {
            quoted += u"%%"_s;
            continue;
        }
        // Inside double quotes these four keep a meaning of their own.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // The file's string escaping comes on top: each backslash is doubled.
    return quoted.replace(u'\\', u"\\\\"_s);
}

std::optional<QString> XdgAutostartLoginItem::entryText(const QString &programPath)
{
    const std::optional<QString> exec = execValue(programPath);
    if (!exec)
        return std::nullopt;
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Name=Sorvane\n"
           u"Comment=Prayer times and the adhan at each prayer\n"
           u"Exec="_s
           + *exec
           + u"\n"
             u"Terminal=false\n"_s;
}

LoginItem::Status XdgAutostartLoginItem::status() const
{
    QFile entry(entryPath());
    if (!entry.open(QIODevice::ReadOnly))
        return Status::NotRegistered;
    const QString text = QString::fromUtf8(entry.readAll());
    const bool hidden = entryValue(text, u"Hidden"_s) == u"true"_s;
    // GNOME's session settings switch an entry off with a key of their own
    // and leave Hidden alone; the session then skips the entry all the same.
    const bool switchedOff = entryValue(text, u"X-GNOME-Autostart-enabled"_s) == u"false"_s;
    return hidden || switchedOff ? Status::NotRegistered : Status::Enabled;
}

bool XdgAutostartLoginItem::registerItem()
{
    const QString program
        = m_programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_programPath;
    const std::optional<QString> text = entryText(program);
    if (!text)
        return false;
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile entry(path);
    if (!entry.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text->toUtf8();
    if (entry.write(bytes) != bytes.size()) {
        entry.cancelWriting();
        return false;
    }
    return entry.commit();
}

bool XdgAutostartLoginItem::unregisterItem()
{
    QFile entry(entryPath());
    return !entry.exists() || entry.remove();
}
