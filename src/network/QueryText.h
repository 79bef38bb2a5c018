#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

// Query strings written one way for every request. Each key and value is
// percent-encoded in full before it joins the query: QUrlQuery alone leaves
// "+" (which servers read as a space) and text that merely looks encoded
// ("%2B") as they are, so a value could change its meaning on the way.
namespace QueryText {

using Items = QList<std::pair<QString, QString>>;

// `url` with its query replaced by the items, in their order; an empty
// address stays empty.
QUrl withItems(const QUrl &url, const Items &items);

// The shortest decimal text that reads back as the same double, never in
// exponent form; a whole number keeps one decimal place ("40.0"), and -0.0
// reads "0.0". Empty for a value that is not finite.
QString number(double value);

} // namespace QueryText
