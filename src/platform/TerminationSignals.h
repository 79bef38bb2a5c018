#pragma once

class QCoreApplication;

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the event loop, so
// the process unwinds and exits 0 instead of dying mid-write.
namespace TerminationSignals {

void quitOnSignals(QCoreApplication &app);

} // namespace TerminationSignals
