/*
 * Reads the user's full name from the password database and the host name from Qt.
 */
#include "platform/UserAccount.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace UserAccount {

QString fullName()
{
    // sysconf may report no limit; 16384 bytes is then assumed for the strings getpwuid_r fills
    // in.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found
        || !found->pw_gecos)
        return {};
    // GECOS: "Full Name,Room,Work phone,Home phone,Other".
    return QString::fromLocal8Bit(found->pw_gecos).section(u',', 0, 0);
}

QString computerName()
{
    return QSysInfo::machineHostName();
}

} // namespace UserAccount
