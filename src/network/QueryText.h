#pragma once

#include <QString>

// How numbers are written into the query of an outside request.
namespace QueryText {

// The shortest decimal text that reads back as the same double, always with a
// fraction part: 21.4225, 3.0, -74.00597.
QString decimal(double value);

} // namespace QueryText
