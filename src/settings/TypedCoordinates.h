#pragma once

#include "model/SideRecords.h"

#include <QString>

// Coordinates typed into the address field ("21.4225, 39.8262",
// "33.87 S 151.21 E"), so a clock without a maps key or a position source
// can still be told where it is. Latitude comes first unless hemisphere
// letters say otherwise; a sign (or S and W) makes a value negative.
namespace TypedCoordinates {

struct Point {
    double lat = 0;
    double lon = 0;
};

struct Reading {
    enum class Kind {
        // Not a pair of numbers: an address to search for.
        NotCoordinates,
        // A place on the globe.
        Accepted,
        // A pair of numbers that is no place; `message` says why.
        Refused,
    };
    Kind kind = Kind::NotCoordinates;
    Point point;
    QString message;
};

Reading read(const QString &text);

// The suggestion an accepted point becomes: labelled with its coordinates,
// carrying them itself, with no place identifier to look up.
AddressSuggestion suggestion(const Point &point);

// A short name for the point where a town's name would stand (the clock's
// title): two decimals and the hemispheres, "21.42°N 39.83°E".
QString shortName(const Point &point);

} // namespace TypedCoordinates
