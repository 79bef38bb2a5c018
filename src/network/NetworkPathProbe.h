#pragma once

#include <QCoro/QCoroTask>

// A quick, one-off answer to "is the device online now?".
namespace NetworkPathProbe {

// A fresh network path of its own decides: its first update when that comes
// within `timeout` seconds, else its state once the time is up. Always
// returns, at the latest shortly after the time-out; the path is let go as
// soon as the answer is known.
QCoro::Task<bool> isOnline(double timeout);

} // namespace NetworkPathProbe
