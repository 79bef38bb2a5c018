#pragma once

#include "model/Json.h"
#include "model/SideRecords.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

// The dial logos on disk, so the dial shows its logo offline and without a
// download at start-up. The maker's server lists up to ten logo slots in its
// branding; the cache downloads a slot's picture only when it is missing or
// its version changed, deletes the pictures of slots no longer listed, keeps
// the version of every stored file in a manifest, and picks the file the
// dial shows, taking turns through the slots when the branding asks for it.
//
// Files live in "Sorvane/DialLogos" in the application-support folder:
// "logo_01.png" … "logo_10.png" and "manifest.json". Every write is atomic; a
// manifest that does not read back counts as none and a damaged picture as
// missing, and the next sync that reaches the server repairs both. The freshness stamp is the
// network cache's key "branding.logos".
//
// Its coroutines run one at a time, each to its end, in the order called.
class LogoDiskCache
{
public:
    struct Manifest {
        // The branding of the last sync that received one, as the server sent it.
        Branding branding;
        // Slot number in decimal ("1" … "10") → version of the file on disk.
        QMap<QString, QString> slotVersions;
        // Seconds since 1 January 2001 UTC.
        double updatedAt = 0;

        static constexpr auto jsonFields()
        {
            return std::tuple{Json::field("branding", &Manifest::branding),
                              Json::field("slotVersions", &Manifest::slotVersions),
                              Json::field("updatedAt", &Manifest::updatedAt)};
        }
        SORVANE_JSON_RECORD(Manifest)
    };

    // The file for the dial and the rotation position to keep for the next pick.
    struct DialPick {
        QString url;
        qint64 nextIndex = 0;

        bool operator==(const DialPick &) const = default;
    };

    static constexpr qint64 firstSlot = 1;
    static constexpr qint64 lastSlot = 10;
    static constexpr const char *stampKey = "branding.logos";

    static LogoDiskCache &shared();

    // The folder (a local path); creates nothing.
    QString directoryURL() const;
    void ensureDirectory() const;
    // The slot's file (a local path); none for a slot outside 1…10, so no
    // file name is ever made from another number.
    std::optional<QString> fileURL(qint64 slot) const;
    bool hasFile(qint64 slot) const;
    // None when the manifest is missing, unreadable or incomplete.
    std::optional<Manifest> loadManifest() const;
    bool saveManifest(const Manifest &manifest) const;
    // fileURL when that file exists.
    std::optional<QString> localURL(qint64 slot) const;

    // The stored branding when it shows a logo and one of its pictures is on disk.
    QCoro::Task<std::optional<Branding>> cachedBranding();
    // The file to show for the branding; reads only the disk.
    QCoro::Task<std::optional<DialPick>> dialFileURL(Branding branding, qint64 rotateIndex);
    // Brings the folder up to date with the server unless the stamp is fresh
    // for `maxAgeHours` (below 1: one hour) or `force`. Gives the branding to
    // use; none only when the server gave none and none with a picture is stored.
    QCoro::Task<std::optional<Branding>> sync(bool force, qint64 maxAgeHours);

    // The address of a slot's picture: a path on the maker's server, or an
    // absolute http or https address; empty for anything else.
    static QUrl slotAddress(const QString &path);

    // The picture test and version helpers the twin "no Street View" cache shares.
    static bool isPNG(const QByteArray &bytes);
    static QString stableHash(const QByteArray &bytes);

private:
    std::optional<Branding> cachedBrandingNow() const;
    std::optional<DialPick> pick(const Branding &branding, qint64 rotateIndex) const;
    QCoro::Task<std::optional<Branding>> syncNow(bool force, qint64 maxAgeHours);
    QString manifestPath() const;

    SerialQueue m_queue;
};
