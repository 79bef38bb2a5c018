#pragma once

#include "local/LocalHijri.h"
#include "local/HijriAuthority.h"
#include "platform/CacheStore.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "support/TempHome.h"
#include "support/Times.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <ostream>

// Every Hijri call reads the day offset from the cache store, so each test
// gets a private, empty one.
class HijriTest : public ::testing::Test
{
protected:
    static void setOffset(qint64 days)
    {
        HijriAuthority::keepOffset(days, Clock::shared().secondsSince1970());
    }

    TempHome home;
};

namespace LocalHijri {
inline void PrintTo(const YMD &ymd, std::ostream *os)
{
    *os << ymd.year << '-' << ymd.month << '-' << ymd.day;
}
} // namespace LocalHijri

// Makkah (UTC+3), where the Hijri tests see most of their days.
inline const LocalHijri::Location makkahLocation{21.4225, 39.8262, 3};
