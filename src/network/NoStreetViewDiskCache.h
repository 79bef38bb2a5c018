#pragma once

#include "model/Json.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <type_traits>
#include <utility>

#include <QCoro/QCoroTask>

#include <optional>

// The picture the Qibla panel shows where Street View has none. The maker's
// server may supply its own, or say it has none; the cache keeps the server's
// picture on disk with its version, asks whether it changed, clears it when
// the server has none, and hands out the picture to show: the stored one when
// it is a valid picture, else our built-in one.
//
// Files live in "Sorvane/NoStreetView" in the application-support folder:
// "no_streetview.png" and "manifest.json". Every write is atomic; a manifest
// that does not read back counts as none, a stored file that is no picture is
// never shown, and the next sync repairs both. The freshness stamp is the
// network cache's key "branding.nosv".
//
// Its coroutines run one at a time, each to its end, in the order called.
class NoStreetViewDiskCache
{
public:
    struct Manifest {
        QString version;
        // Seconds since 1 January 2001 UTC.
        double updatedAt = 0;

        static constexpr auto jsonFields()
        {
            return std::tuple{Json::field("version", &Manifest::version),
                              Json::field("updatedAt", &Manifest::updatedAt)};
        }
        SORVANE_JSON_RECORD(Manifest)
    };

    // The server's word on its picture.
    struct NosvMeta {
        // False: the server has no picture and the cache is emptied.
        bool available = false;
        std::optional<QString> version;
        // Read but not used: the picture always comes from remotePath.
        std::optional<QString> url;

        static constexpr auto jsonFields()
        {
            return std::tuple{Json::field("available", &NosvMeta::available),
                              Json::field("version", &NosvMeta::version),
                              Json::field("url", &NosvMeta::url)};
        }
        SORVANE_JSON_RECORD(NosvMeta)
    };

    static constexpr const char *remotePath = "/v1/streetview_unavailable";
    static constexpr const char *metaPath = "/v1/streetview_unavailable/meta";
    static constexpr const char *stampKey = "branding.nosv";

    static NoStreetViewDiskCache &shared();

    // The folder (a local path); creates nothing.
    QString directoryURL() const;
    // The stored picture's file in that folder.
    QString filePath() const;
    void ensureDirectory() const;
    bool hasCachedFile() const;
    std::optional<Manifest> loadManifest() const;
    bool saveManifest(const Manifest &manifest) const;
    // The stored picture when it can be read and passes isPNG.
    std::optional<QByteArray> cachedData() const;
    // cachedData(), else the built-in picture.
    std::optional<QByteArray> preferredData() const;

    // The picture to show, decoded; a null image when there is none.
    QCoro::Task<QImage> displayImage();
    // Brings the stored picture in line with the server unless the stamp is
    // fresh for `maxAgeHours` (below 1: one hour) and a picture is stored, or
    // `force`. True when the server has a picture and one is on disk.
    QCoro::Task<bool> sync(bool force, qint64 maxAgeHours);

    // Runs `job` (a coroutine) in turn with the cache's own operations, so
    // it never meets a write, replacement or removal of the stored picture.
    template<typename Job>
    auto inTurn(Job job) -> std::invoke_result_t<Job>
    {
        return m_queue.run(std::move(job));
    }

    static bool isPNG(const QByteArray &bytes);
    // Our own picture, as PNG; no network.
    static std::optional<QByteArray> bundledData();

private:
    QCoro::Task<bool> syncNow(bool force, qint64 maxAgeHours);
    QCoro::Task<std::optional<NosvMeta>> fetchMeta() const;
    QCoro::Task<bool> store(std::optional<QString> remoteVersion);
    void clearCachedFile() const;
    void touchStamp() const;
    QString manifestPath() const;

    SerialQueue m_queue;
};
