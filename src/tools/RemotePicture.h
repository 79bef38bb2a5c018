#pragma once

#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>

// The Qibla panel's web pictures, fetched through Http: one request with a
// time-out and a size cap, decoded on a worker thread. Nothing here logs an
// address, since a maps picture's address carries the key when it leaves.
namespace RemotePicture {

inline constexpr std::chrono::milliseconds timeout{30'000};
// A 640-point picture is well under a megabyte; anything far larger is no
// picture of ours.
inline constexpr qint64 maxBytes = 8 * 1024 * 1024;

// The picture at a stored address, fetched from the address with the maps
// key in force now added (GoogleMapsClient::fetchablePictureUrl). A null
// image without a key (the service would only answer with an error
// picture), for an address that is not one of the maps service's pictures
// (so the key goes nowhere else), when the answer is not a 200 or when its
// body does not decode.
QCoro::Task<QImage> fetch(QString stored);

} // namespace RemotePicture
