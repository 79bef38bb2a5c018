#pragma once

#include <QUrl>

// The addresses of the maker's server and of its pages. All are empty while
// no server is configured (the build's SORVANE_SERVER_BASE_URL, or
// SORVANE_ENDPOINT_SERVER), so every request and link to it falls back at once.
namespace Server {

QUrl baseURL();
// The maker's public web site: the server's own address.
QUrl websiteURL();
QUrl privacyURL();        // <base>/privacy
QUrl termsURL();          // <base>/terms
QUrl developersURL();     // <base>/developers
QUrl developersDocsURL(); // <base>/developers/docs

} // namespace Server
