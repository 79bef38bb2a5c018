#pragma once

#include <QThread>

#include <chrono>
#include <functional>

// The one thread that talks to the sound system: every Qt Multimedia object
// and every conversation with the sound server lives there. A sound server
// that hangs (stopped, overloaded) then holds up only the sound; the
// interface thread hands work over and never waits for it.
namespace SoundThread {

// The thread, started on first use. Objects meant to live there are moved
// to it; they must be made and used there only.
QThread *thread();

// Runs `work` on the sound thread after everything handed over before it,
// and returns at once.
void post(std::function<void()> work);

// Waits until everything handed over so far has run; false when that took
// longer than `limit` (the sound thread is stuck). For the end of the
// process and for tests; never on the interface thread while it runs.
bool waitUntilIdle(std::chrono::milliseconds limit);

// The end of the process, before the application object goes (it calls
// this itself): the thread is asked to finish and given `patience`. A thread
// stuck in a sound server that hangs is left behind; it would go on running
// while exit() destroys the media libraries' globals under it, so the
// process then ends at the start of exit(), once the writer has finished
// (FileWriter::finish()) and standard output is flushed, without running
// the static destructors. False when the thread was left behind.
bool end(std::chrono::milliseconds patience);

} // namespace SoundThread
