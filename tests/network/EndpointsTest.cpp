/*
 * Checks how endpoint addresses are chosen: an environment variable replaces the built-in base
 * address while set, and resolve joins a path onto a base without dropping the base's own path
 * segments.
 */
#include "network/Endpoints.h"

#include <gtest/gtest.h>

TEST(Endpoints, EnvironmentReplacesTheBuiltInAddress)
{
    EXPECT_EQ(Endpoints::openMeteo(), QUrl("https://api.open-meteo.com"));
    // The padding spaces show that the variable's value is trimmed before it is read as an
    // address.
    qputenv("SORVANE_ENDPOINT_OPENMETEO", " http://127.0.0.1:4567 ");
    EXPECT_EQ(Endpoints::openMeteo(), QUrl("http://127.0.0.1:4567"));
    qunsetenv("SORVANE_ENDPOINT_OPENMETEO");
    EXPECT_EQ(Endpoints::openMeteo(), QUrl("https://api.open-meteo.com"));
}

TEST(Endpoints, ResolveKeepsTheBasePath)
{
    EXPECT_EQ(Endpoints::resolve(QUrl("http://h:1"), "/v1/theme"), QUrl("http://h:1/v1/theme"));
    EXPECT_EQ(Endpoints::resolve(QUrl("http://h/"), "v1/theme?x=1"), QUrl("http://h/v1/theme?x=1"));
    EXPECT_EQ(Endpoints::resolve(QUrl("http://h/api"), "/v1/bundle"),
              QUrl("http://h/api/v1/bundle"));
    EXPECT_TRUE(Endpoints::resolve(QUrl(), "/v1/theme").isEmpty()) << "no server configured";
}
