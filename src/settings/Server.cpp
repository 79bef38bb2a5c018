/*
 * Builds every page address from Endpoints::server(): the web site is the base itself, and the
 * other pages resolve fixed paths against it.
 */
#include "settings/Server.h"

#include "network/Endpoints.h"

using namespace Qt::StringLiterals;

namespace Server {

QUrl baseURL()
{
    return Endpoints::server();
}

QUrl websiteURL()
{
    return baseURL();
}

QUrl privacyURL()
{
    return Endpoints::resolve(baseURL(), u"/privacy"_s);
}

QUrl termsURL()
{
    return Endpoints::resolve(baseURL(), u"/terms"_s);
}

QUrl developersURL()
{
    return Endpoints::resolve(baseURL(), u"/developers"_s);
}

QUrl developersDocsURL()
{
    return Endpoints::resolve(baseURL(), u"/developers/docs"_s);
}

} // namespace Server
