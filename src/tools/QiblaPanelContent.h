#pragma once

#include "model/BundleModels.h"

#include <QString>

#include <optional>

// What the Qibla panel shows for a bundle, as plain rules: its texts, which
// picture each card holds and which marks lie over the Street View picture.
namespace QiblaPanelContent {

// What fills a picture box.
enum class Picture {
    Placeholder,  // the drawn empty picture
    NoStreetView, // the server's or our own "no Street View" picture
    Web,          // the picture at the bundle's address
};

// The place to 0.0001 degree: lat × 10000 and lon × 10000 rounded half away
// from zero and joined by "-" (a negative longitude gives two dashes in a
// row). A coordinate that is not a number counts as 0, and one beyond what a
// 64-bit integer holds as that integer's limit.
QString locationKey(double lat, double lon);

// The bearing as the user reads it: rounded half away from zero, so 359.5
// reads "360" and 0.4 reads "0".
QString bearingNumber(double bearing);

// An absolute http or https address with a host; anything else (empty text
// included) gives the placeholder.
bool isWebAddress(const QString &text);

// The upper card: the placeholder without images, the no-Street-View
// picture where the bundle says there is no Street View, the placeholder for
// an address that is no web address, else the web picture.
Picture streetPicture(const std::optional<QiblaImages> &images);
// The lower card: the web picture when its address is one, else the placeholder.
Picture mapPicture(const std::optional<QiblaImages> &images);
// The indicator, red dot and arrow lie over the Street View box unless the
// bundle says outright that the place has no Street View.
bool streetMarksShown(const std::optional<QiblaImages> &images);

// The three lines that carry the bearing. In a right-to-left bundle each
// part is a bidirectional isolate and the line starts with a right-to-left
// mark, so it reads from the right with every part whole.
// The line under the Street View picture: "arrow points to Qibla · NE · 58°".
QString streetCaption(const ClockBundle &bundle);
// The pill over it: "NE · Qibla · 58°".
QString pillText(const ClockBundle &bundle);
// The line under the map: "Qibla · NE · 58°".
QString compassText(const ClockBundle &bundle);

// The fixed text where no "no Street View" picture can be had.
QString noStreetViewText();

// The heights of the two picture boxes, `width` wide.
struct PictureHeights {
    double street = 0;
    double map = 0;
};
// The Street View box is 4:3 and the map 1:1 while the panel may be as tall
// as it needs (`fitHeight` 0 or less). Given a height, both pictures shrink
// by one factor until the panel, with `chrome` points of titles, captions,
// padding and spacing around them, is that high: the texts keep their size
// and the pictures stay as wide as the cards; shrunk, they are whole points
// high. They never grow beyond their own shape, and never shrink below a
// quarter of it.
PictureHeights pictureHeights(double width, double fitHeight, double chrome);
// The arrow over a Street View box `boxHeight` high: its own size (44 × 56)
// while it stands clear of the red dot at the centre, smaller in a shrunk
// box so it still does, but never under half its size.
double arrowScale(double boxHeight);

} // namespace QiblaPanelContent
