#pragma once

// What the reader's tests share: a private home, the text service faked with
// whole generated editions, fresh settings and a text store of their own.
// The editions are served and also stored already, as an earlier run would
// have left them: a whole edition takes seconds to come over the fake server,
// and most tests are about what follows once it is there.

#include "platform/AppPaths.h"
#include "quran/QuranLibrary.h"
#include "settings/AppSettings.h"
#include "support/Eventually.h"
#include "support/FakeHttpServer.h"
#include "support/QuranEditions.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <QCoro/QCoroTask>

#include <functional>

class ReaderRig
{
public:
    static inline const QString arabic = QuranLibrary::arabicEditionId;
    static inline const QString english = QStringLiteral("en.sahih");
    static inline const QString urdu = QStringLiteral("ur.jalandhry");
    static inline const QString german = QStringLiteral("de.aburida");

    // The Arabic text, English and Urdu on disk; a test that wants one
    // downloaded removes it first.
    ReaderRig()
    {
        server.serveAs("ALQURAN");
        for (const QString &id : {arabic, english, urdu}) {
            serve(id, FakeHttpServer::Answer::json(edition(id)));
            store(id);
        }
    }

    // A load still running would come back to a text store that is gone:
    // held answers are dropped and the loads end first.
    ~ReaderRig()
    {
        server.stop();
        waitFor([this] { return !library.isDownloading(); });
    }
    ReaderRig(const ReaderRig &) = delete;
    ReaderRig &operator=(const ReaderRig &) = delete;

    // A whole generated edition, made once per run.
    static const QByteArray &edition(const QString &id)
    {
        static QHash<QString, QByteArray> made;
        auto found = made.find(id);
        if (found == made.end()) {
            // Urdu is written in the Arabic script too.
            const auto script = id == arabic || id == urdu ? QuranEditions::Script::arabic
                                                           : QuranEditions::Script::latin;
            found = made.insert(id, QuranEditions::full(id, script));
        }
        return *found;
    }

    static QString storedPath(const QString &id)
    {
        const QString folder = AppPaths::applicationSupport() + QStringLiteral("/Quran");
        QDir().mkpath(folder);
        return folder + u'/' + id + QStringLiteral(".json");
    }
    static void store(const QString &id)
    {
        QSaveFile file(storedPath(id));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(edition(id));
            file.commit();
        }
    }
    static void unstore(const QString &id) { QFile::remove(storedPath(id)); }

    void serve(const QString &id, FakeHttpServer::Answer answer)
    {
        server.onGet(QStringLiteral("/v1/quran/") + id, std::move(answer));
    }

    // The edition is not on disk, and the server holds its answer until
    // releaseHeld(): a download as slow as the test wants.
    void holdDownload(const QString &id)
    {
        unstore(id);
        serve(id, FakeHttpServer::Answer::json(edition(id)).whenReleased());
    }
    // Waits until the held request has arrived.
    bool heldRequestArrived()
    {
        return waitFor([this] { return server.waitingForRelease() == 1; });
    }
    // Sends the held answer and waits for the load to end.
    bool releaseHeld()
    {
        server.release();
        return waitFor([this] { return !library.isDownloading(); });
    }

    // Loads the text for `code` and waits for the whole sequence to end.
    void load(const QString &code = QStringLiteral("en"))
    {
        QCoro::waitFor(library.ensureLoaded(code));
    }

    // Runs the event loop until `done` holds. A whole edition takes seconds
    // to come and be read under the sanitizers, and several times that on a
    // busy machine: the limit, which only matters when something is broken,
    // leaves room for it.
    static bool waitFor(const std::function<bool()> &done)
    {
        return eventually(done, std::chrono::minutes(3));
    }

    TempHome home;
    FakeHttpServer server;
    AppSettings settings{AppSettings::HostInfo{.preferredLanguages = {QStringLiteral("en-US")}},
                         AppSettings::KeychainIdentity{}};
    QuranLibrary library;
};
