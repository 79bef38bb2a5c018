#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The Qibla panel's reading of the "no Street View" picture: the stored
// file when it reads and looks like a picture, else our built-in one.
namespace NoStreetViewPicture {

// The bytes to show: those of `storedFile` when it can be read and passes
// NoStreetViewDiskCache::isPNG, else the built-in picture; nothing when
// neither can be had. A stored file that passes the test is taken even when
// it turns out not to decode.
std::optional<QByteArray> chosenData(const QString &storedFile);

// chosenData() for the shared cache's file, read and decoded on a worker
// thread in turn with the cache's own operations; a null image when there is
// no data or it does not decode.
QCoro::Task<QImage> read();

} // namespace NoStreetViewPicture
